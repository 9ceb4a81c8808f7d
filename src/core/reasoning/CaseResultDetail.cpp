#include "reasoning/CaseResultDetail.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "reasoning/CaseRetrieval.h"

namespace {

QString shown(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("-");
    if (!value.contains(QLatin1Char('[')))
        return value;
    QString out = value;
    out.replace(QLatin1Char(','), QStringLiteral(", "));
    return out;
}

} // namespace

bool CaseResultDetail(const TTask& task, const TKnowledgeBase& kb, int line, TCaseResultDetail& out)
{
    out = TCaseResultDetail();
    if (!task.F1 || !task.CBRPResults || line < 0 || line >= task.CBRPResults->Count())
        return false;
    out.CaseID = task.CBRPResults->Names(line);
    out.Similarity = task.CBRPResults->ValueFromIndex(line);
    const int f = kb.IndexOfFactByID(out.CaseID);
    const TFact* found = f >= 0 ? kb.Facts->Items(f) : nullptr;
    if (found)
        out.CaseName = found->Name;
    const TCRPManager compare;
    for (const auto& q : *task.F1->Slots) {
        TCaseResultDetail::Row row;
        row.Name = q->Name;
        row.Wanted = shown(q->Value);
        row.Weight = CaseRetrieval::WeightOf(*q);
        QString value;
        if (found)
            for (const auto& s : *found->Slots)
                if (s->Name == q->Name) {
                    value = s->Value;
                    break;
                }
        row.Found = shown(value);
        row.Differs = value != q->Value;
        row.Similarity = CaseRetrieval::SimilarityText(
            CaseRetrieval::RoundHalfEven2(compare.CRP_ValComparator(q->Value, value, QString(), QStringLiteral("100"))));
        out.Rows.push_back(row);
    }
    return true;
}
