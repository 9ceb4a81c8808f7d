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
    // Rule templates have no copy operation of their own yet: they move over with new
    // identifiers.
    for (const auto& g : *src.GRules) {
        g->ID = dst.NewID(QStringLiteral("G"));
        dst.GRules->Add(g);
    }
    for (const auto& r : *src.Rules) {
        std::shared_ptr<TRule> copy;
        dst.CopyRule(0, r.get(), copy);
        if (copy)
            dst.Rules->Add(std::move(copy));
    }
    for (const auto& f : *src.Facts) {
        std::shared_ptr<TFact> copy;
        dst.CopyFact(0, f.get(), copy);
        if (copy)
            dst.Facts->Add(std::move(copy));
    }
    // Templates move over as well: the source base is released afterwards, and a copy of
    // every slot of a large model would cost as much as reading it.
    for (const auto& t : *src.Templates) {
        t->ID = dst.NewID(QStringLiteral("T"));
        dst.Templates->Add(t);
    }
    for (const auto& t : *src.Tasks) {
        // A new task that shares the source task's query case. Its base is the receiving
        // one: the returned base is released once its elements are taken.
        auto task = New<TTask>();
        task->ID = dst.NewID(QStringLiteral("P"));
        task->Name = t->Name;
        task->Description = t->Description;
        task->CBRPResults->SetText(t->CBRPResults->Text());
        task->F1 = t->F1;
        task->K1 = &dst;
        dst.Tasks->Add(std::move(task));
    }
    if (withFunctions)
        for (const auto& f : *src.Functions)
            dst.Functions->Add(f);
}

} // namespace ImportedBase
