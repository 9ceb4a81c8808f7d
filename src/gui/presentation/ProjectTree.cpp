#include "gui/presentation/ProjectTree.h"

#include "model/KnowledgeBase.h"
#include "presentation/NodeImages.h"
#include "presentation/TreeBranches.h"
#include "gui/presentation/TreeItems.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Runs a builder; any failure gives the parent node.
template <class Build>
QTreeWidgetItem* guardedBuild(QTreeWidgetItem* pN, Build build)
{
    try {
        return build();
    } catch (...) {
        return pN;
    }
}

// Painting waits until a large branch is complete.
class TUpdatesPaused {
public:
    explicit TUpdatesPaused(QTreeWidget* t) : tree_(t), was_(t->updatesEnabled()) { tree_->setUpdatesEnabled(false); }
    ~TUpdatesPaused() { tree_->setUpdatesEnabled(was_); }
    TUpdatesPaused(const TUpdatesPaused&) = delete;
    TUpdatesPaused& operator=(const TUpdatesPaused&) = delete;

private:
    QTreeWidget* tree_;
    bool was_;
};

// Searches the parts below an element's node, making them where they were left for later.
QTreeWidgetItem* findOpening(QTreeWidgetItem* item, const TObject* element)
{
    TreeItems::EnsureParts(item);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (TreeItems::ObjectOf(child).get() == element)
            return child;
        if (QTreeWidgetItem* found = findOpening(child, element))
            return found;
    }
    return nullptr;
}

} // namespace

void PrepareProjectTree(QTreeWidget* Tree)
{
    if (!Tree)
        return;
    Tree->setColumnCount(1);
    Tree->setHeaderHidden(true);
    Tree->setIndentation(19);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row is one line high; the view then need not measure a hundred thousand rows.
    Tree->setUniformRowHeights(true);
}

QTreeWidgetItem* AddToTreeView(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb)
{
    if (!Tree)
        return pN;
    return guardedBuild(pN, [&] {
        const TUpdatesPaused paused(Tree);
        return TreeItems::AddNode(Tree, pN, TreeBranches::MainBranch(kb));
    });
}

QTreeWidgetItem* AddToTreeView(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TObject>& element)
{
    if (!Tree)
        return pN;
    return guardedBuild(pN, [&] { return TreeItems::AddNode(Tree, pN, TreeBranches::ElementNode(element)); });
}

QTreeWidgetItem* AddToTreeViewV2(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb,
                                 int)
{
    if (!Tree)
        return pN;
    return guardedBuild(pN, [&] {
        const TUpdatesPaused paused(Tree);
        return TreeItems::AddNode(Tree, pN, TreeBranches::CompactBranch(kb));
    });
}

namespace ProjectTree {

QTreeWidgetItem* Build(QTreeWidget* Tree, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases)
{
    if (!Tree)
        return nullptr;
    const TUpdatesPaused paused(Tree);
    Tree->clear();
    for (const auto& kb : bases)
        if (kb)
            kb->UpdateIDforGRules();
    QTreeWidgetItem* root = guardedBuild(nullptr, [&] {
        return TreeItems::AddNode(Tree, nullptr, TreeBranches::ProjectTree(bases));
    });
    ReassignImages(Tree);
    return root;
}

void ReassignImages(QTreeWidget* Tree)
{
    if (!Tree)
        return;
    const TNodeImageRules rules;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const int level = TreeItems::LevelOf(item);
        // Groups and the root hold nothing; only deeper nodes are pictured by their object.
        const auto held = level > 2 ? TreeItems::ObjectOf(item) : nullptr;
        TreeItems::SetPicture(item, rules.Image(level, item->text(0), held.get()));
    }
}

QTreeWidgetItem* FindNode(QTreeWidget* Tree, const TObject* element)
{
    if (!Tree || !element)
        return nullptr;
    std::vector<QTreeWidgetItem*> unopened;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        const auto held = TreeItems::ObjectOf(*it);
        if (held.get() == element)
            return *it;
        if (held && (*it)->data(0, TreeItems::DeferredRole).toBool())
            unopened.push_back(*it);
    }
    // A part whose element's node has not been opened yet.
    for (QTreeWidgetItem* item : unopened) {
        const auto held = TreeItems::ObjectOf(item);
        if (!held || !TreeBranches::ContainsPart(*held, element))
            continue;
        if (QTreeWidgetItem* found = findOpening(item, element))
            return found;
    }
    return nullptr;
}

void RebuildCountCaption(QTreeWidgetItem* node, int openBaseCount)
{
    if (!node)
        return;
    const TNodeImageRules rules;
    const int level = TreeItems::LevelOf(node);
    std::shared_ptr<TKnowledgeBase> kb;
    for (const QTreeWidgetItem* p = node; p && !kb; p = p->parent())
        kb = TreeItems::ObjectAs<TKnowledgeBase>(p);
    node->setText(0, rules.CountCaption(node->text(0), level, kb.get(), openBaseCount));
}

std::shared_ptr<TKnowledgeBase> GetKBForNode(const QTreeWidgetItem* node,
                                             const std::vector<std::shared_ptr<TKnowledgeBase>>& bases)
{
    for (const QTreeWidgetItem* p = node; p; p = p->parent())
        if (auto kb = TreeItems::ObjectAs<TKnowledgeBase>(p))
            return kb;
    return bases.empty() ? nullptr : bases.front();
}

} // namespace ProjectTree
