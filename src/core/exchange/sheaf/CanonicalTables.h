#pragma once
// Canonical tables in CSV, as the Sheaf table-analysis tool writes them: one line per data
// cell, "value;row label path;column label path" (or "value;label path"), the parts of a
// label path separated by "|". Reading them makes entities (templates), attributes
// (slots), relationships (rule templates "has_a_…") and, on request, instances (rules).
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace CanonicalTables {

// TKnowledgeBase.LoadFromCSVFile: reads one file into kb (initialised); instances makes a
// rule for every instance whose entity has a relationship. Returns the number of templates
// of kb afterwards, or -1 after a failure; result (when given) then holds the message, and
// kb is as it was before the call. Instance lines that no relationship takes, and
// two-field lines before any template of the call, are skipped and counted in result.
int LoadFromCSVFile(TKnowledgeBase& kb, const QString& fName, bool instances, TFormatResult* result = nullptr);

// The multi-file import: every file in order into kb (initialised), then Aggregate with the
// strategy list. A file that fails is told through failed and left out; the others are
// read. progress receives "Transforming (n%)" before each file and the aggregation's
// texts. Returns Aggregate's result, or -1 when it failed.
int ImportFiles(TKnowledgeBase& kb, const QStringList& files, const QString& strategies, bool instances,
                const std::function<void(const QString& file, const TFormatResult& result)>& told = {},
                const std::function<void(const QString&)>& progress = {});

// The fields of one line split at sep; a field in double quotes may hold sep (a doubled
// quote inside stands for one). False when a quote is left open.
bool SplitFields(const QString& line, QChar sep, QStringList& fields);

} // namespace CanonicalTables
