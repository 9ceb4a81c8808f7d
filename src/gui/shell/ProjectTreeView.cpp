#include "gui/shell/ProjectTreeView.h"

#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "storage/OpenBases.h"

#include <QHelpEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QToolTip>

TProjectTreeView::TProjectTreeView(TOpenBases& bases, QWidget* parent)
    : QTreeWidget(parent)
    , bases_(bases)
{
    setObjectName(QStringLiteral("ProjectTree"));
    PrepareProjectTree(this);
    connect(&bases_, &TOpenBases::Changed, this, &TProjectTreeView::Rebuild);
    Rebuild();
}

std::vector<std::shared_ptr<TKnowledgeBase>> TProjectTreeView::Bases() const
{
    return bases_.List().Raw();
}

void TProjectTreeView::Rebuild()
{
    // Remember what was selected by its object, not by its item: every item is made anew.
    const std::shared_ptr<TObject> selected = SelectedObject();
    const TKnowledgeBase* selectedBase = SelectedBase();
    const bool wasRoot = currentItem() && !currentItem()->parent();
    // A group holds nothing: it is found again by its place under its base.
    const int groupIndex =
        currentItem() && TreeItems::LevelOf(currentItem()) == 2 ? currentItem()->parent()->indexOfChild(currentItem()) : -1;
    // Listeners hear of the new tree once, through Rebuilt, not of every step of it.
    QSignalBlocker quiet(this);
    QTreeWidgetItem* root = ProjectTree::Build(this, Bases());
    if (root)
        root->setExpanded(true);
    QTreeWidgetItem* target = nullptr;
    if (selected)
        target = ProjectTree::FindNode(this, selected.get());
    if (!target && selectedBase && !wasRoot) {
        target = ProjectTree::FindNode(this, selectedBase);
        if (target && groupIndex >= 0 && groupIndex < target->childCount())
            target = target->child(groupIndex);
    }
    if (!target)
        target = root;
    if (target) {
        setCurrentItem(target);
        scrollToItem(target);
    }
    quiet.unblock();
    Q_EMIT Rebuilt();
}

bool TProjectTreeView::CaptionCut(QTreeWidgetItem* item) const
{
    if (!item)
        return false;
    const QRect cell = visualItemRect(item);
    if (cell.isEmpty())
        return false;
    // The caption starts after the picture and the item's margins; it is cut where the
    // column or the visible area ends, whichever comes first.
    const int pictureWidth = item->icon(0).isNull() ? 0 : iconSize().width() + 4;
    const int textLeft = cell.left() + pictureWidth + 6;
    const int right = std::min(cell.right(), std::min(viewport()->width(), header()->sectionViewportPosition(0) +
                                                                               header()->sectionSize(0)));
    return textLeft + fontMetrics().horizontalAdvance(item->text(0)) > right;
}

bool TProjectTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QTreeWidgetItem* item = itemAt(help->pos());
        if (item && CaptionCut(item))
            QToolTip::showText(help->globalPos(), item->text(0), viewport(), visualItemRect(item));
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

std::shared_ptr<TObject> TProjectTreeView::SelectedObject() const
{
    return TreeItems::ObjectOf(currentItem());
}

TKnowledgeBase* TProjectTreeView::SelectedBase() const
{
    const QTreeWidgetItem* item = currentItem();
    if (!item || !item->parent())
        return nullptr;
    const auto kb = ProjectTree::GetKBForNode(item, Bases());
    // the tree may be rebuilding after the base went away
    return kb && bases_.IndexOf(kb.get()) >= 0 ? kb.get() : nullptr;
}

std::shared_ptr<TKnowledgeBase> TProjectTreeView::CommandBase() const
{
    return ProjectTree::GetKBForNode(currentItem(), Bases());
}

bool TProjectTreeView::Select(const TObject& element)
{
    QTreeWidgetItem* node = ProjectTree::FindNode(this, &element);
    if (!node)
        if (const auto* task = As<TTask>(&element); task && task->K1)
            node = ProjectTree::FindNode(this, task->K1);
    if (!node)
        return false;
    clearSelection();
    setCurrentItem(node);
    scrollToItem(node);
    return true;
}
