#pragma once
// What the export and import dialog and orvx-cli do with a chosen subset of a base: save it
// as a base of its own, hand it to a format's writer, or copy it into another base. The
// subset always goes through a new base that nobody opens; the source is left as it was.
#include "exchange/Formats.h"
#include "model/CheckTree.h"
#include "model/ModelFwd.h"

#include <QString>
#include <memory>
#include <vector>

class TElementSelection;

namespace Transfer {

// A new base holding the source's ID, Name, Kind and Description and the ticked elements,
// scales included (saving a subset). 0, -1 when the copy failed.
int Subset(const TElementSelection& selection, TKnowledgeBase& into);
// A new base holding the source's Name, Kind and Description (not its ID) and the ticked
// elements without scales (what an export writes). 0, -1 when the copy failed.
int ForExport(const TElementSelection& selection, TKnowledgeBase& into);

// Writes the ticked elements in the format to file (its extension appended unless the name
// ends with it, letter case ignored). The PHP writer also writes the substring-test
// variant beside it, as NAME_V2.php; the decision tables take only properties with values
// when valuesOnly. Success only when every file was written.
TFormatResult Export(const TFormat& format, const TElementSelection& selection, const QString& file,
                     bool valuesOnly = false);
// The second file of a PHP export: every ".php" of the name (any case) becomes "_V2.php".
QString PhpV2Name(const QString& file);

// Copies the ticked elements of an imported or loaded base into target: every element gets
// an identifier of target; one target already held equal in every field is left out and
// listed in skipped. 0, -1 when the copy failed (what was copied stays).
int Into(TKnowledgeBase& target, const TElementSelection& selection, std::vector<TCopySkip>* skipped = nullptr);
// The base a load or import into "New knowledge base" makes: initialised, named after the
// translated "Knowledge base" and its identifier, a production base.
std::shared_ptr<TKnowledgeBase> NewTarget();

// name with ".ekb" appended unless it already ends with it (letter case ignored).
QString WithProjectExtension(const QString& name);

} // namespace Transfer
