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
    const int first = kb.GRules->Count();
    // The first rule template of this run holding a short name among its conditions, and among
    // its actions: the lookups of modes 1 to 3 without a walk over every rule template.
    QHash<QString, TGRule*> byCondition, byAction;
    for (const TPair& p : pairs) {
        if (!p.Source || !p.Target)
            continue;
        const QString& source = p.Source->ShortName;
        const QString& target = p.Target->ShortName;
        TGRule* g = nullptr;
        if ((mode == 1 || mode == 3) && (g = byCondition.value(source))) {
            if (!holds(*g->Actions, target)) {
                g->Actions->Add(RuleTemplateParts::Component(*p.Target));
                byAction.insert(target, byAction.value(target, g));
            }
            continue;
        }
        if ((mode == 2 || mode == 3) && (g = byAction.value(target))) {
            if (!holds(*g->Conditions, source)) {
                g->Conditions->Add(RuleTemplateParts::Component(*p.Source));
                byCondition.insert(source, byCondition.value(source, g));
            }
            continue;
        }
        auto made = New<TGRule>();
        made->ID = QString::number(kb.GRules->Count() - first + 1);
        made->Conditions->Add(RuleTemplateParts::Component(*p.Source));
        made->Actions->Add(RuleTemplateParts::Component(*p.Target));
        byCondition.insert(source, byCondition.value(source, made.get()));
        byAction.insert(target, byAction.value(target, made.get()));
        kb.GRules->Add(std::move(made));
    }
    for (int i = first; i < kb.GRules->Count(); ++i) {
        TGRule& g = *(*kb.GRules)[i];
        g.Name = joinedNames(*g.Conditions) + QStringLiteral("->") + joinedNames(*g.Actions);
        g.ShortName = TTranslit::ToLatin(g.Name);
    }
}

} // namespace AssociationGroups
