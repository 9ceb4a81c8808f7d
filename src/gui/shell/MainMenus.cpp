/*
 * Builds the main window's whole command set in one pass: the menu bar's menus, the file tool bar
 * and the vertical tree tool bar. Each action and menu gets an object name from MainFormControls
 * and is recorded under that name. Other parts of the window look commands up with Action and
 * Menu, mark the ones they connect with Carry, and switch them with Enable. DisableUncarried then
 * greys whatever nobody carried. Carried state lives only in carried_, so Enable cannot turn on a
 * command that was never carried.
 */
#include "gui/shell/MainMenus.h"

#include "gui/presentation/TreeIcons.h"
#include "presentation/TreeNode.h"
#include "gui/shell/MainFormControls.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace MainFormControls;

TMainMenus::TMainMenus(QMainWindow& window)
    : window_(window)
{
    QMenuBar* bar = window_.menuBar();
    // Top-level menus are parented to the window and recorded in menus_ like submenus, so Menu
    // finds menus of both kinds.
    const auto top = [&](const char* name, const QString& caption) {
        auto* menu = new QMenu(caption, &window_);
        menu->setObjectName(QString::fromLatin1(name));
        bar->addMenu(menu);
        menus_.insert(menu->objectName(), menu);
        return menu;
    };

    // The captions here are the built-in ones; per MainFormControls, the language file supplies
    // captions by object name, not by these strings.
    QMenu* file = top(FileMenu, QStringLiteral("Файл"));
    add(file, OpenItem, QStringLiteral("Открыть..."));
    add(file, LoadItem, QStringLiteral("Загрузить..."));
    add(file, SaveItem, QStringLiteral("Сохранить"));
    add(file, SaveAsItem, QStringLiteral("Сохранить как..."));
    submenu(file, RecentFilesMenu, QStringLiteral("Последние файлы"));
    file->addSeparator();
    QMenu* import = submenu(file, ImportMenu, QStringLiteral("Импорт"));
    // Each import item is captioned with its own object name.
    for (const char* name : {ImportClipsItem, ImportCmapItem, ImportBirchItem, ImportProtegeItem, ImportRoseItem,
                             ImportStarUmlItem, ImportXMindItem, ImportSheafItem})
        add(import, name, QString::fromLatin1(name));
    QMenu* exportMenu = submenu(file, ExportMenu, QStringLiteral("Экспорт"));
    for (const char* name : {ExportClipsItem, ExportXtmItem, ExportDecisionTablesItem, ExportDroolsItem,
                             ExportFuzzyClipsItem, ExportPhpItem, ExportOwlItem, ExportRoseItem, ExportRdfItem,
                             ExportXmiItem})
        add(exportMenu, name, QString::fromLatin1(name));
    file->addSeparator();
    add(file, ExitItem, QStringLiteral("Выход"));

    QMenu* kb = top(KBMenu, QStringLiteral("База знаний"));
    add(kb, UndoItem, QStringLiteral("Отменить последнюю операцию"));
    kb->addSeparator();
    add(kb, NewKBItem, QStringLiteral("Новая база знаний"));
    QMenu* create = submenu(kb, CreateMenu, QStringLiteral("Создать"));
    add(create, NewTemplateItem, QStringLiteral("Образец (шаблон)"));
    add(create, NewFactItem, QStringLiteral("Факт"));
    add(create, NewGRuleItem, QStringLiteral("Обобщенное правило"));
    add(create, NewRuleItem, QStringLiteral("Правило"));
    kb->addSeparator();
    add(kb, EntityReportsItem, QStringLiteral("Отчет по сущностям (.txt)"));
    add(kb, ReportItem, QStringLiteral("Сформировать отчет (.docx)"));
    add(kb, ImportDataItem, QStringLiteral("Импорт данных"));
    add(kb, ImportRulesItem, QStringLiteral("Импорт правил"));
    kb->addSeparator();
    add(kb, CheckItem, QStringLiteral("Проверить целостность (Check)"));
    add(kb, RunByRulesItem, QStringLiteral("Запуск по правилам"));
    add(kb, RunByCasesItem, QStringLiteral("Вывод по прецедентам"));
    add(kb, AggregateItem, QStringLiteral("Агрегировать образцы"));
    add(kb, ReverseItem, QStringLiteral("Реверсирование правил"));
    add(kb, CreateESItem, QStringLiteral("Создать экспертную систему"));
    add(kb, CreateCFMItem, QStringLiteral("Создать CFM-спецификации"));
    add(kb, DecisionTablesItem, QStringLiteral("Редактор таблиц решений"));
    add(kb, TinyLoomItem, QStringLiteral("Редактор Loom"));
    kb->addSeparator();
    add(kb, CloseKBItem, QStringLiteral("Отключить"));

    QMenu* service = top(ServiceMenu, QStringLiteral("Сервис"));
    QMenu* mode = submenu(service, ModeMenu, QStringLiteral("Режим"));
    // add returns each new action, so the initializer list lets one loop make both of them
    // checkable.
    for (QAction* a : {add(mode, OperatorItem, QStringLiteral("Оператор")),
                       add(mode, AdministratorItem, QStringLiteral("Администратор"))})
        a->setCheckable(true);
    // filled with the language libraries found (the "CLIPS (6.1)" item)
    submenu(service, InferenceMenu, QStringLiteral("Машина вывода"));
    // The dictionaries command is built and named but kept out of sight.
    add(service, DictionariesItem, QStringLiteral("Справочники"))->setVisible(false);
    QMenu* language = submenu(service, LanguageMenu, QStringLiteral("Язык"));
    for (QAction* a : {add(language, RussianItem, QStringLiteral("Русский")),
                       add(language, EnglishItem, QStringLiteral("English"))})
        a->setCheckable(true);

    QMenu* loom = top(LoomMenu, QStringLiteral("Loom"));
    add(loom, SaveBmpItem, QStringLiteral("Сохранить текущий элемент как .bmp"));
    // Hiding the menu's action removes Loom from the bar, while Menu(LoomMenu) still returns it.
    loom->menuAction()->setVisible(false);
    // The built expert systems are listed above these two fixed items (at the window's
    // first activation and as they are built).
    QMenu* expertSystems = top(ExpertSystemsMenu, QStringLiteral("Экспертные системы"));
    // The separator and the explorer item are the two fixed entries that
    // ExpertSystemCommands::GetListOfExpertSystems subtracts from its count.
    expertSystems->addSeparator();
    add(expertSystems, ESExplorerItem, QStringLiteral("Проводник экспертных систем"));
    QMenu* cloud = top(CloudMenu, QStringLiteral("Tessel Cloud [beta]"));
    // filled by the cloud client from the service's lists; disabled while empty
    submenu(cloud, CloudBasesMenu, QStringLiteral("Knowledge Bases"))->setEnabled(false);
    submenu(cloud, CloudModulesMenu, QStringLiteral("Modules"))->setEnabled(false);
    QMenu* help = top(HelpMenu, QStringLiteral("Справка"));
    add(help, AboutItem, QStringLiteral("О программе"));
    add(help, DocumentationItem, QStringLiteral("Документация"));

    // The keys every desktop program answers to.
    Action(OpenItem)->setShortcut(QKeySequence::Open);
    Action(SaveItem)->setShortcut(QKeySequence::Save);
    Action(SaveAsItem)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Action(NewKBItem)->setShortcut(QKeySequence::New);
    Action(UndoItem)->setShortcut(QKeySequence::Undo);
    Action(ExitItem)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Action(DocumentationItem)->setShortcut(QKeySequence(Qt::Key_F1));

    // The file bar is added to the window here; the tree bar below only gets the window as parent.
    fileBar_ = window_.addToolBar(QStringLiteral("File"));
    fileBar_->setObjectName(QStringLiteral("FileToolBar"));
    // A picture of -1 makes button skip the icon.
    button(fileBar_, OpenButton, QStringLiteral("Открыть"), -1);
    button(fileBar_, SaveButton, QStringLiteral("Сохранить"), -1);
    button(fileBar_, NewButton, QStringLiteral("Создать"), -1);

    // The tree's own bar stands at the right of the tree; the window places it.
    treeBar_ = new QToolBar(&window_);
    treeBar_->setObjectName(QStringLiteral("TreeToolBar"));
    treeBar_->setOrientation(Qt::Vertical);
    treeBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tree bar's icons reuse the tree's node pictures by TreePictures value; for example, the
    // edit button shows the slot picture and the delete button the action picture.
    button(treeBar_, TreeNewKBButton, QStringLiteral("Новая база знаний"), TreePictures::Base);
    button(treeBar_, TreeNewTemplateButton, QStringLiteral("Новый образец (шаблон)"), TreePictures::Template);
    button(treeBar_, TreeNewFactButton, QStringLiteral("Новый факт"), TreePictures::Fact);
    button(treeBar_, TreeNewGRuleButton, QStringLiteral("Новое обобщенное правило"), TreePictures::GRule);
    button(treeBar_, TreeNewRuleButton, QStringLiteral("Новое правило"), TreePictures::RulesGroup);
    button(treeBar_, NewFolderButton, QStringLiteral("Новая папка"), TreePictures::Folder);
    treeBar_->addSeparator();
    button(treeBar_, TreeEditButton, QStringLiteral("Изменить"), TreePictures::Slot);
    button(treeBar_, TreeDeleteButton, QStringLiteral("Удалить"), TreePictures::Action);
    treeBar_->addSeparator();
    button(treeBar_, RunByRulesButton, QStringLiteral("Запуск по правилам"), TreePictures::Condition);
    button(treeBar_, RunByCasesButton, QStringLiteral("Вывод по прецедентам"), TreePictures::FactsGroup);
    button(treeBar_, CreateESButton, QStringLiteral("Создать экспертную систему"), TreePictures::Task);
    treeBar_->addSeparator();
    button(treeBar_, SaveBmpButton, QStringLiteral("Сохранить как .bmp"), TreePictures::Scale);
    button(treeBar_, OrderByXButton, QStringLiteral("Упорядочить по оси X"), TreePictures::ScalesGroup);
}

QAction* TMainMenus::add(QMenu* menu, const char* name, const QString& caption)
{
    // insert replaces any entry with the same key, so a second object with the same name would
    // hide the first one from Action.
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    actions_.insert(a->objectName(), a);
    return a;
}

QMenu* TMainMenus::submenu(QMenu* menu, const char* name, const QString& caption)
{
    // The submenu is parented to its menu and is destroyed with it.
    auto* sub = new QMenu(caption, menu);
    sub->setObjectName(QString::fromLatin1(name));
    menu->addMenu(sub);
    menus_.insert(sub->objectName(), sub);
    return sub;
}

QAction* TMainMenus::button(QToolBar* bar, const char* name, const QString& caption, int picture)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // Any negative picture means the button has no icon.
    if (picture >= 0)
        a->setIcon(TreeIcons::Icon(picture));
    actions_.insert(a->objectName(), a);
    return a;
}

QAction* TMainMenus::Action(const char* name) const
{
    // An unknown name gives null, which is QHash's default for a pointer value.
    return actions_.value(QString::fromLatin1(name));
}

QMenu* TMainMenus::Menu(const char* name) const
{
    return menus_.value(QString::fromLatin1(name));
}

void TMainMenus::Carry(QAction* action)
{
    // A null action is ignored, and carrying the same action twice still leaves one entry.
    if (action)
        carried_.insert(action, true);
}

bool TMainMenus::Carried(const QAction* action) const
{
    // Only the presence of the key counts; the stored value is always true.
    return carried_.contains(action);
}

void TMainMenus::Enable(QAction* action, bool on) const
{
    // An uncarried command is disabled even when on is true, and every command is disabled when on
    // is false.
    if (action)
        action->setEnabled(on && Carried(action));
}

void TMainMenus::DisableUncarried() const
{
    // Only actions registered through add or button are visited, so separators and expert-system
    // items added later keep their state. The recent-files menu is exempt from the empty-menu rule
    // and stays enabled with no entries; the expert systems menu always holds its two fixed
    // entries.
    for (QAction* a : actions_)
        if (!Carried(a))
            a->setEnabled(false);
    // Menus keep showing what they will hold (greyed); an empty one is greyed as a whole.
    for (QMenu* m : menus_)
        if (m->actions().isEmpty() && m->objectName() != QLatin1String(MainFormControls::RecentFilesMenu))
            m->setEnabled(false);
}
