#pragma once
// The "Список операций" page: the operations log, newest first, one column "Время" with the
// time and name of each entry and its kind's picture. Clicking an entry marks it and every
// newer one; double-clicking asks "Undo?" and brings that entry's state back.
#include <QTreeWidget>
#include <functional>

class TOperationsLog;

class TOperationsList : public QTreeWidget {
    Q_OBJECT
public:
    TOperationsList(TOperationsLog& log, QWidget* parent = nullptr);

    // Fills the list from the log (LoadAList).
    void Reload();
    // Asks and undoes to the entry at that row. 0, -1 on failure, -2 when declined.
    int UndoAt(int row);

    // Asks a Yes/No question; the window sets it to its message box.
    std::function<bool(const QString&)> Ask;

    static QIcon KindIcon(int kind);

private:
    void markUpTo(QTreeWidgetItem* item);

    TOperationsLog& log_;
};
