#pragma once
// The project side of the main window: the open-base list and the operations log it owns,
// the project commands on their menu items and tool buttons (File, the base menu's New and
// Close, the language items), the project tree and the operations list page.
#include <QObject>
#include <QStringList>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QTabWidget;
class QWidget;
class TAppSettings;
class TKnowledgeBase;
class TMainMenus;
class TOpenBases;
class TProjectTreeView;
class TOperationsList;
class TEditRunner;
class TOperationsLog;
class TProjectCommands;
class TWindowCommandUi;
class TTransferShell;

class TProjectShell : public QObject {
    Q_OBJECT
public:
    TProjectShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus);
    ~TProjectShell() override;

    TOpenBases& Bases() { return *bases_; }
    TOperationsLog& Log() { return *log_; }
    // Every change of the window's commands goes through it.
    TEditRunner& Edits() { return *edits_; }
    TProjectCommands& Commands() { return *commands_; }
    TProjectTreeView& Tree() { return *tree_; }
    // Export, import, load and save-as through the export and import dialog; reports.
    TTransferShell& Transfer() { return *transfer_; }
    TOperationsList& OperationsList() { return *operations_; }
    // The help page's surface, where help messages are shown.
    QWidget* HelpPane() const { return helpPane_; }
    // The right column (a vertical layout), where the element pages go.
    QWidget* RightColumn() const { return rightColumn_; }

    // LoadParams once the window is shown.
    void StartUp(const QStringList& args);
    // The closing questions; false keeps the window open.
    bool CloseAll();
    // After a language switch: checks, lists and captions built in code.
    void LanguageChanged();

    // The commands behind the menus, for tool buttons and the start dialog.
    void NewBase();
    void CloseSelectedBase();
    void ShowStartDialog();

Q_SIGNALS:
    // The language menu asks for "ru/" or "en/".
    void LanguageRequested(const QString& folder);

private:
    void connectMenus();
    void buildLeftColumn();
    void fillRecentMenu();
    TKnowledgeBase* selectedBase() const;

    QMainWindow& window_;
    TAppSettings& settings_;
    TMainMenus& menus_;
    std::unique_ptr<TOpenBases> bases_;
    std::unique_ptr<TOperationsLog> log_;
    std::unique_ptr<TEditRunner> edits_;
    std::unique_ptr<TWindowCommandUi> ui_;
    std::unique_ptr<TProjectCommands> commands_;
    TProjectTreeView* tree_ = nullptr;
    TOperationsList* operations_ = nullptr;
    QWidget* helpPane_ = nullptr;
    QWidget* rightColumn_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    TTransferShell* transfer_ = nullptr;
    QAction* russian_ = nullptr;
    QAction* english_ = nullptr;
};
