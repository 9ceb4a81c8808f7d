#include "shell/ProjectShell.h"

#include "dialogs/NewBaseForm.h"
#include "dialogs/StartForm.h"
#include "shell/MainFormControls.h"
#include "shell/OpenBasesView.h"
#include "shell/OperationsList.h"
#include "shell/WindowCommandUi.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/commands/NewBaseEditor.h"
#include "storage/commands/ProjectCommands.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu* addMenu(QWidget* owner, QMenuBar* bar, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(QString::fromLatin1(name));
    bar->addMenu(menu);
    return menu;
}

} // namespace

TProjectShell::TProjectShell(QMainWindow& window, TAppSettings& settings)
    : QObject(&window)
    , window_(window)
    , settings_(settings)
    , bases_(std::make_unique<TOpenBases>())
    , log_(std::make_unique<TOperationsLog>(*bases_))
    , ui_(std::make_unique<TWindowCommandUi>(&window))
    , commands_(std::make_unique<TProjectCommands>(settings, *bases_, *log_, *ui_))
{
    buildLeftColumn();
    buildMenus();
    buildToolBar();
    ui_->StartDialog = [this] { ShowStartDialog(); };
    ui_->SelectElement = [this](const TObject& element) { baseList_->Select(element); };
    log_->SelectedNode = [this]() -> const void* { return baseList_->currentItem(); };
    connect(commands_.get(), &TProjectCommands::RecentFilesChanged, this, &TProjectShell::fillRecentMenu);
    LanguageChanged();
}

TProjectShell::~TProjectShell() = default;

void TProjectShell::buildLeftColumn()
{
    auto* columns = new QSplitter(Qt::Horizontal, &window_);
    columns->setObjectName(QStringLiteral("Columns"));
    auto* left = new QSplitter(Qt::Vertical, columns);
    auto* group = new QGroupBox(QStringLiteral("Базы знаний (проекты)"), left);
    group->setObjectName(QString::fromLatin1(MainFormControls::RzGroupBox1));
    auto* groupLayout = new QVBoxLayout(group);
    baseList_ = new TOpenBasesView(*bases_, group);
    groupLayout->addWidget(baseList_);

    auto* tabs = new QTabWidget(left);
    tabs->setObjectName(QStringLiteral("LeftPages"));
    auto* help = new QWidget;
    help->setObjectName(QString::fromLatin1(MainFormControls::TabSheet2));
    tabs->addTab(help, QStringLiteral("Справка"));
    auto* operationsPage = new QWidget;
    operationsPage->setObjectName(QString::fromLatin1(MainFormControls::TabSheet4));
    auto* operationsLayout = new QVBoxLayout(operationsPage);
    operations_ = new TOperationsList(*log_, operationsPage);
    operations_->Ask = [this](const QString& q) { return ui_->AskYesNo(q); };
    operationsLayout->addWidget(operations_);
    tabs->addTab(operationsPage, QStringLiteral("Список операций"));
    left->setStretchFactor(0, 7);
    left->setStretchFactor(1, 3);

    // The element pages come with the rest of the window.
    auto* right = new QWidget(columns);
    right->setObjectName(QStringLiteral("ElementPages"));
    columns->setStretchFactor(0, 35);
    columns->setStretchFactor(1, 65);
    window_.setCentralWidget(columns);
}

void TProjectShell::buildMenus()
{
    using namespace MainFormControls;
    QMenuBar* bar = window_.menuBar();
    QMenu* file = addMenu(&window_, bar, FileMenu, QStringLiteral("Файл"));
    connect(addItem(file, OpenItem, QStringLiteral("Открыть...")), &QAction::triggered, this, [this] { commands_->Open(); });
    connect(addItem(file, LoadItem, QStringLiteral("Загрузить...")), &QAction::triggered, this, [this] { commands_->Load(); });
    connect(addItem(file, SaveItem, QStringLiteral("Сохранить")), &QAction::triggered, this,
            [this] { commands_->Save(baseList_->SelectedBase()); });
    connect(addItem(file, SaveAsItem, QStringLiteral("Сохранить как...")), &QAction::triggered, this,
            [this] { commands_->SaveAs(baseList_->SelectedBase()); });
    recentMenu_ = new QMenu(QStringLiteral("Последние файлы"), file);
    recentMenu_->setObjectName(QString::fromLatin1(RecentFilesMenu));
    file->addMenu(recentMenu_);
    // files may have gone since the menu was filled
    connect(recentMenu_, &QMenu::aboutToShow, this, &TProjectShell::fillRecentMenu);
    file->addSeparator();
    connect(addItem(file, ExitItem, QStringLiteral("Выход")), &QAction::triggered, this, [this] {
        if (commands_->Exit())
            window_.close();
    });

    QMenu* kbMenu = addMenu(&window_, bar, KBMenu, QStringLiteral("База знаний"));
    connect(addItem(kbMenu, NewKBItem, QStringLiteral("Новая база знаний")), &QAction::triggered, this,
            &TProjectShell::NewBase);
    connect(addItem(kbMenu, CloseKBItem, QStringLiteral("Отключить")), &QAction::triggered, this,
            &TProjectShell::CloseSelectedBase);

    QMenu* service = addMenu(&window_, bar, ServiceMenu, QStringLiteral("Сервис"));
    auto* language = new QMenu(QStringLiteral("Язык"), service);
    language->setObjectName(QString::fromLatin1(LanguageMenu));
    service->addMenu(language);
    auto* group = new QActionGroup(language);
    russian_ = addItem(language, RussianItem, QStringLiteral("Русский"));
    english_ = addItem(language, EnglishItem, QStringLiteral("English"));
    for (QAction* a : {russian_, english_}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    connect(russian_, &QAction::triggered, this, [this] { Q_EMIT LanguageRequested(QStringLiteral("ru/")); });
    connect(english_, &QAction::triggered, this, [this] { Q_EMIT LanguageRequested(QStringLiteral("en/")); });
    fillRecentMenu();
}

void TProjectShell::buildToolBar()
{
    using namespace MainFormControls;
    auto* bar = window_.addToolBar(QStringLiteral("File"));
    bar->setObjectName(QStringLiteral("FileToolBar"));
    const auto button = [&](const char* name, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(button(OpenButton, QStringLiteral("Открыть")), &QAction::triggered, this, [this] { commands_->Open(); });
    connect(button(SaveButton, QStringLiteral("Сохранить")), &QAction::triggered, this,
            [this] { commands_->Save(baseList_->SelectedBase()); });
    connect(button(NewButton, QStringLiteral("Создать")), &QAction::triggered, this, &TProjectShell::NewBase);
}

void TProjectShell::fillRecentMenu()
{
    recentMenu_->clear();
    for (const QString& path : settings_.RecentFiles.ExistingEntries()) {
        QAction* a = recentMenu_->addAction(path);
        connect(a, &QAction::triggered, this, [this, a] {
            commands_->OpenRecent(a->text());
        });
    }
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

TKnowledgeBase* TProjectShell::selectedBase() const
{
    if (TKnowledgeBase* kb = baseList_->SelectedBase())
        return kb;
    // the root stands for the first base
    return baseList_->currentItem() && bases_->Count() > 0 ? (*bases_)[0] : nullptr;
}

void TProjectShell::NewBase()
{
    TNewBaseEditor editor(*bases_, *log_);
    TNewBaseForm form(editor, *settings_.Language, &window_);
    if (form.exec() == QDialog::Accepted)
        baseList_->Select(editor.Base());
}

void TProjectShell::CloseSelectedBase()
{
    commands_->CloseBase(selectedBase());
}

void TProjectShell::ShowStartDialog()
{
    TStartForm form(settings_.RecentFiles.ExistingEntries(), *settings_.Language, &window_);
    form.NewBase = [this] { NewBase(); };
    form.Open = [this] { commands_->Open(); };
    // the CLIPS import comes with the export and import dialog
    if (auto* import = form.findChild<QPushButton*>(QStringLiteral("ImportKBButton")))
        import->setEnabled(false);
    form.OpenRecent = [this](const QString& path) {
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
    const bool ru = settings_.Config.LangFolder == QLatin1String("ru/");
    russian_->setChecked(ru);
    english_->setChecked(!ru);
    baseList_->Rebuild();
    operations_->Reload();
}
