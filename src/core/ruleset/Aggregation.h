#pragma once
// Aggregation of mechanically produced templates (above all those of the canonical tables
// import): slots that name another template become relationships (rule templates), similar
// slots and templates are merged, duplicate relationships removed and empty elements
// dropped. The strategies are chosen in the strategy dialog.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <functional>

// The strategy numbers of the strategy dialog.
namespace AggStrategy {
inline constexpr int MergeSimilarEntities = 1;    // step 3
inline constexpr int MergeEqualStructure = 2;     // has no effect
inline constexpr int HomonymousRelationships = 3; // has no effect
inline constexpr int RemoveDuplicateRelations = 4;
inline constexpr int MergeSimilarProperties = 5;
inline constexpr int RemoveEmptyEntities = 6;
inline constexpr int MergeEqualClasses = 7;
} // namespace AggStrategy

namespace Aggregation {

// The edit distance of a and b (insertion, deletion and substitution cost 1, characters
// compared exactly) after each is cut to its first 99 characters.
int Levenshtein(const QString& a, const QString& b);
// Whether a name reads as a (finite) number: decimal digits with an optional sign, one "."
// or "," and an exponent; the same in every locale.
bool ReadsAsNumber(const QString& s);

// The instances flag of the strategy dialog ("Creating instances of entities and
// relationships"): read by the canonical tables import. Set at start.
bool CreateInstances();
void SetCreateInstances(bool on);

// The strategy list as Aggregate reads it, from numbers given as "1,4,5" (blanks ignored);
// the closing "0" is appended. False, with the offending item in bad, when an item is not
// a strategy number.
bool StrategiesFromText(const QString& commaList, QStringList& lines, QString* bad = nullptr);

// What aggregation changed, for those who report it.
struct TAggregationCounts {
    int Templates = 0;
    int Slots = 0;
    int GRules = 0;
    int Rules = 0;
};
TAggregationCounts CountsOf(const TKnowledgeBase& kb);

// Whether every template, slot, rule template, component and rule of kb is there (a base
// put together from hostile input may hold gaps that the lookups would stumble on).
bool HasNoGaps(const TKnowledgeBase& kb);

} // namespace Aggregation

// TKnowledgeBase.Aggregate: StrategesLst is the strategy list, one number per line. Returns
// the number of templates left, or -1 after a failure; a failure leaves kb as it was. The
// rule templates that aggregation makes or extends hold kb's templates themselves as their
// components. progress receives the waiting panel's texts ("Post processing 1 (40%)").
int Aggregate(TKnowledgeBase& kb, const QString& StrategesLst,
              const std::function<void(const QString&)>& progress = {});
