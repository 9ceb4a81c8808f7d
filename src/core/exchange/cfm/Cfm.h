#pragma once
// CFM specifications: one small sectioned text file per template (its slots, their
// captions and value sets) and one list of the rule templates per base. Written for a
// whole base into a folder named after it; read back one template per file.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>

namespace Cfm {

// The form description (.cfm text) of one template or rule template, and the rule-template
// list of a base, as lines.
QStringList CreateCFM(const TTemplate& t);
QStringList CreateCFM(const TGRule& g);
QStringList RuleListCFM(const TKnowledgeBase& kb);

// A file or folder name made from an element's name: path separators, characters that no
// file system takes, control characters and leading dots become "_", so the name can
// only ever name a visible entry of the folder it is put in.
QString SafeFileName(const QString& name);

// Writes the form descriptions of kb into root + "/" + the base's name (the folder is made
// when missing; root must exist). An empty ShortName of the base becomes the
// transliteration of its Name first. 1 on success, 255 after any failure (files written
// before it stay), with the reason in *failure.
int CreateCFM(TKnowledgeBase& kb, const QString& root, QString* failure = nullptr);
// The folder CreateCFM writes into.
QString FolderOf(const TKnowledgeBase& kb, const QString& root);

// Appends one template read from the file fName. 0, or -1 with the reason in *failure
// when the file cannot be read (nothing is appended).
int LoadCFM(TKnowledgeBase& kb, const QString& fName, QString* failure = nullptr);
// Reads every *.cfm file of folder (letter case of the extension aside), in order of
// their names. A file that cannot be read is listed in *failures and skipped. The number
// of templates appended.
int LoadTemplatesFromCFM(TKnowledgeBase& kb, const QString& folder, QStringList* failures = nullptr);

} // namespace Cfm
