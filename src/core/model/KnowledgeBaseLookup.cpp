// The lookup family: first match in list order, -1 when nothing matches.
#include "model/KnowledgeBase.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"

#include <QSet>
#include <algorithm>

namespace {

template <class List, class Pred>
int firstIndex(const List& list, Pred pred)
{
    const int n = list.Count();
    for (int i = 0; i < n; ++i)
        if (pred(list[i]))
            return i;
    return -1;
}

} // namespace

int TKnowledgeBase::IndexOf(const std::vector<TKnowledgeBase*>& KBList) const
{
    for (size_t i = 0; i < KBList.size(); ++i)
        if (KBList[i] && KBList[i]->ShortName == ShortName)
            return static_cast<int>(i);
    return -1;
}

int TKnowledgeBase::IndexOfFactByID(const QString& ID) const
{
    return firstIndex(*Facts, [&](const TFact* f) { return f->ID == ID; });
}

int TKnowledgeBase::IndexOfFactByName(const QString& s) const
{
    return firstIndex(*Facts, [&](const TFact* f) { return f->Name == s; });
}

int TKnowledgeBase::IndexOfFactByShortName(const QString& s)
{
    const TTranslit& tr = TTranslit::Instance();
    return firstIndex(*Facts, [&](TFact* f) {
        f->ShortName = tr.Trans(f->Name, tr.FL);
        return f->ShortName == s;
    });
}

int TKnowledgeBase::IndexOfFactByHash(const QString& s) const
{
    return firstIndex(*Facts, [&](const TFact* f) { return f->Hash == s; });
}

int TKnowledgeBase::IndexOfTemplateByID(const QString& s) const
{
    return firstIndex(*Templates, [&](const TTemplate* t) { return t->ID == s; });
}

int TKnowledgeBase::IndexOfTemplateByName(const QString& s, const QString& s1) const
{
    if (s == s1)
        return -1;
    return firstIndex(*Templates, [&](const TTemplate* t) { return t->Name == s; });
}

int TKnowledgeBase::IndexOfTemplateByShortName(const QString& s, const QString& s1) const
{
    if (s == s1)
        return -1;
    return firstIndex(*Templates, [&](const TTemplate* t) { return t->ShortName == s; });
}

int TKnowledgeBase::IndexOfTemplate(const TFact* F) const
{
    return firstIndex(*Templates, [&](const TTemplate* t) { return t->ShortName == F->ShortName; });
}

int TKnowledgeBase::IndexOfTemplateV2(const TFact* F) const
{
    QStringList parts = F->ShortName.split(QLatin1Char('-'));
    if (parts.size() >= 2)
        parts.removeLast();
    const QString stem = parts.join(QLatin1Char('-'));
    return firstIndex(*Templates, [&](const TTemplate* t) { return t->ShortName.contains(stem); });
}

int TKnowledgeBase::IndexOfTemplateV3(const TFact* F) const
{
    return firstIndex(*Templates, [&](const TTemplate* t) {
        if (t->SlotCount() != F->SlotCount())
            return false;
        for (int i = 0; i < F->SlotCount(); ++i)
            if (t->GetSlotByName(F->Slot(i)->ShortName) < 0)
                return false;
        return true;
    });
}

int TKnowledgeBase::IndexOfTemplateWithFScale(const QString& fvn) const
{
    int found = -1;
    for (int i = 0; i < Templates->Count(); ++i) {
        const TTemplate* t = (*Templates)[i];
        for (int j = 0; j < t->SlotCount(); ++j) {
            const TSlot* s = t->Slot(j);
            if (s->DataType == QLatin1String("Fuzzy") && s->Value == fvn)
                found = i;
        }
    }
    return found;
}

int TKnowledgeBase::IndexOfRuleByID(const QString& s) const
{
    return firstIndex(*Rules, [&](const TRule* r) { return r->ID == s; });
}

int TKnowledgeBase::IndexOfRuleByName(const QString& s) const
{
    return firstIndex(*Rules, [&](const TRule* r) { return r->ShortName == s; });
}

int TKnowledgeBase::IndexOfRuleByNameV2(const QString& s) const
{
    return firstIndex(*Rules, [&](const TRule* r) { return r->Name == s; });
}

int TKnowledgeBase::IndexOfRuleByShortName(const TRule* R) const
{
    return firstIndex(*Rules, [&](const TRule* r) { return r->ShortName == R->ShortName && r->ID != R->ID; });
}

int TKnowledgeBase::IndexOfRuleByHash(const QString& s) const
{
    return firstIndex(*Rules, [&](const TRule* r) { return r->Hash == s; });
}

int TKnowledgeBase::IndexOfFScale(const QString& N) const
{
    return firstIndex(*FScales, [&](const TFScale* s) { return s->Name == N; });
}

int TKnowledgeBase::IndexOfFScaleByTerm(const QString& N) const
{
    return firstIndex(*FScales, [&](const TFScale* s) {
        for (int i = 0; i < s->TermCount(); ++i)
            if (const TFVar* t = s->Term(i); t && t->Name == N)
                return true;
        return false;
    });
}

int TKnowledgeBase::IndexOfFVar(const QString& N) const
{
    return firstIndex(*FVars, [&](const TFVar* v) { return v->Name == N; });
}

int TKnowledgeBase::IndexOfGRuleByID(const QString& s) const
{
    return firstIndex(*GRules, [&](const TGRule* g) { return g->ID == s; });
}

int TKnowledgeBase::IndexOfGRuleByName(const QString& s) const
{
    return firstIndex(*GRules, [&](const TGRule* g) { return g->ShortName == s; });
}

int TKnowledgeBase::IndexOfGRuleByShortName(const TGRule* GR) const
{
    return firstIndex(*GRules, [&](const TGRule* g) { return g->ShortName == GR->ShortName && g->ID != GR->ID; });
}

std::unique_ptr<TLineList> TKnowledgeBase::IndexesOfRUF(const TFact*) const
{
    return nullptr;
}

std::unique_ptr<TLineList> TKnowledgeBase::GetListOfFactsByTemplate(const TTemplate* T) const
{
    auto out = std::make_unique<TLineList>();
    for (int i = 0; i < Facts->Count(); ++i)
        if (Facts->Shared(i)->ShortName == T->ShortName)
            out->AddWeak(QString::number(i), Facts->Shared(i));
    return out;
}

QString TKnowledgeBase::GetFactValuesForSlotName(const QString& sn, const QString& tdv) const
{
    QString seed = tdv;
    seed.replace(QLatin1Char(' '), QLatin1Char('_'));
    QStringList values = seed.split(QLatin1Char(';'));
    QSet<QString> seen(values.begin(), values.end());
    for (const auto& f : *Facts) {
        for (const auto& slot : *f->Slots) {
            if (slot->Name != sn)
                continue;
            QString v = slot->Value.trimmed();
            v.replace(QLatin1Char(' '), QLatin1Char('_'));
            if (!v.isEmpty() && !seen.contains(v)) {
                seen.insert(v);
                values.append(v);
            }
        }
    }
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    QString out;
    for (const QString& v : values) {
        out += v;
        out += QLatin1String("\r\n");
    }
    return out;
}
