// What the element detail window shows for each kind of element, and which element the
// "Detail" command of a drawing surface and the window's Edit find.
#include "FakeMeasure.h"
#include "ModelBuilders.h"
#include "PresentationFixtures.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "visual/ElementDetail.h"
#include "visual/LoomDrawer.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

// Car (a template) used as an action component by one rule template and as a condition
// component by another; a rule with one condition and two actions; a fact of Car.
class ElementDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kb = fixture::base();
        kb->Templates->Add(fixture::templ("T001", "Car", {{"colour", "red;blue", "String"}, {"age", "", "Number"}}));
        kb->Templates->Add(fixture::templ("T002", "Owner", {{"name", "", "String"}}));
        kb->GRules->Add(fixture::grule("G001", {fixture::templ("T002", "Owner")}, {fixture::templ("T001", "Car")}));
        kb->GRules->Add(fixture::grule("G002", {fixture::templ("T001", "Car")}, {fixture::templ("T002", "Owner")}));
        kb->Facts->Add(fixture::fact("F001", "Car", {{"colour", "red"}, {"age", "3"}}));
        auto r = fixture::rule("R001", "Sell", {fixture::condition(fixture::fact("F010", "Owner", {{"name", "Ann"}}))},
                               {fixture::action(fixture::fact("F011", "Car", {{"colour", "blue"}})),
                                fixture::action(fixture::fact("F012", "Owner", {{"name", "Bob"}}), "rem")});
        r->Salience = "5";
        kb->Rules->Add(r);
    }
    std::shared_ptr<TObject> templ(int i) { return kb->Templates->Shared(i); }

    std::unique_ptr<TKnowledgeBase> kb;
};

TEST_F(ElementDetailTest, EachKindShowsItsOwnPages)
{
    struct Case {
        std::shared_ptr<TObject> element;
        const char* caption;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {kb->Templates->Items(0)->Slots->Shared(0), "Slot detail: colour", {TElementDetail::General}},
        {kb->Rules->Shared(0), "Rule detail: R001",
         {TElementDetail::General, TElementDetail::Conditions, TElementDetail::Operations}},
        {kb->Facts->Shared(0), "Fact detail: F001", {TElementDetail::General, TElementDetail::Properties}},
        {templ(0), "Template detail: T001",
         {TElementDetail::General, TElementDetail::Properties, TElementDetail::Relations, TElementDetail::Facts}},
        {kb->GRules->Shared(0), "Generalized rule detail: G001",
         {TElementDetail::General, TElementDetail::Conditions, TElementDetail::ActionTemplates, TElementDetail::Rules}},
        {nullptr, "Detail", {}},
    };
    for (const Case& c : cases) {
        const TElementDetail d(kb.get(), c.element);
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.Pages(), c.pages) << c.caption;
    }
}

TEST_F(ElementDetailTest, FieldsFollowTheKind)
{
    const auto slot = TElementDetail(kb.get(), kb->Templates->Items(0)->Slots->Shared(0)).Fields();
    EXPECT_TRUE(slot.ShowDataType && slot.ShowValue);
    EXPECT_FALSE(slot.ShowSalience);
    EXPECT_EQ(slot.Value, "red;blue");
    const auto rule = TElementDetail(kb.get(), kb->Rules->Shared(0)).Fields();
    EXPECT_TRUE(rule.ShowSalience);
    EXPECT_FALSE(rule.ShowValue);
    EXPECT_EQ(rule.Salience, "5");
    EXPECT_EQ(rule.ID, "R001");
}

TEST_F(ElementDetailTest, ATemplateListsItsRelationsWithTheirRoles)
{
    const TElementDetail d(kb.get(), templ(0));
    const auto relations = d.Rows(TElementDetail::Relations);
    ASSERT_EQ(relations.size(), 2u);
    // the role by the rule template each row keeps
    for (const auto& row : relations) {
        const bool asAction = row.Object.get() == kb->GRules->Items(0);
        EXPECT_TRUE(asAction || row.Object.get() == kb->GRules->Items(1));
        EXPECT_EQ(row.Cells.value(1), asAction ? "Action" : "Condition") << row.Cells.join(" | ").toStdString();
    }
    EXPECT_NE(relations[0].Object, relations[1].Object);
    const auto facts = d.Rows(TElementDetail::Facts);
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].Object.get(), kb->Facts->Items(0));
    const auto slots = d.Rows(TElementDetail::Properties);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1].Cells, (QStringList{"age", "Number", ""}));
}

TEST_F(ElementDetailTest, ARuleListsItsConditionsAndEachAction)
{
    const TElementDetail d(kb.get(), kb->Rules->Shared(0));
    const auto actions = d.Rows(TElementDetail::Operations);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].Cells, (QStringList{"add", "Car"}));
    EXPECT_EQ(actions[1].Cells, (QStringList{"rem", "Owner"}));
    EXPECT_EQ(d.Rows(TElementDetail::Conditions).size(), 1u);
    EXPECT_TRUE(d.Rows(TElementDetail::Relations).empty());

    const TElementDetail g(kb.get(), kb->GRules->Shared(0));
    EXPECT_EQ(g.Rows(TElementDetail::ActionTemplates)[0].Cells, QStringList{"Car"});
}

TEST_F(ElementDetailTest, EditFindsTheShownElementInTheBase)
{
    // a copy with the ID, as a surface's Detail shows it
    std::shared_ptr<TTemplate> copy;
    kb->CopyTemplate(1, kb->Templates->Items(1), copy);
    EXPECT_EQ(TElementDetail::EditTarget(*kb, copy.get()), kb->Templates->Items(1));
    // a fact of a rule's action: its rule
    std::shared_ptr<TFact> part;
    kb->CopyFact(1, kb->Rules->Items(0)->Actions->Items(1)->Fact.get(), part);
    EXPECT_EQ(TElementDetail::EditTarget(*kb, part.get()), kb->Rules->Items(0));
    // gone from the base: nothing
    auto stray = fixture::templ("T099", "Gone");
    EXPECT_EQ(TElementDetail::EditTarget(*kb, stray.get()), nullptr);
    EXPECT_EQ(TElementDetail::EditTarget(*kb, nullptr), nullptr);
}

TEST(ElementDetailSurface, DetailOfADrawnRuleShowsACopyOfThePartUnderThePoint)
{
    FakeMeasure measure;
    TLoomDiagram diagram;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    TLoomDrawer drawer{diagram, measure, kb.get()};
    TRule& r = *(*kb->Rules)[0];
    ASSERT_EQ(drawer.DrawSelected(&r), 0);
    const TFact& first = *r.Conditions->Items(0)->Fact;
    const QRect box = LoomParams::Box(*first.DrawParams, r.ID);
    const auto shown = TElementDetail::ForSurface(*kb, r, box.center().x(), box.center().y());
    ASSERT_TRUE(shown);
    const auto* fact = As<TFact>(shown.get());
    ASSERT_TRUE(fact);
    EXPECT_NE(fact, &first) << "a copy";
    EXPECT_EQ(fact->ID, first.ID);
    const auto whole = TElementDetail::ForSurface(*kb, r, -100, -100);
    ASSERT_TRUE(As<TRule>(whole.get()));
    EXPECT_EQ(As<TRule>(whole.get())->ID, r.ID);
}

} // namespace
