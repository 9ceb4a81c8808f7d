#pragma once
// Tree branches of bases and elements on a QTreeWidget, and what the main window needs of its
// project tree: building it from the open bases, pictures, finding an element's node, group
// counts and the base of a node. Each builder returns the node it made, or the parent node
// when building failed (what was made so far stays).
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Indent 19, one column without header, several nodes selectable with Ctrl and Shift.
void PrepareProjectTree(QTreeWidget* Tree);

// The main branch of a base under pN (top level when null).
QTreeWidgetItem* AddToTreeView(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb);
// The node of one element with its parts.
QTreeWidgetItem* AddToTreeView(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TObject>& element);
// The compact branch (the Tiny Loom editor's tree); dF has no effect.
QTreeWidgetItem* AddToTreeViewV2(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb,
                                 int dF = 0);

namespace ProjectTree {

// Clears the tree and shows the root with the branch of every open base (refreshing their
// rule-template identifiers first), then reassigns the pictures. Returns the root.
QTreeWidgetItem* Build(QTreeWidget* Tree, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases);
// Gives every node its picture by level, caption and what it holds.
void ReassignImages(QTreeWidget* Tree);
// The node holding `element` (an element, part, folder or base); its element's node is opened
// when the element is a part not shown yet. Null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget* Tree, const TObject* element);
// Rebuilds the count in a root, group or folder caption (see TNodeImageRules::CountCaption).
void RebuildCountCaption(QTreeWidgetItem* node, int openBaseCount);
// The base held by the node or its nearest ancestor; for a node without one, the first open
// base, or null when none is open.
std::shared_ptr<TKnowledgeBase> GetKBForNode(const QTreeWidgetItem* node,
                                             const std::vector<std::shared_ptr<TKnowledgeBase>>& bases);

} // namespace ProjectTree
