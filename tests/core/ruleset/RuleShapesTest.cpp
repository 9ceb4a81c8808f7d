#include "ModelBuilders.h"

#include <gtest/gtest.h>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

std::shared_ptr<TGRule> grule(const QString& id, std::initializer_list<QString> conds, std::initializer_list<QString> acts)
{
    auto g = New<TGRule>();
    g->ID = id;
    g->Name = id;
    g->ShortName = id;
    for (const auto& c : conds)
        g->Conditions->Add(templ("", c, {{"s-" + c, ""}}));
    for (const auto& a : acts)
        g->Actions->Add(templ("", a, {{"s-" + a, ""}}));
    return g;
}

std::shared_ptr<TRule> shaped(const QString& id, std::initializer_list<QString> conds, std::initializer_list<QString> acts)
{
    auto r = fixture::rule(id, id);
    for (const auto& c : conds)
        r->Conditions->Add(condition(fact("", c, {{"s-" + c, "1"}})));
    for (const auto& a : acts)
        r->Actions->Add(action(fact("", a, {{"s-" + a, "2"}})));
    return r;
}

struct RuidCase {
    std::vector<QString> conds, acts;
    const char* ruid;
    const char* ruidV2;
};

class Ruid : public ::testing::TestWithParam<RuidCase> {};

TEST_P(Ruid, SameForRuleAndRuleTemplate)
{
    auto r = fixture::rule("R1", "r");
    auto g = New<TGRule>();
    for (const auto& c : GetParam().conds) {
        r->Conditions->Add(condition(fact("", c, {{c + "1", ""}, {c + "2", ""}})));
        g->Conditions->Add(templ("", c, {{c + "1", ""}, {c + "2", ""}}));
    }
    for (const auto& a : GetParam().acts) {
        r->Actions->Add(action(fact("", a, {{a + "1", ""}})));
        g->Actions->Add(templ("", a, {{a + "1", ""}}));
    }
    EXPECT_EQ(r->GetRUID(), GetParam().ruid);
    EXPECT_EQ(g->GetRUID(), GetParam().ruid);
    EXPECT_EQ(r->GetRUIDV2(), GetParam().ruidV2);
    EXPECT_EQ(g->GetRUIDV2(), GetParam().ruidV2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ruid, ::testing::Values(
    RuidCase{{"P", "Q"}, {"Z"}, "P+Q>Z", "P1+P2+Q1+Q2>Z1"},
    RuidCase{{}, {"Z"}, ">Z", ">Z1"},
    RuidCase{{"P", "Q"}, {}, "P+Q>", "P1+P2+Q1+Q2>"},
    RuidCase{{}, {}, ">", ">"}));

TEST(RuleTemplates, ShapeMatchIsOrderedButLooseMatchIsNot)
{
    auto kb = fixture::base();
    kb->GRules->Add(grule("G1", {"P", "Q"}, {"Z"}));
    auto r = shaped("R1", {"P", "Q"}, {"Z"});
    kb->Rules->Add(r);
    EXPECT_EQ(kb->IndexOfGRule(r.get()), 0);
    EXPECT_EQ(kb->IndexOfRuleByGRule((*kb->GRules)[0]), 0);
    r->Conditions->Exchange(0, 1);
    EXPECT_EQ(kb->IndexOfGRule(r.get()), -1);
    EXPECT_EQ(kb->IndexOfRuleByGRule((*kb->GRules)[0]), -1);
    EXPECT_EQ(kb->GetRulesByGRule((*kb->GRules)[0], ""), "R1=0");
}

TEST(RuleTemplates, RulesWithoutConditionsAreNeverListed)
{
    auto kb = fixture::base();
    auto g = grule("G1", {}, {"Z"});
    kb->GRules->Add(g);
    kb->Rules->Add(shaped("R1", {}, {"Z"}));
    EXPECT_EQ(kb->GetRulesByGRule(g.get(), ""), "");
    EXPECT_EQ(kb->IndexesOfRUG(g.get())->Count(), 0);
    EXPECT_EQ(kb->IndexOfRuleByGRule(g.get()), -1);
}

TEST(RuleTemplates, PackageOfTheRuleTemplateChoosesTheRules)
{
    auto kb = fixture::base();
    kb->GRulePackageList->Add("100=Engine");
    kb->RulePackageList->Add("200=Brakes");
    kb->RulePackageList->Add("300=Engine");
    auto g = grule("G1", {"P"}, {"Z"});
    g->PackageName = "100";
    kb->GRules->Add(g);
    auto inPkg = shaped("R1", {"P"}, {"Z"});
    inPkg->PackageName = "300";
    auto loose = shaped("R2", {"P"}, {"Z"});
    kb->Rules->Add(loose);
    kb->Rules->Add(inPkg);
    EXPECT_EQ(kb->GetRulesByGRule(g.get(), ""), "R1=1");
    EXPECT_EQ(kb->GetRulesByGRule(g.get(), "200"), "");
    auto rug = kb->IndexesOfRUG(g.get());
    ASSERT_EQ(rug->Count(), 1);
    EXPECT_EQ(rug->Strings(0), "[R1] R1");
    EXPECT_EQ(rug->Objects(0), inPkg.get());

    g->PackageName = "999"; // no namesake: the rules without a package
    EXPECT_EQ(kb->GetRulesByGRule(g.get(), ""), "R2=0");
}

TEST(RuleTemplates, Equality)
{
    auto a = grule("G1", {"P", "Q"}, {"Z"});
    auto b = grule("G2", {"Q", "P"}, {"Z", "Y"});
    EXPECT_FALSE(a->isEqual(b.get()));
    EXPECT_TRUE(a->isEqualByConditions(b.get()));
    auto c = grule("G3", {"Q", "P"}, {"Z"});
    EXPECT_TRUE(a->isEqual(c.get()));
    auto t1 = templ("T1", "t", {{"a", ""}, {"b", ""}});
    auto t2 = templ("T2", "u", {{"b", ""}, {"a", ""}});
    auto t3 = templ("T3", "u", {{"b", ""}});
    EXPECT_TRUE(t1->isEqual(t2.get()));
    EXPECT_FALSE(t1->isEqual(t3.get()));
}

TEST(RuleTemplates, ComponentLookups)
{
    auto g = grule("G1", {"P", "Q"}, {"Z"});
    (*g->Conditions)[1]->ID = "T7";
    (*g->Actions)[0]->Name = "Zed";
    EXPECT_EQ(g->IndexOfComponentByName(0, "Q"), 1);
    EXPECT_EQ(g->IndexOfComponentByName(1, "Q"), -1);
    EXPECT_EQ(g->IndexOfComponentByName(2, "Q"), -1);
    EXPECT_EQ(g->IndexOfConditionByID("T7"), 1);
    EXPECT_EQ(g->IndexOfActionByName("Zed"), 0);
    EXPECT_EQ(g->IndexOfConditionByName("Zed"), -1);
}

TEST(RuleTemplates, UsageListsOfATemplate)
{
    auto kb = fixture::base();
    auto t = templ("T1", "P");
    kb->Templates->Add(t);
    kb->Facts->Add(fact("F1", "P", {}, "first"));
    kb->Facts->Add(fact("F2", "X"));
    kb->Rules->Add(shaped("R1", {"P", "P"}, {"P"}));
    kb->Rules->Add(shaped("R2", {"X"}, {"Y"}));
    kb->GRules->Add(grule("G1", {"X"}, {"Y"}));
    kb->GRules->Add(grule("G2", {"P"}, {"P"}));
    EXPECT_EQ(kb->IndexesOfFUT(t.get())->Text(), "[F1] first\r\n");
    EXPECT_EQ(kb->IndexesOfRUT(t.get())->Text(), "[R1] R1\r\n");
    EXPECT_EQ(kb->IndexesOfGUT(t.get())->Text(), "[G2] [C1] G2\r\n[G2] [A1] G2\r\n");
    EXPECT_EQ(kb->IndexOfGRuleByTemplateShortName("P"), 1);
    EXPECT_EQ(kb->IndexOfGRuleByTemplateShortName("Y"), -1);
}

TEST(RuleTemplates, ComponentIdentifiersAreFilledOnce)
{
    auto kb = fixture::base();
    kb->Templates->Add(templ("T004", "P"));
    auto g = grule("G1", {"P", "Q"}, {});
    (*g->Conditions)[1]->ID = "";
    kb->GRules->Add(g);
    kb->UpdateIDforGRules();
    EXPECT_EQ((*g->Conditions)[0]->ID, "T004");
    EXPECT_EQ((*g->Conditions)[1]->ID, "T005");
    (*g->Conditions)[0]->ID = "T100";
    kb->UpdateIDforGRules();
    EXPECT_EQ((*g->Conditions)[0]->ID, "T100");
}

TEST(Hashes, FactHashIsSlotHashesJoined)
{
    // By hand: H("a/>/1") = 219, H("b//") = 98.
    auto f = fact("F1", "x", {{"a", "1", "", ">"}, {"b", "", "", ""}});
    EXPECT_EQ(f->GetHash(), "219_98");
    EXPECT_EQ(f->Hash, "219_98");
    auto g = fact("F2", "other-template", {{"a", "1", "", ">"}, {"b", "", "", ""}}, "another name");
    EXPECT_EQ(g->GetHash(), "219_98") << "names and templates do not enter the hash";
    EXPECT_EQ(fact("F3", "x")->GetHash(), "");
}

TEST(Hashes, RuleNameHashInModeZero)
{
    auto r = fixture::rule("R1", "a");
    EXPECT_EQ(r->GetHash(0), "97");
    r->ShortName = "ab";
    EXPECT_EQ(r->GetHash(0), "217");
    r->ShortName = "abc";
    EXPECT_EQ(r->GetHash(0), "218");
    EXPECT_EQ(r->GetHash(1), "0");
}

TEST(Hashes, RuleHashIgnoresNamesAndConditionOperatorsInModeOne)
{
    auto a = shaped("R1", {"P"}, {"Z"});
    auto b = shaped("R2", {"P"}, {"Z"});
    b->ShortName = "other";
    (*b->Conditions)[0]->Operator = "or";
    EXPECT_EQ(a->GetHash(1), b->GetHash(1));
    EXPECT_NE(a->GetHash(0), b->GetHash(0));
    (*b->Actions)[0]->Operator = "rem";
    EXPECT_NE(a->GetHash(1), b->GetHash(1));

    auto kb = fixture::base();
    kb->Rules->Add(a);
    a->Hash = "stale";
    kb->GetHashForRules();
    auto candidate = shaped("R9", {"P"}, {"Z"});
    EXPECT_EQ(kb->IndexOfRuleByHash(candidate->GetHash(1)), 0);
}

TEST(Hashes, AtomCounts)
{
    auto r = shaped("R1", {"P", "Q"}, {"Z"});
    EXPECT_EQ(r->GetAtomsCnt("ca"), 3);
    EXPECT_EQ(r->GetAtomsCnt("c"), 2);
    EXPECT_EQ(r->GetAtomsCnt("xyz"), 0);
    auto g = grule("G1", {"P"}, {"Z", "Y"});
    EXPECT_EQ(g->GetAtomsCnt("a"), 2);
}

} // namespace
