// The project tree on a QTreeWidget: building it from the open bases, pictures, parts made
// on opening, finding nodes, counts, and items that outlive their elements.
#include "PresentationPage.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Returns the first direct child of parent whose column-0 text matches exactly. A null parent or
// no match gives nullptr, so calls can be nested, as in childByText(childByText(group(3),
// "Diagnostics"), ...), and a missing middle node makes the outer call return null too.
QTreeWidgetItem* childByText(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Each test builds its own tree from bases. The clinic base comes first and the empty one second,
// so under the root, child 0 is always the clinic and child 1 the empty base.
class ProjectTreeTest : public PresentationPage {
protected:
    QTreeWidget tree;
    std::vector<std::shared_ptr<TKnowledgeBase>> bases{kb, fixture::base(QStringLiteral("Empty"))};

    // This replaces PresentationPage::SetUp rather than calling it, so only the tree is sized and
    // shown. PrepareProjectTree runs first, so the indentation and selection mode checked later
    // come from it.
    void SetUp() override
    {
        PrepareProjectTree(&tree);
        tree.resize(400, 600);
        tree.show();
    }
    // These helpers are valid only after ProjectTree::Build has made the root; before that
    // topLevelItem(0) is null. group(i) is the i-th group directly under the clinic base.
    QTreeWidgetItem* root() const { return tree.topLevelItem(0); }
    QTreeWidgetItem* clinicNode() const { return root()->child(0); }
    QTreeWidgetItem* group(int i) const { return clinicNode()->child(i); }
};

// The count in the root caption, [2], is bases.size(). The clinic base opens expanded, the empty
// base stays closed, and each item's picture index is read back through TreeItems.
TEST_F(ProjectTreeTest, BuildShowsTheRootWithEveryBaseAndPicturesByTheRules)
{
    QTreeWidgetItem* r = ProjectTree::Build(&tree, bases);
    ASSERT_EQ(r, root());
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(r->text(0), "Knowledge bases (projects) [2]");
    EXPECT_TRUE(r->isExpanded());
    ASSERT_EQ(r->childCount(), 2);
    EXPECT_TRUE(clinicNode()->isExpanded());
    EXPECT_FALSE(r->child(1)->isExpanded()) << "an empty base";
    EXPECT_EQ(TreeItems::ObjectOf(clinicNode()), bases[0]);
    EXPECT_EQ(TreeItems::KindOf(group(0)), TNodeKind::Group);
    EXPECT_EQ(TreeItems::PictureOf(r), 1);
    EXPECT_EQ(TreeItems::PictureOf(clinicNode()), 1);
    // These are the expected picture indices of the clinic base's six groups, in their shown
    // order.
    const int groupPictures[] = {2, 4, 16, 3, 14, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(TreeItems::PictureOf(group(i)), groupPictures[i]) << group(i)->text(0).toStdString();
    QTreeWidgetItem* people = group(0)->child(0);
    EXPECT_EQ(people->text(0), "People");
    EXPECT_EQ(TreeItems::PictureOf(people), 17);
    EXPECT_EQ(TreeItems::PictureOf(people->child(0)), 12);
    EXPECT_EQ(TreeItems::PictureOf(group(1)->child(1)), 13);
    EXPECT_EQ(TreeItems::PictureOf(group(4)->child(0)), 15);
    EXPECT_FALSE(tree.topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(tree.indentation(), 19);
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::ExtendedSelection);
}

// An element's parts are not built with the tree. The flu item starts with no children but still
// shows an expand indicator, and its parts are made on the first expansion. Collapsing and
// expanding again keeps two children, so they are not added twice.
TEST_F(ProjectTreeTest, PartsAreMadeWhenAnElementIsOpened)
{
    ProjectTree::Build(&tree, bases);
    QTreeWidgetItem* flu = childByText(childByText(group(3), "Diagnostics"), "[R001] flu");
    ASSERT_TRUE(flu);
    EXPECT_EQ(flu->childCount(), 0);
    EXPECT_EQ(flu->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    flu->setExpanded(true);
    ASSERT_EQ(flu->childCount(), 2);
    // The second condition's caption starts with its operator ("OR Visit"), and the count in
    // brackets matches the two conditions.
    EXPECT_EQ(flu->child(0)->text(0), "Conditions [2]");
    EXPECT_EQ(TreeItems::PictureOf(flu->child(0)), 7);
    EXPECT_EQ(flu->child(0)->child(1)->text(0), "OR Visit");
    EXPECT_EQ(TreeItems::PictureOf(flu->child(0)->child(1)), 7);
    EXPECT_EQ(flu->child(1)->child(0)->text(0), "Add the fact: Diagnosis");
    EXPECT_EQ(TreeItems::PictureOf(flu->child(1)->child(0)), 6);
    // The project tree does not set Qt::CheckStateRole on part items, so no check box appears.
    EXPECT_FALSE(flu->child(0)->child(0)->data(0, Qt::CheckStateRole).isValid()) << "no check box in the project tree";
    flu->setExpanded(false);
    flu->setExpanded(true);
    EXPECT_EQ(flu->childCount(), 2) << "made once";
}

// The slot searched for sits inside the first action of the first GRule, a part that has not been
// expanded yet. FindNode still returns it at Actions [1] > [T005] Diagnosis > name, so the search
// builds the parts it needs. The same call finds bases, facts, packages and scale terms, and
// returns nullptr for a slot that belongs to no base.
TEST_F(ProjectTreeTest, FindNodeOpensTheElementOfAPartNotShownYet)
{
    ProjectTree::Build(&tree, bases);
    const TGRule& g = *(*bases[0]->GRules)[0];
    const TSlot* componentSlot = g.Actions->Items(0)->Slot(0);
    QTreeWidgetItem* found = ProjectTree::FindNode(&tree, componentSlot);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(0), "name");
    EXPECT_EQ(found->parent()->text(0), "[T005] Diagnosis");
    EXPECT_EQ(found->parent()->parent()->text(0), "Actions [1]");

    EXPECT_EQ(ProjectTree::FindNode(&tree, bases[0].get()), clinicNode());
    EXPECT_EQ(ProjectTree::FindNode(&tree, (*bases[0]->Facts)[1])->text(0), "[F002] Visit");
    EXPECT_EQ(ProjectTree::FindNode(&tree, bases[0]->TempPackageList->Objects(1))->text(0), "Children");
    const TFScale& s = *(*bases[0]->FScales)[0];
    EXPECT_EQ(ProjectTree::FindNode(&tree, s.Term(1))->text(0), "high (fever)");
    TSlot stranger;
    EXPECT_EQ(ProjectTree::FindNode(&tree, &stranger), nullptr);
}

// Deleting rule 1 leaves the "[R002] cold" item in the tree, but ObjectOf then returns nullptr.
// Expanding that item adds no children and does not fail.
TEST_F(ProjectTreeTest, AnItemOfADeletedElementHoldsNothing)
{
    ProjectTree::Build(&tree, bases);
    QTreeWidgetItem* cold = childByText(group(3), "[R002] cold");
    ASSERT_TRUE(cold);
    ASSERT_TRUE(TreeItems::ObjectOf(cold));
    bases[0]->Rules->Delete(1);
    EXPECT_EQ(TreeItems::ObjectOf(cold), nullptr);
    cold->setExpanded(true); // opening it makes nothing and does not fail
    EXPECT_EQ(cold->childCount(), 0);

    // The group shows "[1]" here although 2 is passed, while for the root the value passed, 1, is
    // exactly what appears.
    ProjectTree::RebuildCountCaption(group(3), 2);
    EXPECT_EQ(group(3)->text(0), "Rules [1]");
    bases.pop_back();
    ProjectTree::RebuildCountCaption(root(), static_cast<int>(bases.size()));
    EXPECT_EQ(root()->text(0), "Knowledge bases (projects) [1]");
}

// GetKBForNode walks up to the owning base. A template slot maps to bases[0], and an item under
// the empty base maps to bases[1]. The root, which has no single base, maps to the first base, and
// a null node with no bases gives nullptr.
TEST_F(ProjectTreeTest, BaseOfANode)
{
    ProjectTree::Build(&tree, bases);
    QTreeWidgetItem* age = ProjectTree::FindNode(&tree, (*bases[0]->Templates)[0]->Slot(0));
    ASSERT_TRUE(age);
    EXPECT_EQ(ProjectTree::GetKBForNode(age, bases), bases[0]);
    EXPECT_EQ(ProjectTree::GetKBForNode(root()->child(1)->child(0), bases), bases[1]);
    EXPECT_EQ(ProjectTree::GetKBForNode(root(), bases), bases[0]) << "the root: the first open base";
    EXPECT_EQ(ProjectTree::GetKBForNode(nullptr, {}), nullptr);
}

// AddToTreeView hangs a branch under any existing item and returns the branch's top item: a base
// shows its name, and a single rule shows its "[ID] name" caption.
TEST_F(ProjectTreeTest, BranchesAddedUnderAParentAndTheCompactBranch)
{
    auto* parent = new QTreeWidgetItem(&tree, QStringList{"host"}); // owned by the tree
    QTreeWidgetItem* base = AddToTreeView(&tree, parent, bases[0]);
    EXPECT_EQ(base->parent(), parent);
    EXPECT_EQ(base->text(0), "Clinic");
    QTreeWidgetItem* rule = AddToTreeView(&tree, parent, std::shared_ptr<TObject>(bases[0]->Rules->Shared(0)));
    EXPECT_EQ(rule->text(0), "[R001] flu");

    QTreeWidget compact;
    // AddToTreeViewV2 with 1 as the last argument gives five groups, with no tasks group, and ends
    // with "Scales [1]".
    QTreeWidgetItem* v2 = AddToTreeViewV2(&compact, nullptr, bases[0], 1);
    ASSERT_EQ(v2->childCount(), 5) << "no tasks group";
    EXPECT_EQ(v2->child(4)->text(0), "Scales [1]");
    // Every item of the compact tree is visited, and each one with DeferredRole true is counted.
    // Zero means this branch leaves no parts to be built later.
    QTreeWidgetItemIterator it(&compact);
    int deferred = 0;
    for (; *it; ++it)
        deferred += (*it)->data(0, TreeItems::DeferredRole).toBool() ? 1 : 0;
    EXPECT_EQ(deferred, 0) << "single nodes without parts";
}

// A null tree makes Build return nullptr. An empty base list still gives a root, captioned with
// [0] and with no children. AddToTreeView with a null tree returns the parent it was given
// unchanged.
TEST_F(ProjectTreeTest, BuildWithoutTreeOrBases)
{
    EXPECT_EQ(ProjectTree::Build(nullptr, bases), nullptr);
    QTreeWidgetItem* r = ProjectTree::Build(&tree, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(0), "Knowledge bases (projects) [0]");
    EXPECT_EQ(r->childCount(), 0);
    EXPECT_EQ(AddToTreeView(nullptr, r, bases[0]), r) << "a failed builder gives the parent";
}

} // namespace
