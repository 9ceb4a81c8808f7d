#pragma once
// Tree-widget items made from widget-independent tree nodes. An item keeps a weak reference
// to the object it stands for, so an item whose element was deleted simply holds nothing.
#include "model/ElementKind.h"
#include "presentation/TreeNode.h"

#include <QMetaType>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

struct TNodeRef {
    std::weak_ptr<TObject> Object;
    TNodeKind Kind = TNodeKind::Element;
};
Q_DECLARE_METATYPE(TNodeRef)

namespace TreeItems {

inline constexpr int RefRole = Qt::UserRole + 1;      // TNodeRef
inline constexpr int PictureRole = Qt::UserRole + 2;  // int: index into the tree's image list
inline constexpr int DeferredRole = Qt::UserRole + 3; // bool: parts not made yet

// The object an item holds; null for groups, the root, and once the object is gone.
std::shared_ptr<TObject> ObjectOf(const QTreeWidgetItem* item);
template <class T>
std::shared_ptr<T> ObjectAs(const QTreeWidgetItem* item)
{
    return As<T>(ObjectOf(item));
}
TNodeKind KindOf(const QTreeWidgetItem* item);
int PictureOf(const QTreeWidgetItem* item);
void SetPicture(QTreeWidgetItem* item, int picture);
// 0 for a top-level item.
int LevelOf(const QTreeWidgetItem* item);

// Adds the node with its children under `parent` (top level when null), appended after the
// parent's last child, and expands what the node says. Check items get an unticked box.
QTreeWidgetItem* AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TTreeNode& node, bool checkable = false);

// Makes the parts of an item whose parts were left for later (done when it is first
// opened). Returns false when there was nothing to make.
bool EnsureParts(QTreeWidgetItem* item);

} // namespace TreeItems
