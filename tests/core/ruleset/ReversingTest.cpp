// Reversing rules and rule templates: what a reversed element keeps and takes over, which
// ticks of the check tree count, and that a failure changes nothing.
#include "ModelBuilders.h"
#include "exchange/transfer/ElementSelection.h"
#include "ruleset/Reversing.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

QStringList factsOf(const TList<TCondition>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c->Fact->ShortName + ":" + c->Operator;
    return out;
}

QStringList factsOf(const TList<TRAction>& list)
{
    QStringList out;
    for (const auto& a : list)
        out << a->Fact->ShortName + ":" + a->Operator;
    return out;
}

QStringList namesOf(const TList<TTemplate>& list)
{
    QStringList out;
    for (const auto& t : list)
        out << t->ShortName;
    return out;
}

TCheckNode node(std::shared_ptr<TObject> o, bool checked, std::vector<TCheckNode> children = {})
{
    return TCheckNode{QString(), checked, std::move(o), std::move(children)};
}

// A base with a rule X(or), Y -> Z(rem), fully described, and a rule template A -> B, C.
std::shared_ptr<TKnowledgeBase> sample()
{
    std::shared_ptr<TKnowledgeBase> kb = base();
    auto r = rule("R001", "fix", {condition(fact("F001", "X"), "or"), condition(fact("F002", "Y"))},
                  {action(fact("F003", "Z"), "rem")});
    r->Name = "Fix it";
    r->Description = "repairs";
    r->Salience = "10";
    r->CF = "0.5";
    r->PackageName = "P001";
    r->DrawParams->Add("x=10");
    kb->Rules->Add(r);
    kb->GRules->Add(grule("G001", {templ("T001", "A")}, {templ("T002", "B"), templ("T003", "C")}));
    return kb;
}

} // namespace

TEST(Reversing, ARuleTurnsAroundAndKeepsOnlyItsNames)
{
    const auto kb = sample();
    const TRule& r = *(*kb->Rules)[0];
    const auto fresh = New<TRule>();
    const auto rev = Reverse(r);
    EXPECT_EQ(factsOf(*rev->Conditions), QStringList{"Z:and"});
    EXPECT_EQ(factsOf(*rev->Actions), (QStringList{"X:add", "Y:add"}));
    EXPECT_EQ(rev->Name, "Fix it");
    EXPECT_EQ(rev->ShortName, "fix");
    EXPECT_EQ(rev->ID, "R001");
    EXPECT_EQ(rev->Description, fresh->Description);
    EXPECT_EQ(rev->Salience, fresh->Salience);
    EXPECT_EQ(rev->CF, fresh->CF);
    EXPECT_TRUE(rev->PackageName.isEmpty());
    EXPECT_EQ(rev->DrawParams->Count(), 0);
    EXPECT_EQ((*rev->Conditions)[0]->Fact, (*r.Actions)[0]->Fact) << "facts are taken over, not copied";
    EXPECT_EQ(factsOf(*r.Conditions), (QStringList{"X:or", "Y:and"})) << "the original is not changed";
}

TEST(Reversing, ARuleTemplateSwapsItsComponents)
{
    const auto kb = sample();
    const TGRule& g = *(*kb->GRules)[0];
    const auto rev = Reverse(g);
    EXPECT_EQ(namesOf(*rev->Conditions), (QStringList{"B", "C"}));
    EXPECT_EQ(namesOf(*rev->Actions), QStringList{"A"});
    EXPECT_EQ(rev->ID, "G001");
    EXPECT_EQ(rev->Conditions->Shared(0), g.Actions->Shared(0));
}

TEST(Reversing, ReversingTwiceGivesTheOriginalBase)
{
    std::shared_ptr<TKnowledgeBase> kb = base();
    auto x = templ("T001", "X", {{"a", ""}});
    kb->Templates->Add(x);
    kb->Rules->Add(rule("R001", "r1", {condition(fact("F001", "X", {{"a", "1"}}))}, {action(fact("F002", "X", {{"a", "2"}}))}));
    kb->Rules->Add(rule("R002", "r2", {condition(fact("F003", "X")), condition(fact("F004", "X"))}, {}));
    kb->GRules->Add(grule("G001", {templ("", "X")}, {templ("", "Y"), templ("", "Z")}));
    const QByteArray before = ProjectFile::ToBytes(*kb);
    for (int pass = 0; pass < 2; ++pass) {
        TElementSelection all(kb, true);
        all.TickAll();
        ASSERT_EQ(ReversingRules(*kb, all.CheckNodes()), 0);
        if (pass == 0)
            EXPECT_NE(ProjectFile::ToBytes(*kb), before);
    }
    EXPECT_EQ(ProjectFile::ToBytes(*kb), before);
}

TEST(Reversing, OnlyFullyTickedNodesCount)
{
    const auto kb = sample();
    auto pkg = std::make_shared<TTmObj>();
    const auto r = kb->Rules->Shared(0);
    const auto g = kb->GRules->Shared(0);
    struct Case {
        const char* what;
        bool packageTicked;
        bool ruleTicked;
        bool reversed;
    };
    for (const Case& c : {Case{"a ticked rule under a partly ticked package", false, true, false},
                          Case{"a ticked rule under a ticked package", true, true, true},
                          Case{"an unticked rule under a ticked package", true, false, false}}) {
        const auto fresh = sample();
        const auto rr = fresh->Rules->Shared(0);
        std::vector<TCheckNode> tree{node(fresh, false, {node(nullptr, false, {node(pkg, c.packageTicked, {node(rr, c.ruleTicked)})})})};
        ASSERT_EQ(ReversingRules(*fresh, tree), 0) << c.what;
        EXPECT_EQ((*fresh->Rules)[0] != rr.get(), c.reversed) << c.what;
    }
    // Depth 4: a rule in a sub-package of a ticked package.
    std::vector<TCheckNode> deep{node(kb, false, {node(nullptr, false, {node(pkg, true, {node(pkg, false, {node(r, true)})}), node(g, true)})})};
    ASSERT_EQ(ReversingRules(*kb, deep), 0);
    EXPECT_NE((*kb->Rules)[0], r.get());
    EXPECT_EQ(factsOf(*(*kb->Rules)[0]->Conditions), QStringList{"Z:and"});
    EXPECT_EQ(namesOf(*(*kb->GRules)[0]->Conditions), (QStringList{"B", "C"}));
}

TEST(Reversing, AStaleTreeFailsAndChangesNothing)
{
    const auto kb = sample();
    const auto r = kb->Rules->Shared(0);
    const auto g = kb->GRules->Shared(0);
    const auto gone = rule("R009", "gone");
    std::vector<TCheckNode> tree{node(kb, true, {node(nullptr, true, {node(g, true), node(r, true), node(gone, true)})})};
    const QByteArray before = ProjectFile::ToBytes(*kb);
    std::vector<std::shared_ptr<TObject>> reversed;
    EXPECT_EQ(ReversingRules(*kb, tree, &reversed), -1);
    EXPECT_TRUE(reversed.empty());
    EXPECT_EQ(ProjectFile::ToBytes(*kb), before);
    EXPECT_EQ((*kb->GRules)[0], g.get()) << "the rule template handled before the failure stays as it was";
}

TEST(Reversing, UndoBringsBackTheSavedBase)
{
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
    bases.Add(sample());
    const QByteArray before = ProjectFile::ToBytes(*bases[0]);
    TElementSelection all(bases.List().Shared(0), true);
    all.TickAll();
    ASSERT_EQ(edits.Run("Reversing", TOperationsLog::Reversing, [&] { return ReversingRules(*bases[0], all.CheckNodes()) == 0; }),
              TEditOutcome::Applied);
    ASSERT_NE(ProjectFile::ToBytes(*bases[0]), before);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(ProjectFile::ToBytes(*bases[0]), before);
}
