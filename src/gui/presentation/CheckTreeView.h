#pragma once
// Check-tree branches (the export and import dialog, the expert-system builder, reversing
// rules) on a QTreeWidget with check boxes, and what such a tree says as TCheckNode trees.
// A node with children ticks and unticks its children and shows itself fully ticked only
// when all of them are.
#include "model/CheckTree.h"
#include "model/ModelFwd.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

QTreeWidgetItem* AddToRzCheckTree(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb);
QTreeWidgetItem* AddToRzCheckTreeForRules(QTreeWidget* Tree, QTreeWidgetItem* pN,
                                          const std::shared_ptr<TKnowledgeBase>& kb);
// The node of a template, fact, rule template, rule, task or scale.
QTreeWidgetItem* AddToRzCheckTree(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TObject>& element);

namespace CheckTreeView {
// One TCheckNode per top-level node, with its children; a node is Checked only when fully
// ticked, and carries the object it stands for (null when gone).
std::vector<TCheckNode> ToCheckNodes(const QTreeWidget* Tree);
TCheckNode ToCheckNode(const QTreeWidgetItem* item);
} // namespace CheckTreeView
