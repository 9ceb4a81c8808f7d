// The Tiny Loom editor's object inspector: listing a group's children, an element's rows,
// and opening and closing rows of the objects they stand for.
#include "ModelBuilders.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "visual/TinyLoom.h"

#include <gtest/gtest.h>

namespace {

using namespace TinyLoom;

class TinyLoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kb = fixture::base();
        kb->Templates->Add(fixture::templ("T001", "Car", {{"colour", "red;blue", "String"}, {"age", "", "Number"}}));
        kb->Facts->Add(fixture::fact("F001", "Car", {{"colour", "red"}, {"age", "3"}}));
        kb->Facts->Add(fixture::fact("F002", "Car", {{"colour", "blue"}, {"age", "9"}}));
        kb->Rules->Add(fixture::rule("R001", "Sell", {fixture::condition(fixture::fact("F010", "Car", {{"age", "9"}}))},
                                     {fixture::action(fixture::fact("F011", "Car", {{"colour", "red"}}))}));
    }
    QStringList captions() const
    {
        QStringList out;
        for (const TRow& r : inspector.Rows())
            out << r.Caption;
        return out;
    }
    std::unique_ptr<TKnowledgeBase> kb;
    TInspector inspector;
};

TEST_F(TinyLoomTest, ChildrenAreNumberedWithinTheirGroup)
{
    inspector.ListChildren(KindWord(1, 0),
                           {{"[F001] Car", kb->Facts->Shared(0)}, {"[F002] Car", kb->Facts->Shared(1)}});
    inspector.ListChildren(KindWord(2, 1), {{"S", nullptr}});
    EXPECT_EQ(captions(), (QStringList{"fact (1) :", "fact (2) :", "scale (1) :"}));
    EXPECT_EQ(inspector.Rows()[1].Value, "[F002] Car");
    EXPECT_EQ(inspector.Rows()[1].Image, Collapsed);
    struct Case {
        int group, baseKind;
        const char* word;
    };
    const Case cases[] = {{0, 0, "template"}, {2, 0, "g-rule"}, {3, 0, "rule"}, {4, 0, "scale"},
                          {2, 1, "scale"},    {3, 1, ""},       {5, 0, ""},     {-1, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(KindWord(c.group, c.baseKind), c.word) << c.group << " " << c.baseKind;
}

TEST_F(TinyLoomTest, AFactRowOpensItsRowsOneLevelDeeperAndClosesExactlyThem)
{
    inspector.ListChildren("fact", {{"[F001] Car", kb->Facts->Shared(0)}, {"[F002] Car", kb->Facts->Shared(1)}});
    const int added = inspector.Click(0, nullptr, kb.get());
    ASSERT_GT(added, 2);
    ASSERT_EQ(static_cast<int>(inspector.Rows().size()), 2 + added);
    EXPECT_EQ(inspector.Rows()[0].Image, Expanded);
    EXPECT_EQ(inspector.Rows()[1].Caption.trimmed(), "Name");
    EXPECT_EQ(inspector.Rows()[2].Caption.trimmed(), "Description");
    EXPECT_EQ(Depth(inspector.Rows()[1].Caption), 1) << "one blank more than the fact row";
    for (int i = 1; i <= added; ++i)
        EXPECT_GE(Depth(inspector.Rows()[static_cast<size_t>(i)].Caption), 1) << i;
    EXPECT_EQ(inspector.Rows().back().Caption, "fact (2) :");

    // open a deeper row (a slot) under the fact, then close the fact: all of them go
    int slotRow = -1;
    for (int i = 1; i <= added && slotRow < 0; ++i)
        if (inspector.Rows()[static_cast<size_t>(i)].Image == Collapsed)
            slotRow = i;
    ASSERT_GT(slotRow, 0) << "a fact lists its slots as rows that open";
    const int deeper = inspector.Click(slotRow, nullptr, kb.get());
    EXPECT_GT(deeper, 0);
    EXPECT_EQ(Depth(inspector.Rows()[static_cast<size_t>(slotRow + 1)].Caption),
              Depth(inspector.Rows()[static_cast<size_t>(slotRow)].Caption) + 1);
    EXPECT_EQ(inspector.Click(0, nullptr, kb.get()), -(added + deeper));
    EXPECT_EQ(captions(), (QStringList{"fact (1) :", "fact (2) :"}));
    EXPECT_EQ(inspector.Rows()[0].Image, Collapsed);
}

TEST_F(TinyLoomTest, RowsWithoutPictureOrObjectOnlyChangeTheirPicture)
{
    inspector.ListChildren("template", {{"folder", nullptr}});
    EXPECT_EQ(inspector.Click(0, nullptr, kb.get()), 0);
    EXPECT_EQ(inspector.Rows()[0].Image, Expanded);
    EXPECT_EQ(inspector.Click(0, nullptr, kb.get()), 0);
    EXPECT_EQ(inspector.Rows()[0].Image, Collapsed);
    EXPECT_EQ(inspector.Click(5, nullptr, kb.get()), 0);
}

TEST_F(TinyLoomTest, AnElementListsItsRowsWithAPlainIDRow)
{
    inspector.ListChildren("rule", {{"x", nullptr}});
    inspector.ListElement(kb->Rules->Shared(0), kb.get());
    ASSERT_FALSE(inspector.Rows().empty());
    EXPECT_NE(captions().first(), "rule (1) :") << "emptied first";
    EXPECT_EQ(inspector.Rows()[0].Caption.trimmed(), "ID");
    EXPECT_EQ(inspector.Rows()[0].Image, NoImage);
    EXPECT_EQ(inspector.Click(0, kb->Rules->Items(0), kb.get()), 0);
}

} // namespace
