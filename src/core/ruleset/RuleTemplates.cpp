// Rule templates made from rules, copied, cloned, kept in step with an edited template,
// and rules made from rule templates.
#include "ruleset/RuleTemplateParts.h"

#include "model/ElementCopy.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/TemplateIndex.h"
#include "model/Translit.h"
#include "util/Messages.h"

#include <QSet>

namespace RuleTemplateParts {

std::shared_ptr<TTemplate> Component(const TTemplate& t)
{
    auto c = New<TTemplate>();
    c->Name = t.Name;
    c->ShortName = t.ShortName;
    c->Description = t.Description;
    ElementCopy::AppendSlots(*t.Slots, *c->Slots);
    return c;
}

void ContentFrom(const TGRule& from, TGRule& to)
{
    to.Name = from.Name;
    to.PackageName = from.PackageName;
    to.RootPackageName = from.RootPackageName;
    to.ShortName = from.ShortName;
    to.Description = from.Description;
    // Built aside first, so a rule template that shares components with `from` loses none.
    auto actions = std::make_unique<TList<TTemplate>>();
    for (const auto& c : *from.Actions)
        actions->Add(Component(*c));
    auto conditions = std::make_unique<TList<TTemplate>>();
    for (const auto& c : *from.Conditions)
        conditions->Add(Component(*c));
    to.Actions = std::move(actions);
    to.Conditions = std::move(conditions);
}

} // namespace RuleTemplateParts

namespace {

// Components for the rule parts whose fact has a template in the base, and the
// ShortNames of those templates. Parts without a template contribute nothing.
template <class Parts>
QStringList addComponents(const TKnowledgeBase& kb, const Parts& parts, TList<TTemplate>& to,
                          const TTemplateIndex* index)
{
    QStringList names;
    for (const auto& p : parts) {
        if (!p || !p->Fact)
            continue;
        const int t = index ? index->Find(p->Fact->ShortName) : kb.IndexOfTemplate(p->Fact.get());
        if (t < 0)
            continue;
        const TTemplate& templ = *(*kb.Templates)[t];
        to.Add(RuleTemplateParts::Component(templ));
        names << templ.ShortName;
    }
    return names;
}

// The rule template of one rule's shape, named `label` and its future position.
std::shared_ptr<TGRule> generalise(const TKnowledgeBase& kb, const TRule& R, const TTemplateIndex* index,
                                   const QString& label)
{
    auto g = New<TGRule>();
    const QStringList conditions = addComponents(kb, *R.Conditions, *g->Conditions, index);
    const QStringList actions = addComponents(kb, *R.Actions, *g->Actions, index);
    g->ShortName = label + QLatin1Char(' ') + QString::number(kb.GRules->Count() + 1);
    g->Name = g->ShortName;
    g->Description = conditions.join(QLatin1String(" & ")) + QLatin1String(" => ")
                     + actions.join(QLatin1String(" & "));
    return g;
}

// A fact made to fit template T: T's ShortName, T's slots it lacked with empty values,
// and none of the slots T does not have; the other slots keep values and order.
void refit(TFact& f, const TTemplate& T)
{
    f.ShortName = T.ShortName;
    for (const auto& s : *T.Slots) {
        if (f.GetSlotByName(s->ShortName) >= 0)
            continue;
        auto copy = std::make_shared<TSlot>();
        TKnowledgeBase::CopySlot(s.get(), copy.get());
        copy->Value.clear();
        f.Slots->Add(std::move(copy));
    }
    for (int i = f.SlotCount() - 1; i >= 0; --i)
        if (T.GetSlotByName(f.Slot(i)->ShortName) < 0)
            f.Slots->Delete(i);
}

template <class Parts>
void refitParts(Parts& parts, const QString& oldName, const TTemplate& T)
{
    for (auto& p : parts)
        if (p && p->Fact && p->Fact->ShortName == oldName)
            refit(*p->Fact, T);
}

} // namespace

int TKnowledgeBase::AddGRule(const TRule* R)
{
    if (!R)
        return -1;
    return ElementCopy::Guarded([&] {
        GRules->Add(generalise(*this, *R, nullptr, LS(QStringLiteral("Generalized rule"))));
        return 0;
    });
}

// The same rule templates as calling AddGRule for every rule that IndexOfGRule does not
// match, but the shapes already covered are kept in a set and the templates found through
// an index, so a base of many rules is not scanned once per rule.
int TKnowledgeBase::GetGRules()
{
    const TTemplateIndex templates(*Templates);
    QSet<QString> shapes;
    for (const auto& g : *GRules)
        shapes.insert(g->GetRUID());
    const QString label = LS(QStringLiteral("Generalized rule"));
    const int rules = Rules->Count();
    for (int i = 0; i < rules; ++i) {
        const TRule* r = (*Rules)[i];
        if (!r || shapes.contains(r->GetRUID()))
            continue;
        ElementCopy::Guarded([&] {
            auto g = generalise(*this, *r, &templates, label);
            shapes.insert(g->GetRUID());
            GRules->Add(std::move(g));
            return 0;
        });
    }
    return 0;
}

int TKnowledgeBase::UpdateGRFbyT(const TTemplate* T1, const TTemplate* T2, const TLineList* UL)
{
    if (!T1 || !T2 || !UL)
        return -1;
    const QString oldName = T1->ShortName; // T1 may be one of the components overwritten below
    return ElementCopy::Guarded([&] {
        for (int i = 0; i < UL->Count(); ++i) {
            TObject* o = UL->Objects(i);
            if (auto* g = As<TGRule>(o)) {
                for (auto* list : {g->Conditions.get(), g->Actions.get()})
                    for (auto& c : *list)
                        if (c->ShortName == oldName)
                            c->MakeACloneFrom(1, T2);
            } else if (auto* r = As<TRule>(o)) {
                refitParts(*r->Conditions, oldName, *T2);
                refitParts(*r->Actions, oldName, *T2);
            } else if (auto* f = As<TFact>(o); f && f->ShortName == oldName) {
                refit(*f, *T2);
            }
        }
        return 0;
    });
}

int TKnowledgeBase::CopyGRule(int M, const TGRule* GR1, std::shared_ptr<TGRule>& GR2) const
{
    GR2 = New<TGRule>();
    if (!GR1)
        return -1;
    TGRule& g = *GR2;
    return ElementCopy::Guarded([&] {
        g.ID = M == 1 ? GR1->ID : QString();
        if (g.ID.isEmpty())
            g.ID = NewID(QStringLiteral("G"));
        RuleTemplateParts::ContentFrom(*GR1, g);
        return 0;
    });
}

int TGRule::MakeACloneFrom(const TKnowledgeBase* KB, const TGRule* G2)
{
    if (!G2)
        return -1;
    if (G2 == this)
        return 0;
    return ElementCopy::Guarded([&] {
        RuleTemplateParts::ContentFrom(*G2, *this);
        return 0;
    });
}

int TKnowledgeBase::MakeRuleByGRule(const TGRule* G, const QString& PkgID, std::shared_ptr<TRule>& R) const
{
    R = New<TRule>();
    if (!G)
        return -1;
    TRule& r = *R;
    return ElementCopy::Guarded([&] {
        for (int n = 1; r.Name.isEmpty(); ++n) {
            const QString candidate = G->Name + QLatin1Char('_') + QString::number(n);
            if (IndexOfRuleByName(TTranslit::ToLatin(candidate)) < 0)
                r.Name = candidate;
        }
        r.ShortName = TTranslit::ToLatin(r.Name);
        r.ID = NewID(QStringLiteral("R"));
        r.PackageName = PkgID.isEmpty() ? RulePackageOfGRule(G) : PkgID;
        return r.GetStructureFrom(G);
    });
}
