#pragma once
// The main window's menu bar and its two tool bars, built once with every command in its
// place and named for the language file. The parts of the window connect the commands they
// carry; a command nobody connected stays disabled.
#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

class TMainMenus {
public:
    explicit TMainMenus(QMainWindow& window);

    // The action or menu of that object name; null when there is none.
    QAction* Action(const char* name) const;
    QMenu* Menu(const char* name) const;
    QToolBar* FileBar() const { return fileBar_; }
    QToolBar* TreeBar() const { return treeBar_; }

    // Marks a command as carried: only carried commands are ever enabled.
    void Carry(QAction* action);
    bool Carried(const QAction* action) const;
    // Enables a carried command; others stay disabled whatever is asked.
    void Enable(QAction* action, bool on) const;
    // Disables every command that no part of the window carries, and every empty menu.
    void DisableUncarried() const;

private:
    QAction* add(QMenu* menu, const char* name, const QString& caption);
    QMenu* submenu(QMenu* menu, const char* name, const QString& caption);
    QAction* button(QToolBar* bar, const char* name, const QString& caption, int picture);

    QMainWindow& window_;
    QToolBar* fileBar_ = nullptr;
    QToolBar* treeBar_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<const QAction*, bool> carried_;
};
