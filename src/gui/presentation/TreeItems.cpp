#include "gui/presentation/TreeItems.h"

#include "presentation/NodeImages.h"
#include "presentation/TreeBranches.h"
#include "gui/presentation/TreeIcons.h"

#include <QTreeWidget>
#include <functional>

namespace TreeItems {

namespace {

const char* const kDeferredHookProperty = "orvxDeferredPartsHook";

QTreeWidgetItem* makeItem(const TTreeNode& node, bool checkable)
{
    auto* item = new QTreeWidgetItem(); // handed to its parent by the caller
    item->setText(0, node.Caption);
    item->setData(0, RefRole, QVariant::fromValue(TNodeRef{node.Object, node.Kind}));
    SetPicture(item, node.Picture);
    if (checkable) {
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        if (!node.Children.empty())
            flags |= Qt::ItemIsAutoTristate;
        item->setFlags(flags);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (node.DeferredParts) {
        item->setData(0, DeferredRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(node.Children.size()));
    for (const TTreeNode& child : node.Children)
        children.append(makeItem(child, checkable));
    item->addChildren(children);
    return item;
}

// Expanding needs the items to be in the tree already.
void applyExpansion(QTreeWidgetItem* item, const TTreeNode& node)
{
    if (node.Children.empty())
        return;
    for (int i = 0; i < item->childCount() && i < static_cast<int>(node.Children.size()); ++i)
        applyExpansion(item->child(i), node.Children[static_cast<size_t>(i)]);
    if (node.Expanded)
        item->setExpanded(true);
}

// Parts of an element are made when the user first opens its node.
void hookDeferredParts(QTreeWidget* tree)
{
    if (!tree || tree->property(kDeferredHookProperty).toBool())
        return;
    tree->setProperty(kDeferredHookProperty, true);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* item) { EnsureParts(item); });
}

bool hasDeferred(const TTreeNode& node)
{
    if (node.DeferredParts)
        return true;
    for (const TTreeNode& c : node.Children)
        if (hasDeferred(c))
            return true;
    return false;
}

} // namespace

std::shared_ptr<TObject> ObjectOf(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return item->data(0, RefRole).value<TNodeRef>().Object.lock();
}

TNodeKind KindOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, RefRole).value<TNodeRef>().Kind : TNodeKind::Root;
}

int PictureOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PictureRole).toInt() : -1;
}

void SetPicture(QTreeWidgetItem* item, int picture)
{
    if (!item || (item->data(0, PictureRole).isValid() && PictureOf(item) == picture))
        return;
    item->setData(0, PictureRole, picture);
    item->setIcon(0, TreeIcons::Icon(picture));
}

int LevelOf(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QTreeWidgetItem* AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TTreeNode& node, bool checkable)
{
    if (!tree)
        return parent;
    QTreeWidgetItem* item = makeItem(node, checkable);
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    applyExpansion(item, node);
    if (hasDeferred(node))
        hookDeferredParts(tree);
    return item;
}

bool EnsureParts(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, DeferredRole).toBool())
        return false;
    item->setData(0, DeferredRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const auto element = ObjectOf(item);
    if (!element)
        return false;
    // Items carry the checkable flag by default; only check-tree items have a box.
    const bool checkable = item->data(0, Qt::CheckStateRole).isValid();
    const int level = LevelOf(item);
    const TNodeImageRules rules;
    std::function<void(QTreeWidgetItem*, int)> picture = [&](QTreeWidgetItem* i, int l) {
        SetPicture(i, rules.Image(l, i->text(0), ObjectOf(i).get()));
        for (int c = 0; c < i->childCount(); ++c)
            picture(i->child(c), l + 1);
    };
    for (const TTreeNode& part : TreeBranches::PartNodes(*element)) {
        QTreeWidgetItem* child = AddNode(item->treeWidget(), item, part, checkable);
        picture(child, level + 1);
    }
    return true;
}

} // namespace TreeItems
