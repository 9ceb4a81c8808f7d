#include "plugins/ImportedBase.h"

#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "model/Template.h"

namespace ImportedBase {

void ClearForImport(TKnowledgeBase& kb)
{
    kb.Vars->Clear();
    kb.Rules->Clear();
    kb.GRules->Clear();
    kb.Facts->Clear();
    kb.Templates->Clear();
    kb.Functions->Clear();
}

void DeriveRuleTemplates(TKnowledgeBase& kb)
{
    kb.GetGRules();
}

void TakeOver(TKnowledgeBase& dst, TKnowledgeBase& src, bool withFunctions)
{
    for (const auto& g : *src.GRules) {
        g->ID = dst.NewID(QStringLiteral("G"));
        dst.GRules->Add(g);
    }
    for (const auto& r : *src.Rules) {
        r->ID = dst.NewID(QStringLiteral("R"));
        // As a copy does it: each fact of the rule takes the next free fact identifier of
        // the receiving base at that moment.
        for (const auto& c : *r->Conditions)
            if (c->Fact)
                c->Fact->ID = dst.NewID(QStringLiteral("F"));
        for (const auto& a : *r->Actions)
            if (a->Fact)
                a->Fact->ID = dst.NewID(QStringLiteral("F"));
        dst.Rules->Add(r);
    }
    for (const auto& f : *src.Facts) {
        f->ID = dst.NewID(QStringLiteral("F"));
        dst.Facts->Add(f);
    }
    for (const auto& t : *src.Templates) {
        t->ID = dst.NewID(QStringLiteral("T"));
        dst.Templates->Add(t);
    }
    for (const auto& t : *src.Tasks) {
        t->ID = dst.NewID(QStringLiteral("P"));
        dst.Tasks->Add(t);
    }
    if (withFunctions)
        for (const auto& f : *src.Functions)
            dst.Functions->Add(f);
    src.GRules->Clear();
    src.Rules->Clear();
    src.Facts->Clear();
    src.Templates->Clear();
    src.Tasks->Clear();
    src.Functions->Clear();
}

} // namespace ImportedBase
