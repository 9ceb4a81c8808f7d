#include "gui/presentation/CheckTreeView.h"

#include "presentation/TreeBranches.h"
#include "gui/presentation/TreeItems.h"

#include <QTreeWidget>

namespace {

template <class Make>
QTreeWidgetItem* addChecked(QTreeWidget* Tree, QTreeWidgetItem* pN, Make make)
{
    if (!Tree)
        return pN;
    try {
        return TreeItems::AddNode(Tree, pN, make(), true);
    } catch (...) {
        return pN;
    }
}

} // namespace

QTreeWidgetItem* AddToRzCheckTree(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TKnowledgeBase>& kb)
{
    return addChecked(Tree, pN, [&] { return TreeBranches::CheckBranch(kb); });
}

QTreeWidgetItem* AddToRzCheckTreeForRules(QTreeWidget* Tree, QTreeWidgetItem* pN,
                                          const std::shared_ptr<TKnowledgeBase>& kb)
{
    return addChecked(Tree, pN, [&] { return TreeBranches::CheckBranchForRules(kb); });
}

QTreeWidgetItem* AddToRzCheckTree(QTreeWidget* Tree, QTreeWidgetItem* pN, const std::shared_ptr<TObject>& element)
{
    return addChecked(Tree, pN, [&] { return TreeBranches::CheckElementNode(element); });
}

namespace CheckTreeView {

TCheckNode ToCheckNode(const QTreeWidgetItem* item)
{
    TCheckNode n;
    if (!item)
        return n;
    n.Caption = item->text(0);
    n.Checked = item->checkState(0) == Qt::Checked;
    n.Object = TreeItems::ObjectOf(item);
    n.Children.reserve(static_cast<size_t>(item->childCount()));
    for (int i = 0; i < item->childCount(); ++i)
        n.Children.push_back(ToCheckNode(item->child(i)));
    return n;
}

std::vector<TCheckNode> ToCheckNodes(const QTreeWidget* Tree)
{
    std::vector<TCheckNode> out;
    if (!Tree)
        return out;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        out.push_back(ToCheckNode(Tree->topLevelItem(i)));
    return out;
}

} // namespace CheckTreeView
