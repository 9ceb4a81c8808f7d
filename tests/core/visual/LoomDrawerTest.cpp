#include "FakeMeasure.h"
#include "LoomFixtures.h"
#include "visual/LoomDrawer.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

QPoint at(const TFact* f, const QString& key)
{
    return LoomParams::Position(*f->DrawParams, key);
}

QPoint at(const TLineList& p, const QString& key)
{
    return LoomParams::Position(p, key);
}

// Fact boxes of 174 x 36 (text size) and a rule box of 170 x 34 with the fake measurer.
std::shared_ptr<TRule> smallRule()
{
    using namespace fixture;
    return rule("R1", "R",
                {condition(fact("C1", "a", {{"x", "1"}})), condition(fact("C2", "a", {{"x", "  "}})),
                 condition(fact("C3", "a", {{"x", "1"}}))},
                {action(fact("A1", "a", {{"x", "1"}}))});
}

class LoomDrawerTest : public ::testing::Test {
protected:
    FakeMeasure measure;
    TLoomDiagram diagram;
    fixture::LoomBase b = fixture::loomBase();
    TLoomDrawer drawer{diagram, measure, b.kb.get()};
};

TEST_F(LoomDrawerTest, ANewRuleDiagramIsLaidOut)
{
    auto r = smallRule();
    ASSERT_EQ(drawer.DrawSelected(r.get()), 0);
    TFact* c1 = (*r->Conditions)[0]->Fact.get();
    TFact* c2 = (*r->Conditions)[1]->Fact.get();
    TFact* c3 = (*r->Conditions)[2]->Fact.get();
    TFact* a1 = (*r->Actions)[0]->Fact.get();
    // Drawn at (15, 15), (194, 15), rule (15, 86), action (15, 155); then ordered.
    EXPECT_EQ(at(c1, "R1"), QPoint(5, 5));
    EXPECT_EQ(at(c3, "R1"), QPoint(184, 5));
    EXPECT_EQ(at(*r->DrawParams, "R1"), QPoint(97, 76));
    EXPECT_EQ(at(a1, "R1"), QPoint(95, 145));
    EXPECT_TRUE(c2->DrawParams->IsEmpty()) << "an incomplete fact is not drawn";

    ASSERT_EQ(diagram.Boxes.size(), 4u);
    EXPECT_EQ(diagram.Boxes[0].Element, c1);
    EXPECT_EQ(diagram.Boxes[2].Element, r.get());
    for (const TLoomBox& box : diagram.Boxes)
        EXPECT_EQ(box.Pos, at(*box.Params, "R1"));

    ASSERT_EQ(diagram.Canvas.Arrows.size(), 3u);
    EXPECT_EQ(diagram.Canvas.Arrows[0].Start, QPoint(115, 41));
    EXPECT_EQ(diagram.Canvas.Arrows[0].End, QPoint(160, 76));
    const TLoomArrow& toAction = diagram.Canvas.Arrows[2];
    EXPECT_EQ(toAction.Start, QPoint(182, 110));
    EXPECT_EQ(toAction.End, QPoint(182, 145));
    EXPECT_TRUE(toAction.HasLabel);
    EXPECT_EQ(toAction.LabelCentre, QPoint(182, 122));
    EXPECT_EQ(toAction.LabelText, "+");
}

TEST_F(LoomDrawerTest, DrawingAgainKeepsPositionsAndLeavesNoDuplicates)
{
    auto r = smallRule();
    drawer.DrawSelected(r.get());
    drawer.MoveBox(0, QPoint(300, 200));
    const QString before = r->DrawParams->Text() + (*r->Conditions)[0]->Fact->DrawParams->Text();
    drawer.DrawSelected(r.get());
    EXPECT_EQ(r->DrawParams->Text() + (*r->Conditions)[0]->Fact->DrawParams->Text(), before);
    EXPECT_EQ(diagram.Boxes[0].Pos, QPoint(300, 200));
    EXPECT_EQ(r->DrawParams->Count(), 4);
}

TEST_F(LoomDrawerTest, MovingABoxWritesItsPositionAndRedrawsTheArrows)
{
    auto r = smallRule();
    drawer.DrawSelected(r.get());
    ASSERT_EQ(drawer.MoveBox(0, QPoint(300, 200)), 0);
    EXPECT_EQ(at((*r->Conditions)[0]->Fact.get(), "R1"), QPoint(300, 200));
    EXPECT_EQ(diagram.Boxes[0].Pos, QPoint(300, 200));
    ASSERT_EQ(diagram.Canvas.Arrows.size(), 3u);
    // The condition now lies below the rule: its arrow leaves from its top edge.
    EXPECT_EQ(diagram.Canvas.Arrows[0].Start.y(), 200);
    EXPECT_EQ(drawer.MoveBox(9, QPoint(0, 0)), -1);
}

TEST_F(LoomDrawerTest, OrderingTakesTheRowsAsTheyStand)
{
    auto r = smallRule();
    drawer.DrawSelected(r.get());
    drawer.MoveBox(0, QPoint(300, 200));
    ASSERT_EQ(drawer.OrderSelected(), 0);
    // Condition row now spans 300 .. 184 + 174: half 29; rule 85 and action 87 are wider.
    EXPECT_EQ(at((*r->Conditions)[0]->Fact.get(), "R1"), QPoint(63, 5));
    EXPECT_EQ(at((*r->Conditions)[2]->Fact.get(), "R1"), QPoint(242, 5));
    EXPECT_EQ(at(*r->DrawParams, "R1"), QPoint(7, 76));
    EXPECT_EQ(at((*r->Actions)[0]->Fact.get(), "R1"), QPoint(5, 145));
    EXPECT_EQ(diagram.Boxes[0].Pos, QPoint(300, 200)) << "m = 0 leaves the boxes to the redraw";
}

TEST_F(LoomDrawerTest, ARuleWithoutCompleteConditionsHasNoArrowsAndNoLayout)
{
    using namespace fixture;
    auto r = rule("R2", "R", {condition(fact("C1", "a", {{"x", ""}}))}, {action(fact("A1", "a", {{"x", "1"}}))});
    drawer.DrawSelected(r.get());
    EXPECT_TRUE(diagram.Canvas.Arrows.empty());
    ASSERT_EQ(diagram.Boxes.size(), 2u);
    EXPECT_EQ(at(*r->DrawParams, "R2"), QPoint(15, 50));
    EXPECT_EQ(at((*r->Actions)[0]->Fact.get(), "R2"), QPoint(15, 119));
}

TEST_F(LoomDrawerTest, ATemplateDrawsItsScalesInARowBelowIt)
{
    ASSERT_EQ(drawer.DrawSelected(b.patient), 0);
    ASSERT_EQ(diagram.Boxes.size(), 2u);
    EXPECT_EQ(diagram.Key, "T001");
    EXPECT_EQ(at(*b.patient->DrawParams, "T001"), QPoint(15, 15));
    EXPECT_EQ(diagram.Boxes[0].Size, QSize(262, 82));
    EXPECT_EQ(diagram.Boxes[1].Element, b.temperature);
    EXPECT_EQ(at(*b.temperature->DrawParams, "T001"), QPoint(15, 15 + 82 + 35));
    ASSERT_EQ(diagram.Canvas.Arrows.size(), 1u);
    EXPECT_EQ(diagram.Canvas.Arrows[0].Style, Qt::DotLine);
    EXPECT_EQ(b.patient->Slot(2)->DataType, "String");
}

TEST_F(LoomDrawerTest, AScaleInTwoDiagramsKeepsTwoPositionsAndOneSize)
{
    drawer.DrawSelected(b.patient);
    drawer.DrawSelected(b.temperature);
    const TLineList& p = *b.temperature->DrawParams;
    EXPECT_EQ(p.Count(), 6);
    EXPECT_EQ(at(p, "T001"), QPoint(15, 132));
    EXPECT_EQ(at(p, "S001"), QPoint(15, 15));
}

TEST_F(LoomDrawerTest, AScaleDrawsItsTermsEachAfterThePrevious)
{
    drawer.DrawSelected(b.temperature);
    ASSERT_EQ(diagram.Boxes.size(), 4u);
    EXPECT_EQ(at(*b.temperature->Term(0)->DrawParams, "S001"), QPoint(15, 141));
    EXPECT_EQ(at(*b.temperature->Term(1)->DrawParams, "S001"), QPoint(128, 141));
    EXPECT_EQ(at(*b.temperature->Term(2)->DrawParams, "S001"), QPoint(311, 141));
    EXPECT_EQ(diagram.Canvas.Arrows.size(), 3u);
}

TEST_F(LoomDrawerTest, AFactDrawsTheTermsItsFuzzyValuesName)
{
    drawer.DrawSelected(b.fact);
    ASSERT_EQ(diagram.Boxes.size(), 2u);
    EXPECT_EQ(diagram.Boxes[1].Element, b.temperature->Term(2));
    EXPECT_EQ(at(*b.temperature->Term(2)->DrawParams, "F001"), QPoint(15, 15 + 57 + 35));
    EXPECT_EQ(diagram.Canvas.Arrows.size(), 1u);
    EXPECT_EQ(diagram.Boxes[0].Frame.Style, Qt::SolidLine);
}

TEST_F(LoomDrawerTest, ATermHasItsBoxAlone)
{
    drawer.DrawSelected(b.temperature->Term(0));
    EXPECT_EQ(diagram.Boxes.size(), 1u);
    EXPECT_EQ(at(*b.temperature->Term(0)->DrawParams, "V001"), QPoint(15, 15));
    EXPECT_TRUE(diagram.Canvas.Arrows.empty());
}

TEST_F(LoomDrawerTest, ARuleTemplateIsLaidOutWithBottomsAligned)
{
    drawer.DrawSelected(b.grule);
    ASSERT_EQ(diagram.Boxes.size(), 4u);
    const auto bottom = [&](size_t i) { return diagram.Boxes[i].Pos.y() + LoomParams::Read(*diagram.Boxes[i].Params, "h"); };
    EXPECT_EQ(bottom(0), bottom(1));
    EXPECT_EQ(diagram.Boxes[1].Pos.x(), diagram.Boxes[0].Rect().right() + 1 + 5);
    EXPECT_EQ(diagram.Boxes[2].Pos.y(), bottom(0) - 5 + 40);
    EXPECT_GT(diagram.Boxes[3].Pos.y(), diagram.Boxes[2].Rect().bottom());
    EXPECT_EQ(diagram.Canvas.Arrows.size(), 3u);
    for (const TLoomBox& box : diagram.Boxes)
        EXPECT_EQ(box.Pos, at(*box.Params, "G001"));
}

TEST_F(LoomDrawerTest, ABrokenPositionAbandonsTheDrawingButStillRemovesDuplicates)
{
    b.patient->DrawParams->SetText("xT001=abc\r\nyT001=1\r\nw=5\r\nw=6");
    EXPECT_EQ(drawer.DrawSelected(b.patient), -1);
    EXPECT_TRUE(diagram.Boxes.empty());
    EXPECT_EQ(b.patient->DrawParams->Text(), "xT001=abc\r\nyT001=1\r\nw=5\r\n");
}

TEST_F(LoomDrawerTest, SomethingWithoutADiagramIsNotDrawn)
{
    TSlot slot;
    EXPECT_EQ(drawer.DrawSelected(&slot), -2);
    EXPECT_EQ(drawer.DrawSelected(nullptr), -2);
}

} // namespace
