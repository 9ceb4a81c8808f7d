#include "gui/visual/TinyLoomForm.h"

#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/shell/MessageBox.h"
#include "gui/visual/ElementDetailForm.h"
#include "gui/visual/LoomView.h"
#include "model/ElementKind.h"
#include "model/KnowledgeBase.h"
#include "util/Messages.h"
#include "visual/ElementDetail.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

bool drawable(TElementKind k)
{
    return k == TElementKind::Template || k == TElementKind::Fact || k == TElementKind::Rule ||
           k == TElementKind::GRule || k == TElementKind::Scale || k == TElementKind::Term;
}

} // namespace

TTinyLoomForm::TTinyLoomForm(std::vector<std::shared_ptr<TKnowledgeBase>> bases, QWidget* parent)
    : QDialog(parent)
    , bases_(std::move(bases))
{
    setObjectName(QStringLiteral("TLoomEForm"));
    setWindowTitle(Translation::Get(18, QStringLiteral("Tiny Loom Editor")));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    orientation_ = bar->addAction(LS(QStringLiteral("Cange orientation")));
    orientation_->setObjectName(QStringLiteral("OrientationAction"));
    close_ = bar->addAction(LS(QStringLiteral("Close")));
    close_->setObjectName(QStringLiteral("CloseAction"));
    layout->addWidget(bar);
    auto* split = new QSplitter(this);
    tree_ = new QTreeWidget(split);
    tree_->setObjectName(QStringLiteral("TinyTree"));
    PrepareProjectTree(tree_);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    loom_ = new TLoomView(split);
    loom_->setObjectName(QStringLiteral("LoomSurface"));
    detail_ = new QAction(LS(QStringLiteral("Detail")), loom_);
    detail_->setObjectName(QStringLiteral("DetailItem"));
    loom_->addAction(detail_);
    loom_->setContextMenuPolicy(Qt::ActionsContextMenu);
    loom_->viewport()->installEventFilter(this);
    inspector_ = new QTreeWidget(split);
    inspector_->setObjectName(QStringLiteral("Inspector"));
    inspector_->setColumnCount(2);
    inspector_->setHeaderHidden(true);
    inspector_->setRootIsDecorated(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    layout->addWidget(split, 1);
    ShowDetail = [](QDialog& d) { d.exec(); };

    connect(orientation_, &QAction::triggered, this, &TTinyLoomForm::ChangeOrientation);
    connect(close_, &QAction::triggered, this, &TTinyLoomForm::AskClose);
    connect(detail_, &QAction::triggered, this, [this] { Detail(menuAt_); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { Select(); });
    connect(inspector_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ClickRow(inspector_->indexOfTopLevelItem(item)); });

    // the root and a compact branch per open base
    auto* root = new QTreeWidgetItem(tree_);
    root->setText(0, LS(QStringLiteral("Knowledge bases (projects)")) + QStringLiteral(" [") +
                         QString::number(bases_.size()) + QLatin1Char(']'));
    for (const auto& kb : bases_)
        if (QTreeWidgetItem* branch = AddToTreeViewV2(tree_, root, kb); branch && branch->isExpanded())
            root->setExpanded(true);
    ProjectTree::ReassignImages(tree_);
    resize(1100, 700);
    split->setSizes({260, 560, 280});
    tree_->setCurrentItem(root);
    Select();
}

std::shared_ptr<TKnowledgeBase> TTinyLoomForm::baseOf(const QTreeWidgetItem* node) const
{
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (auto kb = TreeItems::ObjectAs<TKnowledgeBase>(n))
            return kb;
    return nullptr;
}

void TTinyLoomForm::Select()
{
    model_.Clear();
    QTreeWidgetItem* node = tree_->currentItem();
    if (node) {
        loom_->hide();
        loom_->Empty();
        const int level = TreeItems::LevelOf(node);
        const auto kb = baseOf(node);
        try {
            if (level == 1 && kb) {
                for (int g = 0; g < node->childCount(); ++g) {
                    std::vector<TinyLoom::TInspector::TChild> children;
                    for (int c = 0; c < node->child(g)->childCount(); ++c)
                        children.push_back({node->child(g)->child(c)->text(0), TreeItems::ObjectOf(node->child(g)->child(c))});
                    model_.ListChildren(TinyLoom::KindWord(g, kb->Kind), children);
                }
            } else if (level == 2 && kb) {
                std::vector<TinyLoom::TInspector::TChild> children;
                for (int c = 0; c < node->childCount(); ++c)
                    children.push_back({node->child(c)->text(0), TreeItems::ObjectOf(node->child(c))});
                model_.ListChildren(TinyLoom::KindWord(node->parent()->indexOfChild(node), kb->Kind), children);
            } else if (level >= 3 && kb) {
                // elements inside folders are drawn too: a base kept in folders would show nothing
                const auto element = TreeItems::ObjectOf(node);
                if (element && drawable(KindOf(element.get()))) {
                    loom_->DrawElement(element.get(), kb.get());
                    model_.ListElement(element, kb.get());
                }
            }
        } catch (const std::exception& e) {
            // what was drawn and listed so far stays; the failure is told, not swallowed
            ShowMessage(TMessageKind::Error, QString::fromLocal8Bit(e.what()), this);
        }
        loom_->show();
    }
    showRows();
}

void TTinyLoomForm::showRows()
{
    inspector_->clear();
    for (const auto& row : model_.Rows()) {
        auto* item = new QTreeWidgetItem(inspector_);
        const QString mark = row.Image == TinyLoom::Collapsed  ? QStringLiteral("+ ")
                             : row.Image == TinyLoom::Expanded ? QStringLiteral("- ")
                                                               : QStringLiteral("  ");
        item->setText(0, mark + row.Caption);
        item->setText(1, row.Value);
    }
    inspector_->resizeColumnToContents(0);
}

void TTinyLoomForm::ClickRow(int row)
{
    QTreeWidgetItem* node = tree_->currentItem();
    const auto kb = baseOf(node);
    const auto selected = TreeItems::ObjectOf(node);
    if (model_.Click(row, selected.get(), kb.get()) != 0 ||
        (row >= 0 && row < static_cast<int>(model_.Rows().size())))
        showRows();
}

void TTinyLoomForm::ChangeOrientation()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || TreeItems::LevelOf(node) < 3 || !loom_->Element())
        return;
    loom_->OrderByXAxis();
    Select();
}

void TTinyLoomForm::AskClose()
{
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Exit")), this) == 0)
        accept();
}

bool TTinyLoomForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == loom_->viewport() && event->type() == QEvent::ContextMenu) {
        menuAt_ = loom_->mapToScene(static_cast<QContextMenuEvent*>(event)->pos());
        const TElementKind k = KindOf(TreeItems::ObjectOf(tree_->currentItem()).get());
        detail_->setEnabled(k == TElementKind::Rule || k == TElementKind::GRule || k == TElementKind::Fact ||
                            k == TElementKind::Template);
    }
    return QDialog::eventFilter(watched, event);
}

void TTinyLoomForm::Detail(QPointF at)
{
    QTreeWidgetItem* node = tree_->currentItem();
    const auto kb = baseOf(node);
    const auto element = TreeItems::ObjectOf(node);
    if (!node || !kb || !element)
        return;
    const auto shown = TElementDetail::ForSurface(*kb, *element, static_cast<int>(at.x()), static_cast<int>(at.y()));
    if (!shown) {
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Nothing to show here")), this);
        return;
    }
    TElementDetailForm form(kb.get(), shown, true, false, this);
    form.ShowNested = ShowDetail;
    std::shared_ptr<TObject> toEdit;
    form.EditRequested = [&toEdit](std::shared_ptr<TObject> e) { toEdit = std::move(e); };
    ShowDetail(form);
    if (toEdit && EditRequested) {
        accept();
        EditRequested(*kb, toEdit);
    }
}
