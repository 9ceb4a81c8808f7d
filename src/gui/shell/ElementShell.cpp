/*
 * Connects the project tree, the element pages, the main menus and the operator banner. A change
 * of the tree's current node goes through Reselect, which shows the node on the pages, clears a
 * problem list made for another base, hands a task to the expert-system page and then lets
 * applyStates set every command's state from WindowCommands::CommandStates. Commands that change a
 * base pass their change to edit(), which runs it through the project's edit runner under a
 * caption and an operations-log kind. After a change, afterChange rebuilds the tree or reassigns
 * its images, shows the current node again and reloads the operations list. The administrator_
 * flag, set from the menus or by the typed keyword, limits editing, folder commands and the
 * creation buttons, and checked_ weakly remembers the base whose problems are listed.
 */
#include "gui/shell/ElementShell.h"

#include "gui/dialogs/NewBaseForm.h"
#include "gui/editors/EditorCommands.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Task.h"
#include "presentation/Groups.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/dialogs/AboutForm.h"
#include "gui/dialogs/SupportForm.h"
#include "gui/shell/LanguageMenu.h"
#include "plugins/PluginHost.h"
#include "gui/reasoning/ExpertSystemPage.h"
#include "gui/shell/ExpertSystemCommands.h"
#include "reasoning/RuleRun.h"
#include "gui/reasoning/TaskRuns.h"
#include "gui/reasoning/TestRunForm.h"
#include "gui/presentation/CodeView.h"
#include "gui/shell/DataCommands.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/RuleSetCommands.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "shell/WindowCommands.h"
#include "storage/AppSettings.h"
#include "gui/shell/HelpPane.h"
#include "storage/LanguageFiles.h"
#include "storage/OpenBases.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "storage/commands/NewBaseEditor.h"
#include "storage/commands/ProjectCommands.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"
#include "gui/visual/LoomSaveCommand.h"
#include "gui/visual/LoomView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <optional>

using namespace MainFormControls;

namespace {

// Help message numbers the window's controls carry.
namespace HelpIds {
constexpr int Tree = 1;
constexpr int TreeBar = 2;
constexpr int FileBar = 3;
constexpr int Description = 4;
constexpr int Loom = 5;
constexpr int Code = 6;
constexpr int ExpertSystem = 7;
constexpr int Operations = 8;
constexpr int Integrity = 9;
} // namespace HelpIds

// Name of the dynamic property that carryHelp stores a help number under. eventFilter reads it on
// each Enter event; a control without it gives an invalid QVariant and changes nothing.
constexpr const char* kHelpProperty = "helpMessage";

// Walks up the parents until the level is 2 or less. An element at level 4 inside a folder at
// level 3 gives the group at level 2. A node already at level 1 or 2 is returned as it is, and
// null gives null.
QTreeWidgetItem* nearestGroup(QTreeWidgetItem* node)
{
    QTreeWidgetItem* n = node;
    while (n && TreeItems::LevelOf(n) > 2)
        n = n->parent();
    return n;
}

// The element kinds that folder commands act on: NewFolder puts a folder beside them, and the copy
// commands move or copy only these kinds.
bool folderKind(TElementKind k)
{
    return k == TElementKind::Template || k == TElementKind::Fact || k == TElementKind::GRule ||
           k == TElementKind::Rule;
}

// "Copy or Remove?" with the buttons Remove (0) and Copy (1); -1 when closed otherwise.
int askCopyOrRemove(QWidget* window)
{
    return MMessageBox(1, 3, QStringLiteral("0=") + LS(QStringLiteral("Copy or Remove")) + QLatin1Char('?'), window);
}

// The start of a copy entry's name in the operations log.
QString copyCaption(bool copy)
{
    // The trailing space lets the caller append the rest of the entry's caption directly.
    return LS(copy ? QStringLiteral("Copy") : QStringLiteral("Remove")) + QLatin1Char(' ');
}

// The kind of a group node (level 2), read from its caption: the group's translated name
// followed by its count.
std::optional<TGroupKind> groupOf(const QTreeWidgetItem* node, const TKnowledgeBase& kb)
{
    // Only level-2 nodes are groups. The " [" after the name means a caption matches a kind only
    // when that kind's whole translated name comes directly before the bracketed count. The first
    // kind that matches is returned.
    if (!node || TreeItems::LevelOf(node) != 2)
        return std::nullopt;
    for (TGroupKind kind : {TGroupKind::Templates, TGroupKind::Facts, TGroupKind::GRules, TGroupKind::Rules,
                            TGroupKind::Tasks, TGroupKind::Scales})
        if (node->text(0).startsWith(LS(Groups::Key(kind, kb)) + QStringLiteral(" [")))
            return kind;
    return std::nullopt;
}

} // namespace

TElementShell::TElementShell(QMainWindow& window, TAppSettings& settings, TProjectShell& project, TMainMenus& menus)
    : QObject(&window)
    , window_(window)
    , settings_(settings)
    , project_(project)
    , menus_(menus)
    , tree_(project.Tree())
{
    // The language libraries are made first because the expert-system page is handed them below
    // and connectCommands loads them.
    languages_ = std::make_unique<TLanguageLibraries>();
    modules_ = std::make_unique<TModuleList>();
    pages_ = new TElementPages(project_.RightColumn());
    // The expert-system page lives inside the pages' host widget, so the pages must exist before
    // it.
    es_ = new TExpertSystemPage(pages_->ExpertSystemHost());
    es_->setObjectName(QStringLiteral("ExpertSystemPage"));
    pages_->ExpertSystemHost()->layout()->addWidget(es_);
    es_->SetLanguageLibraries(languages_.get());
    // Replaced facts change the base, so the tree is rebuilt and the node shown again.
    connect(es_, &TExpertSystemPage::FactsReplaced, this, [this] { afterChange(true); });
    taskRuns_ = new TTaskRuns(this);
    // Only the run of the task on the current node reshows it, so that its description shows the
    // finished run. Runs of other tasks leave the display alone.
    connect(taskRuns_, &TTaskRuns::RunOver, this, [this](TTask* task) {
        if (TreeItems::ObjectAs<TTask>(tree_.currentItem()).get() == task)
            Reselect();
    });
    project_.RightColumn()->layout()->setContentsMargins(0, 0, 0, 0);
    project_.RightColumn()->layout()->addWidget(pages_);
    buildBanner();
    progress_ = new QProgressBar(window_.statusBar());
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setMaximumWidth(250);
    progress_->setTextVisible(false);
    window_.statusBar()->addPermanentWidget(progress_);

    // The two transliteration actions are parented to the bottom button's menu. The tree's context
    // menu reuses them at level 1. Their table names are passed unchanged to
    // WindowCommands::Transliterate.
    translitMenu_ = new QMenu(pages_->TranslitButton());
    QAction* ruEng = translitMenu_->addAction(QStringLiteral("RU -> ENG"));
    ruEng->setObjectName(QString::fromLatin1(TranslitRuEngItem));
    QAction* engRu = translitMenu_->addAction(QStringLiteral("ENG -> RU"));
    engRu->setObjectName(QString::fromLatin1(TranslitEngRuItem));
    connect(ruEng, &QAction::triggered, this, [this] { Transliterate(QStringLiteral("FL")); });
    connect(engRu, &QAction::triggered, this, [this] { Transliterate(QStringLiteral("BL")); });
    pages_->TranslitButton()->setMenu(translitMenu_);

    // The custom policy lets the handler below build a menu for each node. With no edit triggers,
    // a name can be edited only when Edit or NewFolder sets ItemIsEditable and calls editItem. The
    // event filter catches the Delete key.
    tree_.setContextMenuPolicy(Qt::CustomContextMenu);
    tree_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_.installEventFilter(this);
    // Both a new current node and a rebuilt tree reshow the node. Reselect's reselecting_ guard
    // stops any nested reshowing.
    connect(&tree_, &QTreeWidget::currentItemChanged, this, [this] { Reselect(); });
    connect(&tree_, &TProjectTreeView::Rebuilt, this, [this] { Reselect(); });
    // A double-click edits only under the Administrator policy.
    connect(&tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (administrator_)
            Edit();
    });
    // itemChanged also fires for texts set by code. folderRenamed filters out those changes with
    // the editable flag and the reselecting_ guard.
    connect(&tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { folderRenamed(item); });
    connect(&tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The row under the pointer becomes current first, because ContextMenu builds its items
        // from the current node. The returned menu lives until exec returns at the end of the
        // statement.
        if (QTreeWidgetItem* item = tree_.itemAt(pos); item && item != tree_.currentItem())
            tree_.setCurrentItem(item);
        ContextMenu()->exec(tree_.viewport()->mapToGlobal(pos));
    });
    // The ordered-facts box changes the written code, so the node is shown again.
    connect(pages_, &TElementPages::OrderedFactsToggled, this, [this] { Reselect(); });
    // A page change can show or hide the Loom page, which the Loom commands depend on.
    connect(pages_, &TElementPages::PageChanged, this, [this] { applyStates(); });
    // Detail opens only when a base is selected and the Loom surface has an element drawn. The
    // editor gets the surface point where the menu was opened.
    connect(pages_, &TElementPages::DetailRequested, this, [this](QPointF at) {
        const auto kb = selectedKB();
        TObject* drawn = pages_->Loom()->Element();
        if (kb && drawn)
            openEditor([&](const EditorCommands::TContext& c) {
                return EditorCommands::OpenDetail(c, *kb, *drawn, at.x(), at.y());
            });
    });
    // Sets the bar's maximum to the number of lines written, but never below 1, because a
    // QProgressBar with both minimum and maximum at 0 shows a busy indicator instead.
    connect(pages_, &TElementPages::CodeWritten, this, [this](int lines) { progress_->setMaximum(std::max(lines, 1)); });
    // A click goes to its problem's element even on the row already current; keys that move
    // the current row go there too.
    connect(pages_->Problems(), &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { JumpToProblem(pages_->Problems()->row(item)); });
    // A mouse press changes the row while a button is still down, and itemClicked handles that
    // click on release. Checking the buttons means a click jumps only once, while keyboard moves
    // still jump.
    connect(pages_->Problems(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (QApplication::mouseButtons() == Qt::NoButton)
            JumpToProblem(row);
    });

    // Help messages for the controls the pointer moves over.
    const auto carryHelp = [this](QObject* w, int id) {
        // Installing the shell as the event filter is what lets eventFilter see the Enter events
        // for the property.
        w->setProperty(kHelpProperty, id);
        w->installEventFilter(this);
    };
    carryHelp(&tree_, HelpIds::Tree);
    carryHelp(menus_.TreeBar(), HelpIds::TreeBar);
    carryHelp(menus_.FileBar(), HelpIds::FileBar);
    // The help goes on the description's grandparent, so it shows when the pointer enters anywhere
    // in that enclosing widget, not only over the laid-out text.
    carryHelp(pages_->Description()->parentWidget()->parentWidget(), HelpIds::Description);
    carryHelp(pages_->Loom(), HelpIds::Loom);
    carryHelp(pages_->Code(), HelpIds::Code);
    carryHelp(pages_->ExpertSystemHost(), HelpIds::ExpertSystem);
    carryHelp(&project_.OperationsList(), HelpIds::Operations);
    carryHelp(pages_->Problems(), HelpIds::Integrity);

    // The expert-system page belongs to expert-system mode; designers see the task's run on
    // the description page.
    pages_->Tabs()->setTabVisible(pages_->Tabs()->indexOf(pages_->ExpertSystemHost()),
                                  settings_.Config.ExpertSystemMode());
    // connectCommands comes before DisableUncarried so that every carried action is known.
    // SetAdministrator comes last because it ends in Reselect, which needs the pages, the banner
    // and the menus in place.
    connectCommands();
    menus_.DisableUncarried();
    // The window starts under the Administrator policy unless the configuration sets the Operator
    // policy.
    SetAdministrator(!settings_.Config.OperatorPolicy());
}

TElementShell::~TElementShell() = default;

// The banner is placed in its own fixed tool bar. SetAdministrator and KeywordEntered show or hide
// that whole bar through banner_->parentWidget().
void TElementShell::buildBanner()
{
    auto* bar = new QToolBar(&window_);
    bar->setObjectName(QStringLiteral("BannerBar"));
    bar->setMovable(false);
    banner_ = new QWidget(bar);
    banner_->setObjectName(QStringLiteral("OperatorBanner"));
    // the style of the tool bar would paint over a palette: the banner says it with a sheet
    banner_->setAttribute(Qt::WA_StyledBackground, true);
    banner_->setStyleSheet(QStringLiteral("#OperatorBanner { background: #d00000; } #BannerText { color: white; }"));
    auto* layout = new QHBoxLayout(banner_);
    layout->setContentsMargins(6, 2, 6, 2);
    bannerText_ = new QLabel(banner_);
    bannerText_->setObjectName(QStringLiteral("BannerText"));
    QFont bold = bannerText_->font();
    bold.setBold(true);
    bannerText_->setFont(bold);
    keyword_ = new QLineEdit(banner_);
    keyword_->setObjectName(QStringLiteral("KeywordEdit"));
    // the keyword opens the Administrator policy: it is not shown as it is typed
    keyword_->setEchoMode(QLineEdit::Password);
    keyword_->setPlaceholderText(LS(QStringLiteral("Ключевое слово")));
    keyword_->setMaximumWidth(160);
    // The filter lets a mouse press in the field clear what was typed, as eventFilter does.
    keyword_->installEventFilter(this);
    layout->addWidget(bannerText_, 1);
    layout->addWidget(keyword_);
    bar->addWidget(banner_);
    window_.addToolBar(bar);
    // textEdited fires only for edits made by the user. The clear() in SetAdministrator therefore
    // never reaches KeywordEntered.
    connect(keyword_, &QLineEdit::textEdited, this, &TElementShell::KeywordEntered);
}

void TElementShell::connectCommands()
{
    // Looks up the named action, carries it and connects its triggered signal to the slot. A menu
    // item and its tool button share one slot.
    const auto on = [this](const char* name, auto slot) {
        QAction* a = menus_.Action(name);
        menus_.Carry(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    on(TreeEditButton, &TElementShell::Edit);
    on(TreeDeleteButton, &TElementShell::Delete);
    on(NewFolderButton, &TElementShell::NewFolder);
    on(CheckItem, &TElementShell::CheckIntegrity);
    on(OperatorItem, [this] { SetAdministrator(false); });
    on(AdministratorItem, [this] { SetAdministrator(true); });
    on(RunByRulesItem, &TElementShell::runByRules);
    on(RunByRulesButton, &TElementShell::runByRules);
    for (const char* name : {NewTemplateItem, TreeNewTemplateButton})
        on(name, [this] { openEditor(EditorCommands::NewTemplate); });
    for (const char* name : {NewFactItem, TreeNewFactButton})
        on(name, [this] { openEditor(EditorCommands::NewFact); });
    for (const char* name : {RunByCasesItem, RunByCasesButton})
        on(name, [this] { openEditor(EditorCommands::RunByCases); });
    for (const char* name : {NewRuleItem, TreeNewRuleButton})
        on(name, [this] { openEditor(EditorCommands::NewRule); });
    for (const char* name : {NewGRuleItem, TreeNewGRuleButton})
        on(name, [this] { openEditor(EditorCommands::NewGRule); });
    // The tiny Loom is opened with needsBase false, so it opens even when no base is open.
    on(TinyLoomItem, [this] { openEditor(EditorCommands::OpenTinyLoom, false); });
    // The libraries must be loaded before the inference menu is filled from them. Every library
    // that was refused goes into one message, one reason per line.
    languages_->LoadKRLDlls();
    if (!languages_->Refused.isEmpty()) {
        QString lines = QStringLiteral("0=") + LS(QStringLiteral("These libraries were not loaded:"));
        for (const QString& why : languages_->Refused)
            lines += QStringLiteral("\r\n255=") + why;
        MMessageBox(2, 0, lines, &window_);
    }
    // The callback reports whether a language is now chosen. languageChosen then gates the rule
    // run and the code tab.
    LanguageMenu::ReloadMenuItems(*languages_, menus_.Menu(InferenceMenu), [this](bool chosen) { languageChosen(chosen); });
    // The inference menu's actions exist only after ReloadMenuItems, so they are carried here.
    for (QAction* a : menus_.Menu(InferenceMenu)->actions())
        menus_.Carry(a);
    const auto saveBmp = [this] { LoomSaveCommand::Execute(&window_, pages_->Loom()); };
    on(SaveBmpItem, saveBmp);
    on(SaveBmpButton, saveBmp);
    on(OrderByXButton, [this] { pages_->Loom()->OrderByXAxis(); });
    on(ImportDataItem, [this] { DataCommands::ImportData(&window_, DataImport::TMode::Cases, project_, [this] { afterChange(true); }); });
    on(ImportRulesItem, [this] { DataCommands::ImportData(&window_, DataImport::TMode::Rules, project_, [this] { afterChange(true); }); });
    on(CreateCFMItem, [this] { DataCommands::CreateCfm(&window_, selectedKB().get()); });
    for (const char* name : {CreateESItem, CreateESButton})
        on(name, [this] {
            // The command needs a task on the current node; any other node does nothing.
            const auto task = TreeItems::ObjectAs<TTask>(tree_.currentItem());
            if (!task)
                return;
            ExpertSystemCommands::CreateES(&window_, selectedKB(), task, *settings_.Language,
                                           menus_.Menu(ExpertSystemsMenu));
            // the dialog may have changed the task's name and description
            afterChange(true);
        });
    on(AggregateItem, [this] {
        // With no current node, aggregation and decision tables get a null base rather than the
        // tree's command base.
        RuleSetCommands::AggregateBase(&window_, tree_.currentItem() ? selectedKB() : nullptr, project_.Edits(),
                                       *settings_.Language, settings_.HelpMessages, [this] { afterChange(true); });
    });
    on(DecisionTablesItem, [this] { DataCommands::OpenDecisionTables(&window_, tree_.currentItem() ? selectedKB() : nullptr); });
    on(DocumentationItem, &TElementShell::openDocumentation);
    on(AboutItem, &TElementShell::showAbout);
    connect(pages_->DeleteButton(), &QPushButton::clicked, this, &TElementShell::Delete);
    connect(pages_->EditButton(), &QPushButton::clicked, this, &TElementShell::Edit);
    connect(pages_->CheckButton(), &QPushButton::clicked, this, &TElementShell::CheckIntegrity);
}

std::shared_ptr<TKnowledgeBase> TElementShell::selectedKB() const
{
    return tree_.CommandBase();
}

void TElementShell::Reselect()
{
    if (reselecting_)
        return;
    reselecting_ = true;
    QTreeWidgetItem* node = tree_.currentItem();
    Descriptions::THooks hooks;
    // a production base's task runs once, on its first showing, in the engine
    hooks.StartTaskRun = [this](const std::shared_ptr<TTask>& task, QWidget* WC, int top) {
        return taskRuns_->Show(task, WC, top);
    };
    hooks.OpenCaseResult = [this](const TTask& task, int line) { EditorCommands::OpenCaseResult(&window_, task, line); };
    // The bar is reset before Show, because showing the code page can signal CodeWritten and set a
    // new maximum.
    progress_->setMaximum(1);
    progress_->setValue(0);
    pages_->Show(node, tree_.Bases(), hooks);
    const auto task = TreeItems::ObjectAs<TTask>(node);
    // The base is looked up only when there is a node, so an empty selection clears a problem list
    // that was kept.
    const auto kb = node ? selectedKB() : nullptr;
    // The problem list belongs to the base it was made for: another base's node clears it.
    if (const auto checked = checked_.lock(); !checked || checked != kb) {
        checked_.reset();
        pages_->ShowProblems({});
    }
    if (task && kb) {
        es_->ShowTask(kb, task);
        // in expert-system mode a task is a consultation: its page comes first
        if (settings_.Config.ExpertSystemMode())
            pages_->Tabs()->setCurrentWidget(pages_->ExpertSystemHost());
    } else {
        es_->Clear();
    }
    // Retranslate runs whether a task was shown or the page was cleared.
    es_->Retranslate();
    // States are applied last, so they see the node and the tab just shown, which may have just
    // switched to the expert-system page.
    applyStates();
    reselecting_ = false;
}

// Every state comes from CommandStates for the node's kind, its level (0 without a node), its base
// and the policy. Editing is further limited to bases, folders and kinds that have an editor.
void TElementShell::applyStates()
{
    QTreeWidgetItem* node = tree_.currentItem();
    const auto held = TreeItems::ObjectOf(node);
    const TElementKind kind = KindOf(held.get());
    const auto kb = node ? selectedKB() : nullptr;
    const WindowCommands::TCommandStates st =
        WindowCommands::CommandStates(kind, node ? TreeItems::LevelOf(node) : 0, kb.get(), administrator_);

    const bool editable =
        kind == TElementKind::Base || kind == TElementKind::Folder || EditorCommands::Editable(kind, kb.get());
    menus_.Enable(menus_.Action(TreeEditButton), st.Edit && editable);
    pages_->EditButton()->setEnabled(st.BottomEdit && editable);
    menus_.Enable(menus_.Action(TreeDeleteButton), st.Delete);
    pages_->DeleteButton()->setEnabled(st.BottomDelete);
    // The tree button and the bottom button share one translated hint about what Delete will do.
    const QString hint = LS(st.DeleteHint);
    menus_.Action(TreeDeleteButton)->setToolTip(hint);
    pages_->DeleteButton()->setToolTip(hint);
    pages_->TranslitButton()->setEnabled(st.Translit);
    menus_.Enable(menus_.Action(NewFolderButton), st.NewFolder);
    menus_.Enable(menus_.Action(CheckItem), st.Check);
    pages_->CheckButton()->setEnabled(st.Check);
    for (const char* name : {NewTemplateItem, TreeNewTemplateButton})
        menus_.Enable(menus_.Action(name), st.NewTemplate);
    for (const char* name : {NewFactItem, TreeNewFactButton})
        menus_.Enable(menus_.Action(name), st.NewFact);
    for (const char* name : {NewGRuleItem, TreeNewGRuleButton})
        menus_.Enable(menus_.Action(name), st.NewGRule);
    for (const char* name : {NewRuleItem, TreeNewRuleButton})
        menus_.Enable(menus_.Action(name), st.NewRule);
    // Running by rules also needs an inference language to be chosen.
    for (const char* name : {RunByRulesItem, RunByRulesButton})
        menus_.Enable(menus_.Action(name), st.RunByRules && languageChosen_);
    for (const char* name : {RunByCasesItem, RunByCasesButton})
        menus_.Enable(menus_.Action(name), st.RunByCases);
    for (const char* name : {CreateESItem, CreateESButton})
        menus_.Enable(menus_.Action(name), st.CreateES);
    menus_.Enable(menus_.Action(AggregateItem), st.Aggregate);
    const bool loom = pages_->LoomShown();
    // The Loom commands work only while the Loom page is shown. The two tool buttons are also
    // hidden otherwise.
    for (const char* name : {SaveBmpItem, SaveBmpButton, OrderByXButton})
        menus_.Enable(menus_.Action(name), loom && st.LoomCommands);
    menus_.Action(SaveBmpButton)->setVisible(loom);
    menus_.Action(OrderByXButton)->setVisible(loom);
    // Closing depends only on whether the tree has a selected base, whatever the node's level.
    menus_.Enable(menus_.Action(CloseKBItem), tree_.SelectedBase() != nullptr);

    // The Operator policy hides what it may not use.
    menus_.Enable(menus_.Action(NewKBItem), administrator_);
    menus_.Enable(menus_.Action(TreeNewKBButton), administrator_);
    menus_.Menu(ImportMenu)->setEnabled(administrator_);
    // Under the Operator policy these creation buttons are hidden as well as disabled.
    for (const char* name : {TreeNewKBButton, TreeNewTemplateButton, TreeNewGRuleButton, NewButton})
        menus_.Action(name)->setVisible(administrator_);
}

bool TElementShell::edit(const QString& name, int kind, const std::function<bool()>& change)
{
    // True only when the runner reports the change applied. Callers skip their refresh on any
    // other outcome.
    return project_.Edits().Run(name, kind, change) == TEditOutcome::Applied;
}

void TElementShell::afterChange(bool rebuildTree)
{
    // A rebuild is needed when nodes come or go. Otherwise reassigning the images is enough to
    // update the existing nodes.
    if (rebuildTree)
        tree_.Rebuild();
    else
        ProjectTree::ReassignImages(&tree_);
    Reselect();
    project_.OperationsList().Reload();
}

void TElementShell::Delete()
{
    QTreeWidgetItem* node = tree_.currentItem();
    const auto held = TreeItems::ObjectOf(node);
    if (!held)
        return;
    const TElementKind kind = KindOf(held.get());
    const QString question = kind == TElementKind::Base ? LS(QStringLiteral("Close the knowledge base?"))
                                                        : LS(QStringLiteral("Delete")) + QLatin1Char('?');
    // Only an answer of 0 goes on. Any other answer, including closing the box, leaves everything
    // as it was.
    if (MMessageBox(1, 1, QStringLiteral("0=") + question, &window_) != 0)
        return;
    const auto kb = selectedKB();
    if (!kb)
        return;

    if (kind == TElementKind::Base) {
        // A base whose save failed stays open: nothing of the user's work is dropped, and
        // the log lists no closing.
        if (!edit(WindowCommands::DeletionCaption(held.get()), TOperationsLog::Delete, [&] {
                // The save runs inside the edit. A failed save returns false, so the base stays
                // open and nothing is recorded.
                if (project_.Commands().Save(kb.get()) == -1)
                    return false;
                // The problem list belongs to the base being closed, so it is emptied before the
                // base goes.
                pages_->ShowProblems({});
                project_.Bases().RemoveByID(kb->ID);
                return true;
            }))
            return;
        afterChange(false);
        return;
    }
    if (kind == TElementKind::Folder) {
        // A folder is confirmed a second time, because its contents are deleted with it.
        if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Удалить папку и все ее содержимое?")),
                        &window_) != 0)
            return;
        QTreeWidgetItem* group = nearestGroup(node);
        if (!edit(WindowCommands::DeletionCaption(held.get()), TOperationsLog::Delete, [&] {
                return WindowCommands::DeleteFolder(*kb, static_cast<const TTmObj*>(held.get())) == 0;
            }))
            return;
        // the rebuilt tree shows the group the folder was in
        tree_.setCurrentItem(group);
        afterChange(true);
        return;
    }
    // A non-empty refusal text stops the deletion and is shown to the user instead.
    const QString refusal = WindowCommands::DeletionRefusal(*kb, held.get());
    if (!refusal.isEmpty()) {
        MMessageBox(2, 0, refusal, &window_);
        return;
    }
    const bool deleted = edit(WindowCommands::DeletionCaption(held.get()), TOperationsLog::Delete,
                              [&] { return WindowCommands::DeleteElement(*kb, held.get()) == 0; });
    // This branch runs whether or not the deletion was applied. The template's object is read from
    // the parent before the rebuild, and its new node is selected after it.
    if (kind == TElementKind::Slot) {
        // the template's node is made anew with its remaining slots
        std::shared_ptr<TObject> owner = TreeItems::ObjectOf(node->parent());
        tree_.Rebuild();
        if (owner)
            tree_.Select(*owner);
        afterChange(false);
        return;
    }
    if (!deleted)
        return;
    // The group and the parent are read before the node is deleted. The group's count caption is
    // then recounted directly, with no tree rebuild.
    QTreeWidgetItem* group = nearestGroup(node);
    QTreeWidgetItem* parent = node->parent();
    // The previous flag is kept, so a Delete that runs during a reselect leaves the guard as it
    // found it.
    const bool wasReselecting = reselecting_;
    reselecting_ = true; // the node goes before anything is shown again
    delete node;
    reselecting_ = wasReselecting;
    if (group)
        ProjectTree::RebuildCountCaption(group, project_.Bases().Count());
    // The selection is cleared and the group, or the parent without a group, becomes current.
    // afterChange(false) then only reassigns images, since the node was removed by hand.
    tree_.clearSelection();
    tree_.setCurrentItem(group ? group : parent);
    afterChange(false);
}

void TElementShell::Edit()
{
    QTreeWidgetItem* node = tree_.currentItem();
    const auto held = TreeItems::ObjectOf(node);
    const TElementKind kind = KindOf(held.get());
    // A base is edited in the base form. Afterwards, whatever the form's outcome, the bases are
    // notified and the operations list is reloaded.
    if (kind == TElementKind::Base) {
        TNewBaseEditor editor(project_.Bases(), project_.Log(), static_cast<TKnowledgeBase*>(held.get()));
        TNewBaseForm form(editor, *settings_.Language, &window_);
        form.exec();
        project_.Bases().NotifyChanged();
        project_.OperationsList().Reload();
        return;
    }
    // Under the Administrator policy a folder is renamed in place. folderRenamed finishes the
    // rename when the item's text changes.
    if (kind == TElementKind::Folder && administrator_) {
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        tree_.editItem(node, 0);
        return;
    }
    const auto kb = selectedKB();
    if (kb && held && EditorCommands::Editable(kind, kb.get()))
        openEditor([&](const EditorCommands::TContext& c) { return EditorCommands::Edit(c, *kb, *held); });
}

void TElementShell::openEditor(const std::function<TObject*(const EditorCommands::TContext&)>& open, bool needsBase)
{
    // The context gives every editor the open bases, the edit runner, the help messages, the
    // window and the replacements.
    EditorCommands::TContext c;
    c.Bases = tree_.Bases();
    c.Edits = &project_.Edits();
    c.Help = &settings_.HelpMessages;
    c.Window = &window_;
    c.Replacements = &settings_.Replacements;
    // A command that needs a base does nothing while no base is open.
    if (c.Bases.empty() && needsBase)
        return;
    TObject* made = open(c);
    // The tree is rebuilt so the new or changed element has a node, and a returned element is
    // selected. afterChange(false) then skips a second rebuild.
    tree_.Rebuild();
    if (made)
        tree_.Select(*made);
    afterChange(false);
}

void TElementShell::folderRenamed(QTreeWidgetItem* item)
{
    // Changes made while reshowing, and changes to items not opened for editing, are not renames.
    if (reselecting_ || !(item->flags() & Qt::ItemIsEditable))
        return;
    const auto folder = TreeItems::ObjectAs<TTmObj>(item);
    const auto kb = ProjectTree::GetKBForNode(item, tree_.Bases());
    if (!folder || !kb || item->text(0) == folder->Name)
        return;
    // The flag is cleared first. The setText calls below fire itemChanged again and then stop at
    // the first check, even apart from the signal blockers.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // An Operator, or a name that is empty after trimming, gets the folder's old name back, with
    // the tree's signals blocked.
    if (!administrator_ || item->text(0).trimmed().isEmpty()) {
        const QSignalBlocker quiet(&tree_);
        item->setText(0, folder->Name);
        return;
    }
    const QString name = item->text(0);
    const QString caption = LS(QStringLiteral("Rename the folder")) + QStringLiteral(": ") + folder->Name +
                            QStringLiteral(" -> ") + name;
    // A rename that is not applied also puts the old name back.
    if (!edit(caption, TOperationsLog::Edit, [&] { return WindowCommands::RenameFolder(*kb, *folder, name) == 0; })) {
        const QSignalBlocker quiet(&tree_);
        item->setText(0, folder->Name);
    }
    Reselect();
    project_.OperationsList().Reload();
}

void TElementShell::NewFolder()
{
    QTreeWidgetItem* node = tree_.currentItem();
    const auto kb = selectedKB();
    if (!node || !kb || !administrator_)
        return;
    const auto held = TreeItems::ObjectOf(node);
    const TElementKind kind = KindOf(held.get());
    int packageKind = -1;
    const TTmObj* enclosing = nullptr;
    // Example of the cases: a fact node gives its kind's package and the folder above it. A folder
    // node gives its own package and itself. A Facts group gives the Facts package with no
    // enclosing folder. Tasks and Scales groups leave -1, and the command stops.
    const bool besideElement = folderKind(kind);
    if (besideElement) {
        // beside the element, inside its folder if it has one
        packageKind = WindowCommands::PackageKindOf(held.get());
        enclosing = TreeItems::ObjectAs<TTmObj>(node->parent()).get();
    } else if (kind == TElementKind::Folder) {
        const auto* folder = static_cast<const TTmObj*>(held.get());
        packageKind = folder->ID2 % 10;
        enclosing = folder;
    } else if (const auto group = groupOf(node, *kb)) {
        // the four package lists follow the groups' order
        if (*group == TGroupKind::Templates || *group == TGroupKind::Facts || *group == TGroupKind::GRules ||
            *group == TGroupKind::Rules)
            packageKind = static_cast<int>(*group);
    }
    if (packageKind < 0)
        return;
    // Folders nest one level: inside a nested folder the new one goes beside it instead.
    if (enclosing && !enclosing->ID_Root.isEmpty()) {
        const QString root = enclosing->ID_Root;
        enclosing = nullptr;
        // The search walks up from the node to the folder whose ID is the enclosing folder's root.
        // If none is found, the new folder goes at the top of its group.
        for (QTreeWidgetItem* n = node; n && !enclosing; n = n->parent())
            if (auto f = TreeItems::ObjectAs<TTmObj>(n); f && f->ID == root)
                enclosing = f.get();
    }
    TTmObj* folder = nullptr;
    if (!edit(LS(QStringLiteral("Create a folder")) + QStringLiteral(": ") + LS(QStringLiteral("New package")),
              TOperationsLog::Create, [&] {
                  // The new folder is captured inside the change. A null result makes the edit
                  // fail, and nothing is rebuilt.
                  folder = WindowCommands::NewFolder(*kb, WindowCommands::FolderID2(packageKind, besideElement),
                                                     enclosing, QDateTime::currentDateTime());
                  return folder != nullptr;
              }))
        return;
    project_.OperationsList().Reload();
    tree_.Rebuild();
    // After the rebuild the new folder's node is found, made current and opened for naming.
    if (QTreeWidgetItem* made = ProjectTree::FindNode(&tree_, folder)) {
        tree_.setCurrentItem(made);
        if (administrator_) {
            made->setFlags(made->flags() | Qt::ItemIsEditable);
            tree_.editItem(made, 0);
        }
    }
}

void TElementShell::FillCopyToMenu(QMenu* menu)
{
    // The menu is cleared first, so a second call fills it anew. The Copy-to commands need a base
    // and an element of a folder kind.
    menu->clear();
    const auto held = tree_.SelectedObject();
    const auto kb = selectedKB();
    if (!kb || !folderKind(KindOf(held.get()))) {
        menu->setEnabled(false);
        return;
    }
    const auto folders = WindowCommands::CopyTargets(*kb, held.get());
    for (const TTmObj* f : folders) {
        QString caption = f->Name.trimmed();
        // An '&' in a folder name would become a Qt mnemonic marker, so it is dropped from the
        // caption.
        caption.remove(QLatin1Char('&'));
        QAction* a = menu->addAction(caption);
        // The folder's ID is captured rather than the pointer. CopyToFolder looks the target up
        // again when the action fires.
        const QString id = f->ID;
        connect(a, &QAction::triggered, this, [this, id] { CopyToFolder(id); });
    }
    // The root target is offered only when at least one folder target exists.
    if (!folders.empty()) {
        connect(menu->addAction(QStringLiteral("[root]")), &QAction::triggered, this,
                [this] { CopyToFolder(QString()); });
    }
    // Other open bases take the element at the top of its group.
    bool separated = false;
    for (const auto& other : tree_.Bases()) {
        if (!other || other == kb)
            continue;
        if (!separated) {
            menu->addSeparator();
            separated = true;
        }
        QAction* a = menu->addAction(LS(QStringLiteral("Knowledge base")) + QStringLiteral(": ") + other->Name);
        a->setObjectName(QStringLiteral("CopyToBase"));
        // Each other base is held weakly, so an action for a base closed before it fires does
        // nothing.
        std::weak_ptr<TKnowledgeBase> target = other;
        connect(a, &QAction::triggered, this, [this, target] {
            if (auto t = target.lock())
                CopyToBase(*t);
        });
    }
    // The menu is enabled when any target was added.
    menu->setEnabled(!menu->isEmpty());
}

void TElementShell::CopyToFolder(const QString& folderID)
{
    const auto kb = selectedKB();
    if (!kb)
        return;
    const int answer = askCopyOrRemove(&window_);
    if (answer < 0)
        return;
    const bool copy = answer == 1;
    // Every selected node of a folder kind in the same base is taken. keep holds their objects, so
    // the raw pointers in elements stay valid through the edit.
    std::vector<std::shared_ptr<TObject>> keep;
    std::vector<const TObject*> elements;
    for (QTreeWidgetItem* item : tree_.selectedItems()) {
        auto held = TreeItems::ObjectOf(item);
        if (folderKind(KindOf(held.get())) &&
            ProjectTree::GetKBForNode(item, tree_.Bases()) == kb) {
            elements.push_back(held.get());
            keep.push_back(std::move(held));
        }
    }
    if (elements.empty())
        return;
    const TTmObj* folder = nullptr;
    // The target is looked up again among the first element's targets. An empty ID, or one no
    // longer offered, leaves the folder null, which means the root.
    for (const TTmObj* f : WindowCommands::CopyTargets(*kb, elements.front()))
        if (!folderID.isEmpty() && f->ID == folderID)
            folder = f;
    const QString caption = folder ? folder->Name.trimmed() : QStringLiteral("[root]");
    // The entry keeps the state before the move, so undoing it brings the elements back.
    if (edit(copyCaption(copy) + LS(QStringLiteral("objects to the package: ")) + QLatin1Char(' ') + caption,
             TOperationsLog::CopyToPackage,
             [&] { return WindowCommands::CopyToFolder(*kb, elements, folder, copy) >= 0; }))
        afterChange(true);
}

void TElementShell::CopyToBase(TKnowledgeBase& target)
{
    const auto kb = selectedKB();
    const auto held = tree_.SelectedObject();
    if (!kb || !held)
        return;
    const int answer = askCopyOrRemove(&window_);
    if (answer < 0)
        return;
    const bool copy = answer == 1;
    std::shared_ptr<TObject> made;
    if (!edit(copyCaption(copy) + LS(QStringLiteral("objects to the knowledge base: ")) + target.Name,
              TOperationsLog::CopyToPackage, [&] {
                  // Only the single selected object goes. The last argument asks for a removal
                  // when the user chose Remove.
                  made = WindowCommands::CopyToBase(*kb, target, held.get(), !copy);
                  return made != nullptr;
              }))
        return;
    tree_.Rebuild();
    if (made)
        tree_.Select(*made);
    afterChange(false);
}

void TElementShell::Transliterate(const QString& table)
{
    const auto kb = selectedKB();
    const auto held = tree_.SelectedObject();
    if (!kb || !held)
        return;
    // A result of 0 rebuilds the tree. Any other result leaves the window as it is.
    if (WindowCommands::Transliterate(held.get(), *kb, table) == 0)
        afterChange(true);
}

void TElementShell::CheckIntegrity()
{
    const auto kb = selectedKB();
    if (!kb)
        return;
    kb->CheckForCErrors();
    const auto items = kb->CErrorItems();
    // checked_ lets Reselect keep the list while nodes of this base are selected, and lets
    // JumpToProblem map rows back to elements.
    checked_ = kb;
    QStringList captions;
    for (const auto& item : items)
        captions.append(item.Caption);
    pages_->ShowProblems(captions);
    if (captions.isEmpty()) {
        MMessageBox(0, 0, QStringLiteral("0=") + LS(QStringLiteral("The violations of the knowledge base consistency "
                                                                   "are not detected")),
                    &window_);
    } else {
        MMessageBox(1, 0,
                    QStringLiteral("0=") + QString::number(captions.size()) +
                        LS(QStringLiteral("The violations of the knowledge base consistency are detected")),
                    &window_);
    }
}

void TElementShell::JumpToProblem(int row)
{
    const auto kb = checked_.lock();
    if (!kb || row < 0)
        return;
    // The items are read again on each jump. Rows match them only while the base's problems are
    // unchanged since the list was filled.
    const auto items = kb->CErrorItems();
    if (row >= static_cast<int>(items.size()) || !items[static_cast<size_t>(row)].Object)
        return;
    // Whatever the problem names, its node is where the user wants to go.
    tree_.Select(*items[static_cast<size_t>(row)].Object);
}

void TElementShell::Retranslate()
{
    keyword_->setPlaceholderText(LS(QStringLiteral("Ключевое слово")));
    // The keyword field is hidden only once the keyword has switched the policy.
    bannerText_->setText(keyword_->isHidden() && administrator_
                             ? LS(QStringLiteral("Внимание! Активирован режим Администратора"))
                             : LS(QStringLiteral("Domain-Specific Editor Mode")));
    // The node is shown again, so the pages and command captions pick up the new language.
    Reselect();
}

void TElementShell::SetAdministrator(bool administrator)
{
    // The menu check marks follow the flag. The banner is reset with its field shown, and the
    // whole bar is visible only under the Operator policy.
    administrator_ = administrator;
    menus_.Action(OperatorItem)->setChecked(!administrator);
    menus_.Action(AdministratorItem)->setChecked(administrator);
    bannerText_->setText(LS(QStringLiteral("Domain-Specific Editor Mode")));
    keyword_->clear();
    keyword_->setVisible(true);
    banner_->parentWidget()->setVisible(!administrator);
    Reselect();
}

void TElementShell::KeywordEntered(const QString& typed)
{
    // Each user edit is compared with the configured keyword. Under the Administrator policy
    // typing does nothing.
    if (administrator_ || !WindowCommands::IsAdministratorKeyword(typed, settings_.Config.AdminKeyword))
        return;
    SetAdministrator(true);
    // The banner stays to say what happened; only the field goes.
    banner_->parentWidget()->setVisible(true);
    keyword_->hide();
    bannerText_->setText(LS(QStringLiteral("Внимание! Активирован режим Администратора")));
}

std::unique_ptr<QMenu> TElementShell::ContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("TreeContextMenu"));
    QTreeWidgetItem* node = tree_.currentItem();
    const int level = node ? TreeItems::LevelOf(node) : 0;
    // Each mirrored item forwards to the menu action's trigger, so it runs the same slot. It
    // copies the action's enabled state when the menu is built, and a missing action gives a
    // disabled item.
    const auto mirror = [&](QMenu* m, const char* name, const QString& caption) {
        QAction* source = menus_.Action(name);
        QAction* a = m->addAction(caption);
        a->setEnabled(source && source->isEnabled());
        if (source)
            connect(a, &QAction::triggered, source, &QAction::trigger);
        return a;
    };
    if (level == 1) {
        QMenu* create = menu->addMenu(LS(QStringLiteral("Create")));
        mirror(create, NewTemplateItem, menus_.Action(NewTemplateItem)->text());
        mirror(create, NewFactItem, menus_.Action(NewFactItem)->text());
        mirror(create, NewGRuleItem, menus_.Action(NewGRuleItem)->text());
        mirror(create, NewRuleItem, menus_.Action(NewRuleItem)->text());
        // the bottom transliteration button is hidden; its menu is offered here too
        QMenu* translit = menu->addMenu(pages_->TranslitButton()->text());
        translit->setEnabled(pages_->TranslitButton()->isEnabled());
        // The transliteration actions are shared with the bottom button's menu, so both run the
        // same tables.
        for (QAction* a : translitMenu_->actions())
            translit->addAction(a);
    } else if (level == 0) {
        mirror(menu.get(), TreeNewKBButton, LS(QStringLiteral("Create")));
    } else if (level == 2) {
        // the group's own kind of element
        const auto kb = selectedKB();
        const auto group = kb ? groupOf(node, *kb) : std::nullopt;
        // A Templates group, and a group whose kind is not recognised (Tasks, Scales or none),
        // both offer a new template.
        const char* item = NewTemplateItem;
        if (group == TGroupKind::Facts)
            item = NewFactItem;
        else if (group == TGroupKind::GRules)
            item = NewGRuleItem;
        else if (group == TGroupKind::Rules)
            item = NewRuleItem;
        mirror(menu.get(), item, LS(QStringLiteral("Create")));
    }
    if (level == 3 || level == 4) {
        QAction* edit = menu->addAction(pages_->EditButton()->text());
        // Edit is offered when either the bottom button or the tree button allows it.
        edit->setEnabled(pages_->EditButton()->isEnabled() || menus_.Action(TreeEditButton)->isEnabled());
        connect(edit, &QAction::triggered, this, &TElementShell::Edit);
        QAction* del = menu->addAction(pages_->DeleteButton()->text());
        del->setEnabled(menus_.Action(TreeDeleteButton)->isEnabled());
        connect(del, &QAction::triggered, this, &TElementShell::Delete);
    }
    if (level >= 3 && level <= 5) {
        const auto caption = settings_.Language->ControlTexts(13, QString::fromLatin1(CopyToMenu)).Caption;
        // The caption comes from the language's control texts and falls back to a built-in caption
        // when there is none.
        QMenu* copyTo = menu->addMenu(caption ? *caption : QStringLiteral("Скопировать в"));
        copyTo->setObjectName(QString::fromLatin1(CopyToMenu));
        FillCopyToMenu(copyTo);
    }
    // Every level ends with the report command.
    mirror(menu.get(), ReportItem, menus_.Action(ReportItem)->text());
    return menu;
}

void TElementShell::ShowHelp(int id)
{
    // Entering controls with the same number again does not reload the help pane.
    if (id == shownHelp_)
        return;
    shownHelp_ = id;
    ReloadHelpMessage(project_.HelpPane(), id, settings_.HelpMessages);
}

bool TElementShell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QVariant id = watched->property(kHelpProperty);
        if (id.isValid())
            ShowHelp(id.toInt());
    } else if (watched == keyword_ && event->type() == QEvent::MouseButtonPress) {
        keyword_->clear();
    } else if (watched == &tree_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !tree_.isPersistentEditorOpen(tree_.currentItem())) {
        Delete();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TElementShell::openDocumentation()
{
    // The language folder is joined directly before the file name, so it carries its own trailing
    // separator. The Russian manual is used when the language's manual is missing, and nothing
    // opens when neither exists.
    QString manual = ProgramFolder::Path(QStringLiteral("Help/") + settings_.Config.LangFolder +
                                         QStringLiteral("ORVX_User_manual.pdf"));
    if (!QFileInfo::exists(manual))
        manual = ProgramFolder::Path(QStringLiteral("Help/ru/ORVX_User_manual.pdf"));
    if (QFileInfo::exists(manual))
        QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void TElementShell::showAbout()
{
    // The module list is filled again on every opening. The support form is a modal child of the
    // about form.
    modules_->Fill();
    TAboutForm about(*modules_, &window_);
    connect(&about, &TAboutForm::SupportRequested, &about, [this, &about] {
        TSupportForm support(settings_.Config.TesselServerUrl, &about);
        support.exec();
    });
    about.exec();
}

void TElementShell::runByRules()
{
    const auto kb = selectedKB();
    if (!kb)
        return;
    // A base with integrity problems is not run: the problems are listed instead.
    const QString refusal = RuleRun::TestingRefusal(*kb);
    // A refused run lists the base's problems just as CheckIntegrity does, and sets checked_ so
    // the rows can be followed.
    if (!refusal.isEmpty()) {
        QStringList captions;
        for (const auto& item : kb->CErrorItems())
            captions.append(item.Caption);
        checked_ = kb;
        pages_->ShowProblems(captions);
        MMessageBox(1, 0, refusal, &window_);
        return;
    }
    TTestRunForm::TSetup setup;
    setup.Bases = tree_.Bases();
    setup.Languages = languages_.get();
    setup.Log = &project_.Log();
    setup.Help = &settings_.HelpMessages;
    setup.Preselected = kb;
    TTestRunForm form(setup, &window_);
    std::weak_ptr<TTask> made;
    // The form is modal and made is local, so the lambda writes to made only while the form runs.
    // A task it created is selected after the rebuild.
    connect(&form, &TTestRunForm::TaskCreated, this,
            [&made](TKnowledgeBase*, std::shared_ptr<TTask> task) { made = task; });
    form.exec();
    project_.OperationsList().Reload();
    tree_.Rebuild();
    if (const auto task = made.lock())
        tree_.Select(*task);
}

void TElementShell::languageChosen(bool chosen)
{
    languageChosen_ = chosen;
    // The code tab and the rule-run button exist only with a chosen language.
    menus_.Action(RunByRulesButton)->setVisible(chosen);
    applyStates();
    const int codeTab = pages_->Tabs()->indexOf(pages_->Code()->parentWidget());
    pages_->Tabs()->setTabVisible(codeTab, chosen);
    // When the code tab is current, the node is shown again so its code is written.
    if (chosen && pages_->Tabs()->currentIndex() == codeTab)
        Reselect();
}
