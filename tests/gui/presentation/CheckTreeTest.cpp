// Check trees: ticking a node ticks what is below it, and the tree reads back as TCheckNode
// trees with the ticks and the objects.
#include "PresentationPage.h"
#include "gui/presentation/CheckTreeView.h"
#include "gui/presentation/TreeItems.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// `kb` and `page` come from PresentationPage; `tree` is the widget each test fills with check
// items.
class CheckTreeTest : public PresentationPage {
protected:
    QTreeWidget tree;
};

TEST_F(CheckTreeTest, TicksBecomeCheckNodesWithTheirObjects)
{
    // A null parent makes the base node a new top-level item of the tree.
    QTreeWidgetItem* root = AddToRzCheckTree(&tree, nullptr, kb);
    ASSERT_EQ(root->text(0), "Knowledge base: Clinic");
    QTreeWidgetItem* templates = root->child(0);
    QTreeWidgetItem* people = templates->child(0);
    ASSERT_EQ(people->text(0), "People");
    people->setCheckState(0, Qt::Checked);
    // The root's child 3 is the Rules group, and its child 1 is the second rule, R002.
    QTreeWidgetItem* cold = root->child(3)->child(1);
    ASSERT_EQ(cold->text(0), "[R002] cold");
    cold->setCheckState(0, Qt::Checked);

    // ToCheckNodes reads every top-level item, with everything below it, into a TCheckNode tree.
    const std::vector<TCheckNode> nodes = CheckTreeView::ToCheckNodes(&tree);
    ASSERT_EQ(nodes.size(), 1u);
    const TCheckNode& r = nodes[0];
    EXPECT_EQ(r.Object, kb);
    // Only some nodes below the root are ticked, so the root reads as unticked.
    EXPECT_FALSE(r.Checked);
    ASSERT_EQ(r.Children.size(), 6u);
    const TCheckNode& t = r.Children[0];
    EXPECT_EQ(t.Caption, "Templates [5]");
    EXPECT_FALSE(t.Checked) << "partly ticked counts as not ticked";
    // Group nodes such as "Templates [5]" carry no object; folders and elements carry theirs.
    EXPECT_EQ(t.Object, nullptr);
    const TCheckNode& p = t.Children[0];
    EXPECT_TRUE(p.Checked);
    // The People folder's object is the first package in TempPackageList.
    EXPECT_EQ(p.Object.get(), kb->TempPackageList->Objects(0));
    ASSERT_EQ(p.Children.size(), 2u);
    EXPECT_TRUE(p.Children[0].Checked) << "ticking a folder ticks its elements";
    EXPECT_EQ(p.Children[0].Object.get(), (*kb->Templates)[0]);
    EXPECT_TRUE(p.Children[1].Checked) << "and its sub-folders";
    EXPECT_TRUE(p.Children[1].Children[0].Checked);
    EXPECT_FALSE(t.Children[1].Checked) << "[T003] Visit stays unticked";
    const TCheckNode& rules = r.Children[3];
    EXPECT_FALSE(rules.Children[0].Checked);
    EXPECT_TRUE(rules.Children[1].Checked);
    EXPECT_EQ(rules.Children[1].Object.get(), (*kb->Rules)[1]);
}

TEST_F(CheckTreeTest, TickingAllChildrenTicksTheGroupAndUntickingAGroupClearsThem)
{
    QTreeWidgetItem* root = AddToRzCheckTree(&tree, nullptr, kb);
    QTreeWidgetItem* tasks = root->child(4);
    ASSERT_EQ(tasks->text(0), "Tasks [3]");
    for (int i = 0; i < tasks->childCount(); ++i)
        tasks->child(i)->setCheckState(0, Qt::Checked);
    // Once every child is ticked, the group itself reads as ticked; unticking the group then
    // clears all of its children.
    EXPECT_TRUE(CheckTreeView::ToCheckNode(tasks).Checked);
    tasks->setCheckState(0, Qt::Unchecked);
    for (const TCheckNode& t : CheckTreeView::ToCheckNode(tasks).Children)
        EXPECT_FALSE(t.Checked);
}

TEST_F(CheckTreeTest, RulesTreeAndSingleElementNodes)
{
    QTreeWidgetItem* root = AddToRzCheckTreeForRules(&tree, nullptr, kb);
    // The rules tree has only three groups under the base, with Generalized rules first and Tasks
    // last.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Generalized rules [2]");
    EXPECT_EQ(root->child(2)->text(0), "Tasks [3]");
    // A single fact added under `root` becomes its own node: unticked, with picture 13.
    QTreeWidgetItem* fact = AddToRzCheckTree(&tree, root, std::shared_ptr<TObject>(kb->Facts->Shared(0)));
    EXPECT_EQ(fact->text(0), "[F001] Patient");
    EXPECT_EQ(fact->checkState(0), Qt::Unchecked);
    EXPECT_EQ(TreeItems::PictureOf(fact), 13);
    kb->Facts->Delete(0);
    EXPECT_EQ(CheckTreeView::ToCheckNode(fact).Object, nullptr) << "a deleted element is no longer held";
    // A null tree gives no nodes at all.
    EXPECT_TRUE(CheckTreeView::ToCheckNodes(nullptr).empty());
}

} // namespace
