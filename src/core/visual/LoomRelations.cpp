#include "visual/LoomRelations.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <algorithm>

namespace {

bool isFuzzy(const TSlot& s)
{
    return s.DataType == QLatin1String("Fuzzy");
}

TFScale* scaleNamed(const TKnowledgeBase* K, const QString& name)
{
    if (!K)
        return nullptr;
    const int i = K->IndexOfFScale(name);
    return i < 0 ? nullptr : (*K->FScales)[i];
}

const TTemplate* templateOf(const TFact& F, const TKnowledgeBase* K)
{
    if (!K)
        return nullptr;
    const int i = K->IndexOfTemplate(&F);
    return i < 0 ? nullptr : (*K->Templates)[i];
}

template <class Pick>
std::vector<TFVar*> factTerms(const TFact& F, const TKnowledgeBase* K, Pick pick)
{
    std::vector<TFVar*> out;
    const TTemplate* T = templateOf(F, K);
    if (!T)
        return out;
    for (int i = 0; i < F.SlotCount(); ++i) {
        const TSlot* fs = F.Slot(i);
        for (int j = 0; j < T->SlotCount(); ++j) {
            const TSlot* ts = T->Slot(j);
            if (!isFuzzy(*ts))
                continue;
            const TFScale* S = scaleNamed(K, ts->Value);
            if (!S)
                continue;
            if (TFVar* term = LoomRelations::TermOfScale(*S, fs->Value))
                pick(out, *fs, *ts, term);
        }
    }
    return out;
}

template <class Item>
std::vector<TFact*> factsOf(const TList<Item>& items, bool completeOnly)
{
    std::vector<TFact*> out;
    for (const auto& item : items)
        if (item->Fact && (!completeOnly || LoomRelations::IsComplete(*item->Fact)))
            out.push_back(item->Fact.get());
    return out;
}

} // namespace

namespace LoomRelations {

bool IsComplete(const TFact& F)
{
    for (int i = 0; i < F.SlotCount(); ++i)
        if (!F.Slot(i)->Value.trimmed().isEmpty())
            return true;
    return false;
}

std::vector<TFScale*> TemplateScales(const TTemplate& T, const TKnowledgeBase* K)
{
    std::vector<TFScale*> out;
    for (int i = 0; i < T.SlotCount(); ++i) {
        const TSlot* s = T.Slot(i);
        if (!isFuzzy(*s))
            continue;
        TFScale* S = scaleNamed(K, s->Value);
        if (S && std::find(out.begin(), out.end(), S) == out.end())
            out.push_back(S);
    }
    return out;
}

std::vector<TFVar*> FactTerms(const TFact& F, const TKnowledgeBase* K)
{
    return factTerms(F, K, [](std::vector<TFVar*>& out, const TSlot&, const TSlot&, TFVar* term) {
        const bool drawn = std::any_of(out.begin(), out.end(), [&](const TFVar* v) { return v->Name == term->Name; });
        if (!drawn)
            out.push_back(term);
    });
}

std::vector<TFVar*> FactArrowTerms(const TFact& F, const TKnowledgeBase* K)
{
    return factTerms(F, K, [](std::vector<TFVar*>& out, const TSlot& fs, const TSlot& ts, TFVar* term) {
        if (ts.Name == fs.Name)
            out.push_back(term);
    });
}

std::vector<TFVar*> ScaleTerms(const TFScale& S)
{
    std::vector<TFVar*> out;
    for (int i = 0; i < S.TermCount(); ++i)
        if (TFVar* v = S.Term(i))
            out.push_back(v);
    return out;
}

TFVar* TermOfScale(const TFScale& S, const QString& name)
{
    for (int i = 0; i < S.TermCount(); ++i)
        if (TFVar* v = S.Term(i); v && v->Name == name)
            return v;
    return nullptr;
}

std::vector<TFact*> ConditionFacts(const TRule& R, bool completeOnly)
{
    return factsOf(*R.Conditions, completeOnly);
}

std::vector<TFact*> ActionFacts(const TRule& R, bool completeOnly)
{
    return factsOf(*R.Actions, completeOnly);
}

} // namespace LoomRelations
