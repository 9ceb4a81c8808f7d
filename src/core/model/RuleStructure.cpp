// Building and pruning the conditions and actions of a rule from templates.
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

namespace {

bool hasNoValues(const std::shared_ptr<TFact>& f)
{
    return !f || f->CompletenessCheck() == QLatin1String("Failed");
}

template <class RulePart>
void removeEmpty(TList<RulePart>& parts)
{
    for (int i = parts.Count() - 1; i >= 0; --i)
        if (hasNoValues(parts[i]->Fact))
            parts.Delete(i);
}

template <class RulePart>
bool allEmpty(const TList<RulePart>& parts)
{
    for (const auto& p : parts)
        if (!hasNoValues(p->Fact))
            return false;
    return true;
}

} // namespace

int TFact::GetSlotsFrom(const TTemplate* T)
{
    if (!T)
        return -1;
    Slots->Clear();
    for (const auto& ts : *T->Slots) {
        auto s = std::make_shared<TSlot>();
        s->Name = ts->Name;
        s->ShortName = ts->ShortName;
        s->DataType = ts->DataType;
        // a list of allowed values is not a value
        if (!ts->Value.contains(QLatin1Char(';')))
            s->Value = ts->Value;
        Slots->Add(std::move(s));
    }
    return SlotCount();
}

QString TFact::CompletenessCheck() const
{
    for (int i = 0; i < SlotCount(); ++i)
        if (!Slot(i)->Value.trimmed().isEmpty())
            return QString();
    return QStringLiteral("Failed");
}

int TRule::InserRuleComponent(int k, int i, const QString& Op, const TTemplate* T)
{
    if (k != 0 && k != 1)
        return 0; // not a component kind: nothing is inserted
    if (!T)
        return -1;
    const int count = k == 0 ? Conditions->Count() : Actions->Count();
    if (i < 0 || i > count)
        return -1;
    auto f = New<TFact>();
    f->Name = T->Name;
    f->ShortName = T->ShortName;
    f->GetSlotsFrom(T);
    if (k == 0) {
        auto c = std::make_shared<TCondition>();
        c->Operator = Op;
        c->Fact = std::move(f);
        Conditions->Insert(i, std::move(c));
    } else {
        auto a = std::make_shared<TRAction>();
        a->Operator = Op;
        a->Fact = std::move(f);
        Actions->Insert(i, std::move(a));
    }
    return 0;
}

int TRule::GetStructureFrom(const TGRule* G)
{
    if (!G)
        return -1;
    Conditions->Clear();
    for (const auto& t : *G->Conditions)
        InserRuleComponent(0, Conditions->Count(), QStringLiteral("and"), t.get());
    Actions->Clear();
    for (const auto& t : *G->Actions)
        InserRuleComponent(1, Actions->Count(), QStringLiteral("add"), t.get());
    return 0;
}

int TRule::ClearStructure()
{
    removeEmpty(*Conditions);
    removeEmpty(*Actions);
    return Conditions->IsEmpty() || Actions->IsEmpty() ? -1 : 0;
}

QString TRule::CompletenessCheck() const
{
    QString out;
    if (allEmpty(*Conditions))
        out += QLatin1Char('C');
    if (allEmpty(*Actions))
        out += QLatin1Char('A');
    return out;
}
