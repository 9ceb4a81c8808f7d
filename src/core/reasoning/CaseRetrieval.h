#pragma once
// Case retrieval: every case (fact) of a case base is scored by its weighted similarity to a
// query case, and the ranking, best first, is kept in the task as lines "caseID=similarity".
// The query's slot Values are the wanted values and its Constraints the weights ("1".."5").
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCRPResult : public TObject {
public:
    QString CaseID;
    QStringList StepResults; // left empty
    double SumSimilarity = 0;
    double SumUncertainly = 0; // always 0
};

// The result list of the last retrieval.
class TCRPResults : public TObject {
public:
    std::vector<TCRPResult> CaseList;

    // The current result list of the program; each retrieval replaces it.
    static std::shared_ptr<TCRPResults>& Current();
};

class TCRPManager : public TObject {
public:
    // The similarity of the case value K to the wanted value P: a set, number, interval or
    // text comparison scaled by the weight Weigth (empty: 1), numbers within the tolerance
    // Constraint (per cent of the wanted value; empty: 100). Never fails: 0 on any error.
    double CRP_ValComparator(const QString& P, const QString& K, const QString& Weigth, const QString& Constraint) const;
    // The sum over Case1's slots of the comparison with Case2's first slot of the same Name,
    // weighted by Case1's Constraints, tolerance 100; slots without a partner add nothing.
    double CRP_CaseComparatorV2(const TFact& Case1, const TFact& Case2) const;
    // Ranks every fact of K1 against T1's query (F1) and puts the ranking into
    // T1.CBRPResults; the current result list is replaced. progress (optional) is called
    // with the index of each case and their number. 0, or -1 when the retrieval failed
    // (no query, a query that scores 0 against itself): CBRPResults then stays as it was.
    int CaseRetrieveProcedureV2(TTask& T1, const TKnowledgeBase& K1,
                                const std::function<void(int, int)>& progress = {});

    // The current manager of the program; each retrieval replaces it.
    static std::shared_ptr<TCRPManager>& Current();
};

namespace CaseRetrieval {

// x rounded to 2 decimals, a tie (judged on the exact value of the double) going to the
// even last digit: 0.125 gives 0.12, 0.165 (a little above in binary) gives 0.17.
double RoundHalfEven2(double x);
// A similarity as it is stored: the shortest decimal text, "." as the decimal mark.
QString SimilarityText(double similarity);
// The same text appended to out.
void AppendSimilarityText(QString& out, double similarity);
// A stored similarity read back; "." and "," are both taken as the decimal mark.
bool ReadSimilarity(const QString& text, double& similarity);

// The share of P's set items found among K's, rounded to 2 decimals; 0 when P has none.
double SetSimilarity(const QString& P, const QString& K);
// 1 when the number lies in the interval, the interval in the other, or two single values
// are the same text; else 0.
double IntervalMatch(const QString& P, const QString& K);

// The query a retrieval on template T starts from: T's Name and ShortName, Description =
// Name, T's slots (default values kept, lists of allowed values left out).
std::shared_ptr<TFact> NewQuery(const TTemplate& T);
// A retrieval task of K1 for that query: the query gets an ID of K1's facts when it has
// none.
std::shared_ptr<TTask> NewTask(TKnowledgeBase& K1, std::shared_ptr<TFact> query);
// The task joins K1's tasks with a new ID ("P"), Name = ID, K1 its base and an (empty)
// decision table, as tasks read from files have.
void StoreTask(TKnowledgeBase& K1, const std::shared_ptr<TTask>& task);
// The query's weight text of a slot: its Constraint when it is "1".."5", else "1".
QString WeightOf(const TSlot& querySlot);

} // namespace CaseRetrieval
