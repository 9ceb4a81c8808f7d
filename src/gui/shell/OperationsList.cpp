/*
 * Lists the operations log as top-level items and reloads on each Changed signal of the log. A
 * click marks a range of entries and a double click undoes through UndoAt.
 */
#include "gui/shell/OperationsList.h"

#include "storage/OperationsLog.h"
#include "util/Messages.h"

#include <QApplication>
#include <QStyle>

TOperationsList::TOperationsList(TOperationsLog& log, QWidget* parent)
    : QTreeWidget(parent)
    , log_(log)
{
    setObjectName(QStringLiteral("OperationsList"));
    setRootIsDecorated(false);
    // MultiSelection lets markUpTo keep the whole range selected.
    setSelectionMode(QAbstractItemView::MultiSelection);
    connect(&log_, &TOperationsLog::Changed, this, &TOperationsList::Reload);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { markUpTo(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { UndoAt(indexOfTopLevelItem(item)); });
    Reload();
}

QIcon TOperationsList::KindIcon(int kind)
{
    QStyle::StandardPixmap sp = QStyle::SP_FileIcon;
    switch (kind) {
    case TOperationsLog::Undo: sp = QStyle::SP_ArrowBack; break;
    case TOperationsLog::Delete: sp = QStyle::SP_TrashIcon; break;
    case TOperationsLog::Create: sp = QStyle::SP_FileIcon; break;
    case TOperationsLog::Open: sp = QStyle::SP_DialogOpenButton; break;
    case TOperationsLog::Save: sp = QStyle::SP_DialogSaveButton; break;
    case TOperationsLog::Edit: sp = QStyle::SP_FileDialogDetailedView; break;
    case TOperationsLog::CopyToPackage: sp = QStyle::SP_DirIcon; break;
    // Kinds not listed here get the reload picture.
    default: sp = QStyle::SP_BrowserReload; break;
    }
    return QApplication::style()->standardIcon(sp);
}

void TOperationsList::Reload()
{
    // The header is set on every reload so it follows a language switch.
    setHeaderLabels({LS(QStringLiteral("Time"))});
    clear();
    for (const auto& entry : log_.LoadAList()) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, entry.Caption);
        item->setIcon(0, KindIcon(entry.Kind));
    }
}

void TOperationsList::markUpTo(QTreeWidgetItem* item)
{
    const int row = indexOfTopLevelItem(item);
    clearSelection();
    // Rows 0 through the clicked one are selected: clicking row 2 selects rows 0, 1 and 2.
    for (int i = 0; i <= row; ++i)
        topLevelItem(i)->setSelected(true);
}

int TOperationsList::UndoAt(int row)
{
    // Out of range answers -1 before asking; with no Ask set the undo runs unasked; otherwise the
    // result of the log's UndoTo is returned.
    if (row < 0 || row >= log_.Count())
        return -1;
    if (Ask && !Ask(LS(QStringLiteral("Undo")) + QLatin1Char('?')))
        return -2;
    return log_.UndoTo(row);
}
