#include "ModelBuilders.h"
#include "model/ActionItem.h"
#include "model/Dictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectModel, FreshBaseHasKindZeroDecimalIdAndEmptyLists)
{
    TKnowledgeBase kb;
    EXPECT_EQ(kb.Templates, nullptr) << "lists exist only after Init";
    kb.Init();
    EXPECT_EQ(kb.Kind, 0);
    ASSERT_FALSE(kb.ID.isEmpty());
    for (QChar c : kb.ID)
        EXPECT_TRUE(c.isDigit()) << kb.ID.toStdString();
    EXPECT_TRUE(kb.Vars->IsEmpty());
    EXPECT_TRUE(kb.Rules->IsEmpty());
    EXPECT_TRUE(kb.GRules->IsEmpty());
    EXPECT_TRUE(kb.Facts->IsEmpty());
    EXPECT_TRUE(kb.Templates->IsEmpty());
    EXPECT_TRUE(kb.Functions->IsEmpty());
    EXPECT_TRUE(kb.Tasks->IsEmpty());
    EXPECT_TRUE(kb.FScales->IsEmpty());
    EXPECT_TRUE(kb.TempPackageList->IsEmpty());
    EXPECT_TRUE(kb.FactPackageList->IsEmpty());
    EXPECT_TRUE(kb.RulePackageList->IsEmpty());
    EXPECT_TRUE(kb.GRulePackageList->IsEmpty());
    EXPECT_TRUE(kb.CErrors->IsEmpty());
    EXPECT_TRUE(kb.FVars->IsEmpty());
}

TEST(ObjectModel, InitCreatesOwnedListsOfEveryClass)
{
    auto t = New<TTemplate>();
    EXPECT_TRUE(t->Slots && t->DrawParams);
    auto f = New<TFact>();
    EXPECT_TRUE(f->Slots && f->DrawParams);
    auto r = New<TRule>();
    EXPECT_TRUE(r->Conditions && r->Actions && r->DrawParams);
    auto g = New<TGRule>();
    EXPECT_TRUE(g->Conditions && g->Actions && g->DrawParams);
    auto s = New<TFScale>();
    EXPECT_TRUE(s->ListOfValues && s->DrawParams);
    auto v = New<TFVar>();
    EXPECT_TRUE(v->ListOfValues && v->DrawParams);
    EXPECT_EQ(v->Len, 0);
    auto fn = New<TFunct>();
    EXPECT_TRUE(fn->Args);
    auto task = New<TTask>();
    EXPECT_TRUE(task->CBRPResults);
    EXPECT_EQ(task->K2, nullptr);
    auto dt = New<TMCTask>();
    EXPECT_TRUE(dt->A && dt->C && dt->E && dt->S && dt->Marks && dt->Results);
    EXPECT_FALSE(dt->ID.isEmpty());
    auto dic = New<TCDictionary>();
    EXPECT_TRUE(dic->Names && dic->Values);
    auto item = New<TActionItem>();
    EXPECT_TRUE(item->KBs);
}

TEST(ObjectModel, DestroyingARuleDestroysItsFactsButNotTheTemplate)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "pulse", {{"rate", ""}}));
    auto condFact = fixture::fact("F001", "pulse", {{"rate", "90"}});
    auto actFact = fixture::fact("F001", "pulse", {{"rate", "60"}});
    std::weak_ptr<TFact> c = condFact, a = actFact;
    kb->Rules->Add(fixture::rule("R001", "r", {fixture::condition(condFact)}, {fixture::action(actFact)}));
    condFact.reset();
    actFact.reset();
    EXPECT_FALSE(c.expired());
    kb->Rules->Delete(0);
    EXPECT_TRUE(c.expired());
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(kb->Templates->Count(), 1);
    EXPECT_EQ(kb->Templates->Items(0)->SlotCount(), 1);
}

TEST(ObjectModel, ScaleOwnsItsTerms)
{
    std::weak_ptr<TObject> term;
    {
        auto s = fixture::scale("S001", "Temperature", {"low", "high"});
        term = s->ListOfValues->SharedObject(0);
        EXPECT_EQ(s->Term(1)->Name, "high");
        EXPECT_FALSE(term.expired());
    }
    EXPECT_TRUE(term.expired());
}

TEST(ObjectModel, TaskQueryCaseSharedWithBaseIsReleasedOnce)
{
    std::weak_ptr<TFact> watch;
    std::weak_ptr<TMCTask> table;
    {
        auto kb = fixture::base();
        auto f = fixture::fact("F001", "patient", {{"age", "40"}});
        watch = f;
        auto task = New<TTask>();
        task->F1 = f;
        task->K1 = kb.get();
        task->DSST = New<TMCTask>();
        table = task->DSST;
        kb->Facts->Add(f);
        kb->Tasks->Add(task);
        auto copy = New<TTask>();
        copy->DSST = task->DSST;
        kb->Tasks->Add(copy);
        f.reset();
        task.reset();
        copy.reset();
        kb->Facts->Delete(0);
        EXPECT_FALSE(watch.expired()) << "the task still holds its query case";
        kb->Tasks->Delete(0);
        EXPECT_FALSE(table.expired()) << "the copy still shares the decision table";
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(table.expired());
}

TEST(ObjectModel, FactWithoutTemplateIsLegalInMemory)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact("F001", "nowhere"));
    EXPECT_EQ(kb->IndexOfTemplate(kb->Facts->Items(0)), -1);
}

TEST(ObjectModel, DecisionTableLinesCarryOwnedLineLists)
{
    auto dt = New<TMCTask>();
    auto content = std::make_shared<TLineList>();
    content->Add("x");
    dt->S->AddObject("scale", content);
    EXPECT_EQ(dt->S->ObjectAs<TLineList>(0)->Strings(0), "x");
}

TEST(ObjectModel, ActionItemOwnsItsSnapshots)
{
    std::weak_ptr<TKnowledgeBase> snap;
    {
        auto item = New<TActionItem>();
        auto kb = New<TKnowledgeBase>();
        snap = kb;
        item->KBs->Add(kb);
    }
    EXPECT_TRUE(snap.expired());
}

} // namespace
