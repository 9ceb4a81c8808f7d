// The shape of rules and rule templates (RUID), their equality, and which rules and rule
// templates use a template.
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

namespace {

// Names joined with "+" on each side of ">", without a "+" right after ">".
QString joinShape(const QStringList& conditions, const QStringList& actions)
{
    return conditions.join(QLatin1Char('+')) + QLatin1Char('>') + actions.join(QLatin1Char('+'));
}

QStringList factNames(const TList<TCondition>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << (c->Fact ? c->Fact->ShortName : QString());
    return out;
}

QStringList factNames(const TList<TRAction>& list)
{
    QStringList out;
    for (const auto& a : list)
        out << (a->Fact ? a->Fact->ShortName : QString());
    return out;
}

QStringList slotNames(const TFact* f, QStringList out = {})
{
    if (f)
        for (const auto& s : *f->Slots)
            out << s->ShortName;
    return out;
}

QStringList componentNames(const TList<TTemplate>& list)
{
    QStringList out;
    for (const auto& t : list)
        out << t->ShortName;
    return out;
}

QStringList componentSlotNames(const TList<TTemplate>& list)
{
    QStringList out;
    for (const auto& t : list)
        for (const auto& s : *t->Slots)
            out << s->ShortName;
    return out;
}

template <class List, class Pred>
int firstOf(const List& list, Pred pred)
{
    for (int i = 0; i < list.Count(); ++i)
        if (pred(list[i]))
            return i;
    return -1;
}

// Every name of `of` appears among the components of `in`, and the counts agree.
bool sameMembers(const TList<TTemplate>& in, const TList<TTemplate>& of)
{
    if (in.Count() != of.Count())
        return false;
    for (const auto& t : of)
        if (firstOf(in, [&](const TTemplate* c) { return c->ShortName == t->ShortName; }) < 0)
            return false;
    return true;
}

} // namespace

QString TRule::GetRUID() const
{
    return joinShape(factNames(*Conditions), factNames(*Actions));
}

QString TRule::GetRUIDV2() const
{
    QStringList c, a;
    for (const auto& x : *Conditions)
        c = slotNames(x->Fact.get(), c);
    for (const auto& x : *Actions)
        a = slotNames(x->Fact.get(), a);
    return joinShape(c, a);
}

QString TGRule::GetRUID() const
{
    return joinShape(componentNames(*Conditions), componentNames(*Actions));
}

QString TGRule::GetRUIDV2() const
{
    return joinShape(componentSlotNames(*Conditions), componentSlotNames(*Actions));
}

bool TGRule::isEqual(const TGRule* G2) const
{
    return sameMembers(*Conditions, *G2->Conditions) && sameMembers(*Actions, *G2->Actions);
}

bool TGRule::isEqualByConditions(const TGRule* G2) const
{
    return sameMembers(*Conditions, *G2->Conditions);
}

int TGRule::IndexOfComponentByName(int k, const QString& N) const
{
    const TList<TTemplate>* list = k == 0 ? Conditions.get() : k == 1 ? Actions.get() : nullptr;
    if (!list)
        return -1;
    return firstOf(*list, [&](const TTemplate* t) { return t->ShortName == N; });
}

int TGRule::IndexOfConditionByID(const QString& s) const
{
    return firstOf(*Conditions, [&](const TTemplate* t) { return t->ID == s; });
}

int TGRule::IndexOfConditionByName(const QString& s) const
{
    return firstOf(*Conditions, [&](const TTemplate* t) { return t->Name == s; });
}

int TGRule::IndexOfActionByID(const QString& s) const
{
    return firstOf(*Actions, [&](const TTemplate* t) { return t->ID == s; });
}

int TGRule::IndexOfActionByName(const QString& s) const
{
    return firstOf(*Actions, [&](const TTemplate* t) { return t->Name == s; });
}

bool TTemplate::isEqual(const TTemplate* T2) const
{
    if (SlotCount() != T2->SlotCount())
        return false;
    for (int i = 0; i < T2->SlotCount(); ++i)
        if (IndexOf(T2->Slot(i)->ShortName, -1) < 0)
            return false;
    return true;
}

// --- lookups of the base

int TKnowledgeBase::IndexOfGRuleByTemplateShortName(const QString& s) const
{
    int found = -1;
    for (int i = 0; i < GRules->Count(); ++i)
        if ((*GRules)[i]->IndexOfComponentByName(0, s) >= 0)
            found = i;
    return found;
}

int TKnowledgeBase::IndexOfGRuleByConditionDescription(const QString& s) const
{
    int found = -1;
    for (int i = 0; i < GRules->Count(); ++i)
        if (firstOf(*(*GRules)[i]->Conditions, [&](const TTemplate* t) { return t->Description == s; }) >= 0)
            found = i;
    return found;
}

int TKnowledgeBase::IndexOfGRule(const TRule* R) const
{
    try {
        const QString ruid = R->GetRUID();
        return firstOf(*GRules, [&](const TGRule* g) { return g->GetRUID() == ruid; });
    } catch (...) {
        return -1;
    }
}

int TKnowledgeBase::IndexOfGRuleV2(const TRule* R) const
{
    try {
        const QString ruid = R->GetRUIDV2();
        return firstOf(*GRules, [&](const TGRule* g) { return g->GetRUIDV2() == ruid; });
    } catch (...) {
        return -1;
    }
}

QString TKnowledgeBase::RulePackageOfGRule(const TGRule* GR) const
{
    const QString name = GRulePackageList->Values(GR->PackageName);
    if (GR->PackageName.isEmpty())
        return QString();
    for (int i = 0; i < RulePackageList->Count(); ++i)
        if (RulePackageList->ValueFromIndex(i) == name)
            return RulePackageList->Names(i);
    return QString();
}

QString TKnowledgeBase::GetRulesByGRule(const TGRule* GR, const QString& PkgID) const
{
    const QString package = PkgID.isEmpty() ? RulePackageOfGRule(GR) : PkgID;
    QStringList lines;
    for (int i = 0; i < Rules->Count(); ++i) {
        const TRule* r = (*Rules)[i];
        if (r->PackageName != package || r->Conditions->IsEmpty())
            continue;
        bool fits = true;
        for (const auto& c : *r->Conditions)
            fits = fits && c->Fact && GR->IndexOfComponentByName(0, c->Fact->ShortName) >= 0;
        for (const auto& a : *r->Actions)
            fits = fits && a->Fact && GR->IndexOfComponentByName(1, a->Fact->ShortName) >= 0;
        if (fits)
            lines << r->ID + QLatin1Char('=') + QString::number(i);
    }
    return lines.join(QLatin1String("\r\n"));
}

namespace {
bool exactShape(const TRule* r, const TGRule* GR, const QString& package)
{
    if (r->PackageName != package || r->Conditions->Count() != GR->Conditions->Count()
        || r->Actions->Count() != GR->Actions->Count() || r->Conditions->IsEmpty())
        return false;
    for (int j = 0; j < r->Conditions->Count(); ++j) {
        const TFact* f = (*r->Conditions)[j]->Fact.get();
        if (!f || f->ShortName != (*GR->Conditions)[j]->ShortName)
            return false;
    }
    for (int j = 0; j < r->Actions->Count(); ++j) {
        const TFact* f = (*r->Actions)[j]->Fact.get();
        if (!f || f->ShortName != (*GR->Actions)[j]->ShortName)
            return false;
    }
    return true;
}

QString elementCaption(const QString& id, const QString& name)
{
    return QLatin1Char('[') + id + QLatin1String("] ") + name;
}
} // namespace

std::unique_ptr<TLineList> TKnowledgeBase::IndexesOfRUG(const TGRule* GR) const
{
    auto out = std::make_unique<TLineList>();
    const QString package = RulePackageOfGRule(GR);
    for (const auto& r : *Rules)
        if (exactShape(r.get(), GR, package))
            out->AddWeak(elementCaption(r->ID, r->Name), r);
    return out;
}

int TKnowledgeBase::IndexOfRuleByGRule(const TGRule* GR) const
{
    const QString package = RulePackageOfGRule(GR);
    return firstOf(*Rules, [&](const TRule* r) { return exactShape(r, GR, package); });
}

std::unique_ptr<TLineList> TKnowledgeBase::IndexesOfFUT(const TTemplate* T) const
{
    auto out = std::make_unique<TLineList>();
    for (const auto& f : *Facts)
        if (f->ShortName == T->ShortName)
            out->AddWeak(elementCaption(f->ID, f->Name), f);
    return out;
}

std::unique_ptr<TLineList> TKnowledgeBase::IndexesOfRUT(const TTemplate* T) const
{
    auto out = std::make_unique<TLineList>();
    for (const auto& r : *Rules) {
        bool uses = false;
        for (const auto& c : *r->Conditions)
            uses = uses || (c->Fact && c->Fact->ShortName == T->ShortName);
        for (const auto& a : *r->Actions)
            uses = uses || (a->Fact && a->Fact->ShortName == T->ShortName);
        if (uses)
            out->AddWeak(elementCaption(r->ID, r->Name), r);
    }
    return out;
}

std::unique_ptr<TLineList> TKnowledgeBase::IndexesOfGUT(const TTemplate* T) const
{
    auto out = std::make_unique<TLineList>();
    for (int i = 0; i < GRules->Count(); ++i) {
        const auto& g = GRules->Shared(i);
        const QString index = QString::number(i);
        if (g->IndexOfComponentByName(0, T->ShortName) >= 0)
            out->AddWeak(QLatin1Char('[') + g->ID + QLatin1String("] [C") + index + QLatin1String("] ") + g->Name, g);
        if (g->IndexOfComponentByName(1, T->ShortName) >= 0)
            out->AddWeak(QLatin1Char('[') + g->ID + QLatin1String("] [A") + index + QLatin1String("] ") + g->Name, g);
    }
    return out;
}

int TKnowledgeBase::UpdateIDforGRules()
{
    for (auto& g : *GRules) {
        for (auto* list : {g->Conditions.get(), g->Actions.get()}) {
            for (auto& c : *list) {
                if (!c->ID.isEmpty())
                    continue;
                const int t = IndexOfTemplateByShortName(c->ShortName, QString());
                c->ID = t >= 0 ? (*Templates)[t]->ID : NewID(QStringLiteral("T"));
            }
        }
    }
    return 0;
}
