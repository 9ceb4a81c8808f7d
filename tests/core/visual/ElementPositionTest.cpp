// The part of a drawn rule or rule-template diagram under a point.
#include "FakeMeasure.h"
#include "PresentationFixtures.h"
#include "visual/ElementPosition.h"
#include "visual/LoomDrawer.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

class ElementPosition : public ::testing::Test {
protected:
    FakeMeasure measure;
    TLoomDiagram diagram;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    TLoomDrawer drawer{diagram, measure, kb.get()};

    QRect boxOf(const TObject* element) const
    {
        const int i = diagram.IndexOfBox(element);
        return i < 0 ? QRect() : diagram.Boxes[static_cast<size_t>(i)].Rect();
    }
};

TEST_F(ElementPosition, EveryConditionAndActionIsFoundInsideItsDrawnBox)
{
    TRule& r = *(*kb->Rules)[0];
    ASSERT_EQ(drawer.DrawSelected(&r), 0);
    std::vector<std::pair<TObject*, const TFact*>> parts;
    for (const auto& c : *r.Conditions)
        parts.emplace_back(c.get(), c->Fact.get());
    for (const auto& a : *r.Actions)
        parts.emplace_back(a.get(), a->Fact.get());
    for (const auto& [part, f] : parts) {
        const QRect box = boxOf(f);
        ASSERT_TRUE(box.isValid());
        EXPECT_EQ(GetElementByPosition(r, box.center().x(), box.center().y()), part);
        // Both edges of the box its drawing parameters give belong to it: x <= X <= x + w.
        const QRect params = LoomParams::Box(*f->DrawParams, r.ID);
        EXPECT_EQ(params.topLeft(), box.topLeft());
        EXPECT_EQ(GetElementByPosition(r, params.x(), params.y()), part);
        EXPECT_EQ(GetElementByPosition(r, params.x() + params.width(), params.y() + params.height()), part);
        EXPECT_EQ(GetElementByPosition(r, params.x() + params.width() + 1, params.y()), &r);
    }
    const QRect own = boxOf(&r);
    EXPECT_EQ(GetElementByPosition(r, own.center().x(), own.center().y()), &r) << "the rule's own box";
    EXPECT_EQ(GetElementByPosition(r, -50, -50), &r);
}

TEST_F(ElementPosition, ComponentsOfARuleTemplate)
{
    TGRule& g = *(*kb->GRules)[0];
    ASSERT_EQ(drawer.DrawSelected(&g), 0);
    for (const auto* list : {g.Conditions.get(), g.Actions.get()})
        for (const auto& t : *list) {
            const QRect box = boxOf(t.get());
            ASSERT_TRUE(box.isValid());
            EXPECT_EQ(GetElementByPosition(g, box.center().x(), box.center().y()), t.get());
        }
    EXPECT_EQ(GetElementByPosition(g, 10000, 10000), &g);
}

TEST_F(ElementPosition, AnUnreadableBoxEndsTheLookupWithoutResult)
{
    TRule& r = *(*kb->Rules)[0];
    ASSERT_EQ(drawer.DrawSelected(&r), 0);
    TFact& second = *r.Conditions->Items(1)->Fact;
    const QRect first = boxOf(r.Conditions->Items(0)->Fact.get());
    second.DrawParams->SetValue(QStringLiteral("w"), QStringLiteral("wide"));
    EXPECT_EQ(GetElementByPosition(r, first.center().x(), first.center().y()), r.Conditions->Items(0))
        << "the first box is read before the broken one";
    EXPECT_EQ(GetElementByPosition(r, -50, -50), nullptr);

    TRule& undrawn = *(*kb->Rules)[1];
    EXPECT_EQ(GetElementByPosition(undrawn, 0, 0), nullptr) << "its action was never drawn";
    auto empty = fixture::rule("R9", "empty");
    EXPECT_EQ(GetElementByPosition(*empty, 0, 0), empty.get());
}

} // namespace
