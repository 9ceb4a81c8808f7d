/*
 * Builds the main window's left column (the project tree with its tool bar, a help page and the
 * operations list) and an empty right column, and wires the File, base and language actions to
 * TProjectCommands. The shell owns the open bases, the operations log over them, the edit runner
 * over the log, the command UI and the project commands. They are created in that order because
 * each takes the ones before it. TTransferShell comes afterwards, with references to all of them
 * and to the tree.
 */
#include "gui/shell/ProjectShell.h"

#include "gui/dialogs/NewBaseForm.h"
#include "gui/dialogs/StartForm.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/shell/TransferShell.h"
#include "gui/shell/WindowCommandUi.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "storage/commands/NewBaseEditor.h"
#include "storage/commands/ProjectCommands.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TProjectShell::TProjectShell(QMainWindow& window, TAppSettings& settings, TMainMenus& menus)
    : QObject(&window)
    , window_(window)
    , settings_(settings)
    , menus_(menus)
    , bases_(std::make_unique<TOpenBases>())
    , log_(std::make_unique<TOperationsLog>(*bases_))
    , edits_(std::make_unique<TEditRunner>(*log_))
    , ui_(std::make_unique<TWindowCommandUi>(&window))
    , commands_(std::make_unique<TProjectCommands>(settings, *bases_, *log_, *ui_))
{
    // Order matters: connectMenus and LanguageChanged use the widgets made here, and
    // TTransferShell takes *tree_.
    buildLeftColumn();
    connectMenus();
    ui_->StartDialog = [this] { ShowStartDialog(); };
    ui_->SelectElement = [this](const TObject& element) { tree_->Select(element); };
    connect(commands_.get(), &TProjectCommands::RecentFilesChanged, this, &TProjectShell::fillRecentMenu);
    transfer_ = new TTransferShell(window_, settings_, menus_, *bases_, *edits_, *commands_, *tree_, *ui_);
    // This comes last because it checks russian_ and english_, which connectMenus sets, and
    // reloads the tree and the list.
    LanguageChanged();
}

TProjectShell::~TProjectShell() = default;

void TProjectShell::buildLeftColumn()
{
    auto* columns = new QSplitter(Qt::Horizontal, &window_);
    columns->setObjectName(QStringLiteral("Columns"));
    auto* left = new QSplitter(Qt::Vertical, columns);
    left->setObjectName(QStringLiteral("LeftColumn"));
    auto* group = new QGroupBox(QStringLiteral("Базы знаний (проекты)"), left);
    group->setObjectName(QString::fromLatin1(MainFormControls::RzGroupBox1));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    tree_ = new TProjectTreeView(*bases_, group);
    groupLayout->addWidget(tree_);
    // The menus' tree tool bar is moved into the group box, beside the tree.
    menus_.TreeBar()->setParent(group);
    groupLayout->addWidget(menus_.TreeBar());

    auto* tabs = new QTabWidget(left);
    tabs->setObjectName(QStringLiteral("LeftPages"));
    auto* help = new QScrollArea;
    help->setObjectName(QString::fromLatin1(MainFormControls::TabSheet2));
    help->setWidgetResizable(true);
    helpPane_ = new QWidget;
    helpPane_->setObjectName(QStringLiteral("HelpPane"));
    help->setWidget(helpPane_);
    tabs->addTab(help, QStringLiteral("Справка"));
    auto* operationsPage = new QWidget;
    operationsPage->setObjectName(QString::fromLatin1(MainFormControls::TabSheet4));
    auto* operationsLayout = new QVBoxLayout(operationsPage);
    operations_ = new TOperationsList(*log_, operationsPage);
    operations_->Ask = [this](const QString& q) { return ui_->AskYesNo(q); };
    operationsLayout->addWidget(operations_);
    tabs->addTab(operationsPage, QStringLiteral("Список операций"));
    // The tree sits above the pages in a 7 to 3 ratio.
    left->setStretchFactor(0, 7);
    left->setStretchFactor(1, 3);

    // The element pages fill the right column.
    rightColumn_ = new QWidget(columns);
    rightColumn_->setObjectName(QStringLiteral("ElementPages"));
    // The layout is created empty and owned by its widget; RightColumn hands that widget out for
    // the element pages.
    new QVBoxLayout(rightColumn_);
    // The left column gets 35 % of the width at first.
    columns->setStretchFactor(0, 35);
    columns->setStretchFactor(1, 65);
    window_.setCentralWidget(columns);
}

void TProjectShell::connectMenus()
{
    using namespace MainFormControls;
    // Looks the action up by name, hands it to menus_.Carry, connects its triggered signal and
    // returns it for the callers that keep it.
    const auto on = [this](const char* name, auto slot) {
        QAction* a = menus_.Action(name);
        menus_.Carry(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Saving wants a node of the base itself: the root stands for no base here.
    const auto save = [this] { commands_->Save(tree_->SelectedBase()); };
    on(OpenItem, [this] { commands_->Open(); });
    on(LoadItem, [this] { commands_->Load(); });
    on(SaveItem, save);
    on(SaveAsItem, [this] { commands_->SaveAs(tree_->SelectedBase()); });
    recentMenu_ = menus_.Menu(RecentFilesMenu);
    // files may have gone since the menu was filled
    connect(recentMenu_, &QMenu::aboutToShow, this, &TProjectShell::fillRecentMenu);
    on(ExitItem, [this] {
        // The window closes only when Exit returns true.
        if (commands_->Exit())
            window_.close();
    });
    on(NewKBItem, &TProjectShell::NewBase);
    // The newest entry of the operations list, as a double click on it would.
    on(UndoItem, [this] { operations_->UndoAt(0); });
    on(CloseKBItem, &TProjectShell::CloseSelectedBase);
    russian_ = on(RussianItem, [this] { Q_EMIT LanguageRequested(QStringLiteral("ru/")); });
    english_ = on(EnglishItem, [this] { Q_EMIT LanguageRequested(QStringLiteral("en/")); });
    // The group is exclusive, so checking one language unchecks the other.
    auto* group = new QActionGroup(this);
    group->addAction(russian_);
    group->addAction(english_);

    on(OpenButton, [this] { commands_->Open(); });
    on(SaveButton, save);
    on(NewButton, &TProjectShell::NewBase);
    on(TreeNewKBButton, &TProjectShell::NewBase);
    fillRecentMenu();
}

void TProjectShell::fillRecentMenu()
{
    recentMenu_->clear();
    for (const QString& path : settings_.RecentFiles.ExistingEntries()) {
        QAction* a = recentMenu_->addAction(path);
        // The path is read back from the action's own text when it is triggered.
        connect(a, &QAction::triggered, this, [this, a] {
            commands_->OpenRecent(a->text());
        });
    }
    // An empty list disables the menu instead of showing it empty.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

TKnowledgeBase* TProjectShell::selectedBase() const
{
    // A node below the root gives its own base.
    if (TKnowledgeBase* kb = tree_->SelectedBase())
        return kb;
    // the root stands for the first base
    return tree_->currentItem() ? tree_->CommandBase().get() : nullptr;
}

void TProjectShell::NewBase()
{
    TNewBaseEditor editor(*bases_, *log_);
    TNewBaseForm form(editor, *settings_.Language, &window_);
    // The new base is selected only when the dialog is accepted.
    if (form.exec() == QDialog::Accepted)
        tree_->Select(editor.Base());
}

void TProjectShell::CloseSelectedBase()
{
    // This uses selectedBase, so unlike saving, closing on the root acts on the base that
    // CommandBase gives.
    commands_->CloseBase(selectedBase());
}

void TProjectShell::ShowStartDialog()
{
    TStartForm form(settings_.RecentFiles.ExistingEntries(), *settings_.Language, &window_);
    form.NewBase = [this] { NewBase(); };
    form.Open = [this] { commands_->Open(); };
    form.Import = [this] { transfer_->Import(QStringLiteral("clips")); };
    form.OpenRecent = [this](const QString& path) {
        // The start dialog counts a recent file as opened only when OpenFile, called with
        // TRecent::Never, answers Added.
        return commands_->OpenFile(path, TProjectCommands::TRecent::Never) == TProjectCommands::Added;
    };
    form.exec();
}

void TProjectShell::StartUp(const QStringList& args)
{
    commands_->LoadParams(args);
}

bool TProjectShell::CloseAll()
{
    return commands_->CloseAll();
}

void TProjectShell::LanguageChanged()
{
    // Any folder other than "ru/" checks English.
    const bool ru = settings_.Config.LangFolder == QLatin1String("ru/");
    russian_->setChecked(ru);
    english_->setChecked(!ru);
    // Rebuilding the tree and reloading the list renew the captions built in code in the new
    // language.
    tree_->Rebuild();
    operations_->Reload();
}
