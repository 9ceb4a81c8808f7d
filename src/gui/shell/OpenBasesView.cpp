/*
 * Shows the open-base list as one root with a child per base, each child carrying its base pointer
 * in Qt::UserRole. Rebuild runs on every Changed signal of the list and restores the selection by
 * base pointer.
 */
#include "shell/OpenBasesView.h"

#include "model/Task.h"
#include "storage/OpenBases.h"
#include "util/Messages.h"

#include <QHeaderView>

namespace {
TKnowledgeBase* baseOf(const QTreeWidgetItem* item)
{
    // The root carries no data, so it yields null.
    return item ? static_cast<TKnowledgeBase*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}
} // namespace

TOpenBasesView::TOpenBasesView(TOpenBases& bases, QWidget* parent)
    : QTreeWidget(parent)
    , bases_(bases)
{
    setObjectName(QStringLiteral("ProjectTree"));
    header()->hide();
    setIndentation(19);
    connect(&bases_, &TOpenBases::Changed, this, &TOpenBasesView::Rebuild);
    Rebuild();
}

void TOpenBasesView::Rebuild()
{
    // This is read before clear(), because clear() destroys the items and with them the selection.
    const TKnowledgeBase* selected = SelectedBase();
    clear();
    auto* root = new QTreeWidgetItem(this);
    root->setText(0, LS(QStringLiteral("Knowledge bases (projects)")) + QStringLiteral(" [") +
                         QString::number(bases_.Count()) + QLatin1Char(']'));
    for (int i = 0; i < bases_.Count(); ++i) {
        auto* node = new QTreeWidgetItem(root);
        node->setText(0, bases_[i]->Name);
        node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(bases_[i]));
        if (bases_[i] == selected)
            setCurrentItem(node);
    }
    root->setExpanded(true);
    // When the selected base is gone or nothing was selected, the root becomes current.
    if (!currentItem())
        setCurrentItem(root);
}

TKnowledgeBase* TOpenBasesView::SelectedBase() const
{
    TKnowledgeBase* kb = baseOf(currentItem());
    // the view may be rebuilding after the base went away
    return kb && bases_.IndexOf(kb) >= 0 ? kb : nullptr;
}

void TOpenBasesView::Select(const TObject& element)
{
    const TObject* target = &element;
    // A task with a K1 selects its K1's node; an element that matches no node leaves the selection
    // unchanged.
    if (const auto* task = dynamic_cast<const TTask*>(&element); task && task->K1)
        target = task->K1;
    QTreeWidgetItem* root = topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (baseOf(root->child(i)) == target)
            setCurrentItem(root->child(i));
}
