#pragma once
// The element side of the main window: what a selection shows and enables, and the window's
// own commands on the project tree (delete, folders, copy to a folder or another base,
// transliteration, the integrity check, the modes), with the tree's context menu, the help
// pane and the status bar.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QTreeWidgetItem;
class QWidget;
class TAppSettings;
class TElementPages;
class TExpertSystemPage;
class TLanguageLibraries;
class TModuleList;
class TKnowledgeBase;
class TMainMenus;
class TObject;
class TProjectShell;
class TProjectTreeView;
class TTaskRuns;
namespace EditorCommands {
struct TContext;
}

class TElementShell : public QObject {
    Q_OBJECT
public:
    TElementShell(QMainWindow& window, TAppSettings& settings, TProjectShell& project, TMainMenus& menus);
    ~TElementShell() override;

    TElementPages& Pages() { return *pages_; }
    TExpertSystemPage& ExpertSystem() { return *es_; }
    TLanguageLibraries& Languages() { return *languages_; }

    // What the selected node shows and enables, from scratch.
    void Reselect();
    // After a language switch: the texts set in code, then Reselect.
    void Retranslate();

    // The commands; each acts on the tree's selection.
    void Delete();
    void Edit();
    void NewFolder();
    // Copies or moves the selected elements into a folder of their kind (null: the group's
    // top), asking "Copy or Remove?" first.
    void CopyToFolder(const QString& folderID);
    // Copies or moves the selected element into another open base.
    void CopyToBase(TKnowledgeBase& target);
    void Transliterate(const QString& table);
    void CheckIntegrity();
    // Selects the element of the problem at that row of the integrity panel.
    void JumpToProblem(int row);

    // Administrator (true) or Operator.
    void SetAdministrator(bool administrator);
    bool Administrator() const { return administrator_; }
    // The Operator banner's keyword field received text.
    void KeywordEntered(const QString& typed);

    // The tree's context menu for the selected node, filled but not shown.
    std::unique_ptr<QMenu> ContextMenu();
    // The "Copy to" submenu for the selected element.
    void FillCopyToMenu(QMenu* menu);

    // Shows the help message of that number in the help pane.
    void ShowHelp(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCommands();
    void buildBanner();
    void applyStates();
    void afterChange(bool rebuildTree);
    // Runs one change of the bases through the edit runner (log entry first, dropped when the
    // change fails); true when the change was made.
    bool edit(const QString& name, int kind, const std::function<bool()>& change);
    void folderRenamed(QTreeWidgetItem* item);
    void runByRules();
    // Opens an element editor; what it made is selected in the rebuilt tree.
    void openEditor(const std::function<TObject*(const EditorCommands::TContext&)>& open, bool needsBase = true);
    void languageChosen(bool chosen);
    void openDocumentation();
    void showAbout();
    std::shared_ptr<TKnowledgeBase> selectedKB() const;

    QMainWindow& window_;
    TAppSettings& settings_;
    TProjectShell& project_;
    TMainMenus& menus_;
    TProjectTreeView& tree_;
    TElementPages* pages_ = nullptr;
    TExpertSystemPage* es_ = nullptr;
    TTaskRuns* taskRuns_ = nullptr; // the task display's runs
    std::unique_ptr<TLanguageLibraries> languages_;
    std::unique_ptr<TModuleList> modules_;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QMenu* translitMenu_ = nullptr;
    bool administrator_ = true;
    bool languageChosen_ = false; // a language library is checked: runs and code are possible
    bool reselecting_ = false;
    int shownHelp_ = -1;
    // The base whose problems the integrity panel lists.
    std::weak_ptr<TKnowledgeBase> checked_;
};
