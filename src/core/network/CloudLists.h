#pragma once
// The two lists the cloud service publishes (modules and knowledge bases) and their text
// form: "false" for no entries, otherwise records separated by "~", each record fields
// separated by ";", each field key=value (a double quote groups). Keys: id, name,
// description, type, status, and for bases also author and subject_domain.
#include "model/Service.h"

#include <QString>
#include <memory>
#include <vector>

using TTesselModules = std::vector<std::unique_ptr<TTessel_module>>;
using TTesselBases = std::vector<std::unique_ptr<TTessel_kb>>;

namespace CloudLists {
// The records of a list answer in server order, appended to into. Blanks in name,
// description, author and subject_domain survive; id is kept as sent; type and status are
// decimal integers, 0 when missing or not a number. The bounded fields keep at most 255
// characters. A hostile answer yields at most kMaxRecords records.
inline constexpr int kMaxRecords = 10000;
void ParseModules(const QString& text, TTesselModules& into);
void ParseKnowledgeBases(const QString& text, TTesselBases& into);
// True when the text has the list form: "false", or records of which each has at least one
// known key (an error page or other stray text has none).
bool IsListAnswer(const QString& text);
} // namespace CloudLists
