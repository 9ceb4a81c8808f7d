#include "LoomFixtures.h"
#include "visual/LoomLayout.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

void place(TLineList& p, const QString& key, int x, int y, int w, int h)
{
    LoomParams::SetPosition(p, key, QPoint(x, y));
    LoomParams::SetSize(p, QSize(w, h));
}

TEST(LoomLayout, AScaleRowIsCentredUnderTheScale)
{
    auto s = fixture::temperatureScale();
    place(*s->DrawParams, "S001", 40, 40, 100, 50);
    place(*s->Term(0)->DrawParams, "S001", 15, 100, 60, 30);
    place(*s->Term(1)->DrawParams, "S001", 80, 100, 60, 30);
    place(*s->Term(2)->DrawParams, "S001", 145, 100, 60, 40);
    ASSERT_EQ(Loom::OrderV2(*s), 0);
    // Row 15 .. 205: half 95; the scale's half is 50.
    EXPECT_EQ(LoomParams::Position(*s->DrawParams, "S001"), QPoint(50, 5));
    EXPECT_EQ(LoomParams::Position(*s->Term(0)->DrawParams, "S001"), QPoint(5, 85));
    EXPECT_EQ(LoomParams::Position(*s->Term(1)->DrawParams, "S001"), QPoint(70, 85));
    EXPECT_EQ(LoomParams::Position(*s->Term(2)->DrawParams, "S001"), QPoint(135, 85));
}

TEST(LoomLayout, AWideElementCentresItsRow)
{
    auto b = fixture::loomBase();
    place(*b.patient->DrawParams, "T001", 15, 15, 301, 80);
    place(*b.temperature->DrawParams, "T001", 15, 130, 100, 90);
    ASSERT_EQ(Loom::OrderV2(*b.patient, b.kb.get()), 0);
    // M = round(301 / 2) = 151.
    EXPECT_EQ(LoomParams::Position(*b.patient->DrawParams, "T001"), QPoint(5, 5));
    EXPECT_EQ(LoomParams::Position(*b.temperature->DrawParams, "T001"), QPoint(106, 115));
}

TEST(LoomLayout, NothingChangesWithoutRelatedItems)
{
    auto t = fixture::templ("T9", "plain", {{"a", "1", "Number"}});
    place(*t->DrawParams, "T9", 33, 44, 10, 10);
    const QString before = t->DrawParams->Text();
    EXPECT_EQ(Loom::OrderV2(*t, nullptr), 0);
    EXPECT_EQ(t->DrawParams->Text(), before);
}

TEST(LoomLayout, AnUnplacedItemLeavesEverythingAsItWas)
{
    using namespace fixture;
    auto r = rule("R1", "R", {condition(fact("C1", "a", {{"x", "1"}}))}, {action(fact("A1", "a", {{"x", "1"}}))});
    place(*r->DrawParams, "R1", 1, 2, 100, 30);
    place(*(*r->Conditions)[0]->Fact->DrawParams, "R1", 3, 4, 100, 30);
    const QString before = r->DrawParams->Text();
    EXPECT_EQ(Loom::OrderV3(*r, nullptr, 0), -1);
    EXPECT_EQ(r->DrawParams->Text(), before);
}

TEST(LoomLayout, RuleRowsNeedAnItemOnEachSide)
{
    using namespace fixture;
    auto r = rule("R1", "R", {condition(fact("C1", "a", {{"x", "1"}}))}, {});
    place(*r->DrawParams, "R1", 1, 2, 100, 30);
    EXPECT_EQ(Loom::OrderV2(*r, nullptr, 0), 0);
    EXPECT_EQ(LoomParams::Position(*r->DrawParams, "R1"), QPoint(1, 2));
}

TEST(LoomLayout, OrderV2OfARuleTakesIncompleteFactsToo)
{
    using namespace fixture;
    auto r = rule("R1", "R", {condition(fact("C1", "a", {{"x", "1"}})), condition(fact("C2", "a", {{"x", ""}}))},
                  {action(fact("A1", "a", {{"x", "1"}}))});
    place(*r->DrawParams, "R1", 0, 0, 100, 30);
    place(*(*r->Conditions)[0]->Fact->DrawParams, "R1", 0, 0, 100, 40);
    place(*(*r->Conditions)[1]->Fact->DrawParams, "R1", 105, 0, 100, 20);
    place(*(*r->Actions)[0]->Fact->DrawParams, "R1", 0, 0, 100, 30);
    ASSERT_EQ(Loom::OrderV2(*r, nullptr, 0), 0);
    EXPECT_EQ(LoomParams::Position(*(*r->Conditions)[1]->Fact->DrawParams, "R1"), QPoint(110, 25));
    EXPECT_EQ(LoomParams::Position(*r->DrawParams, "R1"), QPoint(58, 80));
    EXPECT_EQ(LoomParams::Position(*(*r->Actions)[0]->Fact->DrawParams, "R1"), QPoint(58, 145));
}

} // namespace
