#pragma once
// Facts and rules as decision tables in CSV (";" between fields): one table per shape of
// header line, each written to a file of its own beside the chosen name.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// For fName X.csv writes X-facts-0.csv, X-facts-1.csv … and X-rules-0.csv …, all or none;
// X.csv itself is not written. valuesOnly leaves the rule slots without a value out.
TFormatResult SaveToCSV(const TKnowledgeBase& kb, const QString& fName, bool valuesOnly = false);
// The files SaveToCSV writes, with their contents.
std::vector<std::pair<QString, QByteArray>> DecisionTableFiles(const TKnowledgeBase& kb, const QString& fName,
                                                               bool valuesOnly);

namespace DecisionTableText {
// A name without its numbered parts: split at "-" (blanks separate too, double quotes
// group), decimal integers dropped, joined again by "-": "Car-1-red-2" gives "Car-red".
QString NameStem(const QString& name);
// A CSV field: quoted, with inner quotes doubled, when it holds ";", a double quote or a
// line break.
QString Field(const QString& s);
} // namespace DecisionTableText
