// Property rows inserted into the inspector list: positions, emptying, pictures and what an
// expandable row keeps.
#include "../GuiApp.h"
#include "PresentationFixtures.h"
#include "gui/presentation/PropertyList.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Turns each top-level row into "column0=column1", so a whole list can be compared with one
// QStringList. Leading spaces in column 0 are kept, and they show the level: one space for the
// element's own rows, two for rows one level deeper.
QStringList captions(const QTreeWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(0) + QLatin1Char('=') + list.topLevelItem(i)->text(1);
    return out;
}

// PreparePropertyList runs before every test on a fresh list, and each test gets its own clinic
// base.
class PropertyListTest : public ::testing::Test {
protected:
    QApplication& application = app();
    QTreeWidget list;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    void SetUp() override { PreparePropertyList(&list); }
};

// Position -1 is clamped to 0, and the call returns that position. Fact F001 gives five rows: ID,
// Name, Description and one row per slot.
TEST_F(PropertyListTest, RowsGoBelowThePositionAndAFactsIdAtItInItsOwnView)
{
    const auto ann = kb->Facts->Shared(0);
    ASSERT_EQ(AddToListView(&list, ann, -1, 1, 0, 0, ann.get()), 0);
    EXPECT_EQ(captions(list).first(), " ID=F001") << "at the position itself (0 after clamping)";
    ASSERT_EQ(list.topLevelItemCount(), 5);

    // The slot row at 3 ("  age") is expanded: the slot's rows go below it, one level deeper.
    QTreeWidgetItem* age = list.topLevelItem(3);
    ASSERT_TRUE(PropertyList::IsExpandable(age));
    const auto slot = std::dynamic_pointer_cast<TSlot>(PropertyList::ObjectOf(age));
    ASSERT_EQ(slot.get(), ann->Slot(0));
    // Expanding the "  age" row at 3 inserts four rows (Value, Constraint, DataType, Description)
    // right after it. The return value is -4, and "  temperature" moves from row 4 to row 8, so
    // the list grows from 5 to 9 rows.
    EXPECT_EQ(AddToListView(&list, slot, kb.get(), 3, 0, 0, 1, ann.get()), -4) << "minus the rows added";
    EXPECT_EQ(captions(list), (QStringList{" ID=F001", " Name=Patient", " Description=  ", "  age=7", "  Value=7",
                                           "  Constraint==", "  DataType=", "  Description=", "  temperature=high"}));
    // Expandable rows carry a picture and plain rows do not, so the icon also marks which rows can
    // open.
    EXPECT_FALSE(age->icon(0).isNull());
    EXPECT_TRUE(list.topLevelItem(1)->icon(0).isNull()) << "plain rows have no picture";
    EXPECT_FALSE(PropertyList::IsExpandable(list.topLevelItem(1)));
}

// The "old row" added by hand is gone after the first call. All 8 rows belong to the rule, and row
// 0 holds the rule itself. Each later call with position -1 replaces the whole list: for example,
// the GRule call leaves 5 rows.
TEST_F(PropertyListTest, EmptyingFirstAndEveryKind)
{
    const auto flu = kb->Rules->Shared(0);
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"old", "row"})); // owned by the list
    EXPECT_EQ(AddToListView(&list, flu, -1, 1, 1, 0), 0);
    EXPECT_EQ(list.topLevelItemCount(), 8);
    EXPECT_EQ(PropertyList::ObjectOf(list.topLevelItem(0)), flu);
    const auto c = std::dynamic_pointer_cast<TCondition>(PropertyList::ObjectOf(list.topLevelItem(5)));
    ASSERT_TRUE(c);
    // Expanding the condition at row 5 puts its slot rows one level deeper, starting at row 6 ("
    // Name" = "Patient"). Unlike the slot case above, this call returns 0.
    EXPECT_EQ(AddToListView(&list, c, 5, 0, 0, 1, flu.get()), 0);
    EXPECT_EQ(list.topLevelItem(6)->text(0), "  Name");
    EXPECT_EQ(list.topLevelItem(6)->text(1), "Patient");

    EXPECT_EQ(AddToListView(&list, kb->GRules->Shared(0), -1, 1, 0, 0), 0);
    EXPECT_EQ(list.topLevelItemCount(), 5);
    EXPECT_EQ(AddToListView(&list, kb->Templates->Shared(0), -1, 1, 0, 0, kb->Templates->Items(0)), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(0), " ID");
    EXPECT_EQ(AddToListView(&list, kb->FScales->Shared(0), -1, 1, 0, 0, kb->Templates->Items(0)), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(0), " Description");
    const auto term = std::dynamic_pointer_cast<TFVar>((*kb->FScales)[0]->ListOfValues->SharedObject(0));
    EXPECT_EQ(AddToListView(&list, term, kb.get(), -1, 1, 1, 0, term.get()), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "Temperature");
    EXPECT_EQ(AddToListView(&list, kb->Rules->Items(1)->Actions->Shared(0), -1, 1, 0, 0, nullptr), 0);
    EXPECT_EQ(list.topLevelItem(2)->text(0), "  name");
    // A null list makes AddToListView return -1 and insert nothing.
    EXPECT_EQ(AddToListView(nullptr, flu, 0, 1, 0, 0), -1);
}

} // namespace
