/*
 * Turns pairs of source and target templates into rule templates appended to the base's GRules,
 * then names each rule added. Mode 0 makes one rule per pair. Mode 1 adds a pair's target to the
 * actions of the rule already holding its source as a condition, and mode 2 adds the source to the
 * conditions of the rule already holding its target as an action. Mode 3 tries the source first,
 * then the target, and any other mode does nothing.
 */
#include "exchange/common/AssociationGroups.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "ruleset/RuleTemplateParts.h"

#include <QHash>
#include <QStringList>

namespace AssociationGroups {

namespace {

bool holds(const TList<TTemplate>& parts, const QString& shortName)
{
    for (const auto& t : parts)
        if (t->ShortName == shortName)
            return true;
    return false;
}

QString joinedNames(const TList<TTemplate>& parts)
{
    QStringList names;
    for (const auto& t : parts)
        names << t->Name;
    return names.join(QLatin1Char('+'));
}

} // namespace

void Group(TKnowledgeBase& kb, const std::vector<TPair>& pairs, int mode)
{
    if (mode < 0 || mode > 3)
        return;
    // Only rules added by this call are looked up, numbered and named.
    const int first = kb.GRules->Count();
    // Templates are told apart by short name: each distinct short name gets a number once, and
    // the first rule template of this run holding it among its conditions, and among its
    // actions, is kept by that number (the lookups of modes 1 to 3 without a walk over every
    // rule template, nor a hash of the name per pair).
    QHash<QString, int> numberOfName;
    QHash<const TTemplate*, int> numberOf;
    // Templates sharing a short name get one number; the pointer map spares hashing the name
    // again.
    const auto number = [&](const TTemplate* t) {
        auto known = numberOf.constFind(t);
        if (known != numberOf.constEnd())
            return *known;
        const int n = static_cast<int>(numberOfName.emplace(t->ShortName, static_cast<int>(numberOfName.size())).value());
        numberOf.insert(t, n);
        return n;
    };
    std::vector<TGRule*> byCondition, byAction;
    // Only the first rule to hold a number is kept for it.
    const auto keep = [](std::vector<TGRule*>& by, int n, TGRule* g) {
        if (by.size() <= static_cast<size_t>(n))
            by.resize(static_cast<size_t>(n) + 1, nullptr);
        if (!by[static_cast<size_t>(n)])
            by[static_cast<size_t>(n)] = g;
    };
    const auto of = [](const std::vector<TGRule*>& by, int n) {
        return static_cast<size_t>(n) < by.size() ? by[static_cast<size_t>(n)] : nullptr;
    };
    for (const TPair& p : pairs) {
        if (!p.Source || !p.Target)
            continue;
        const int source = number(p.Source), target = number(p.Target);
        TGRule* g = nullptr;
        // For example, mode 1 with the pairs (A,B), (A,C), (A,B) gives one rule A -> B, C, because
        // the repeated target is not added again.
        if ((mode == 1 || mode == 3) && (g = of(byCondition, source))) {
            if (!holds(*g->Actions, p.Target->ShortName)) {
                g->Actions->Add(RuleTemplateParts::Component(*p.Target));
                keep(byAction, target, g);
            }
            continue;
        }
        if ((mode == 2 || mode == 3) && (g = of(byAction, target))) {
            if (!holds(*g->Conditions, p.Source->ShortName)) {
                g->Conditions->Add(RuleTemplateParts::Component(*p.Source));
                keep(byCondition, source, g);
            }
            continue;
        }
        auto made = New<TGRule>();
        // IDs count from 1 within this call, whatever IDs the base's rules already have.
        made->ID = QString::number(kb.GRules->Count() - first + 1);
        made->Conditions->Add(RuleTemplateParts::Component(*p.Source));
        made->Actions->Add(RuleTemplateParts::Component(*p.Target));
        keep(byCondition, source, made.get());
        keep(byAction, target, made.get());
        kb.GRules->Add(std::move(made));
    }
    // Rules are named only after every pair has been handled, so the names show merged parts, such
    // as "A->B+C".
    for (int i = first; i < kb.GRules->Count(); ++i) {
        TGRule& g = *(*kb.GRules)[i];
        g.Name = joinedNames(*g.Conditions) + QStringLiteral("->") + joinedNames(*g.Actions);
        g.ShortName = TTranslit::ToLatin(g.Name);
    }
}

} // namespace AssociationGroups
