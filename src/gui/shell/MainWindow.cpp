/*
 * The main window. It sizes itself from kept settings or from the screen, builds the menus, and
 * creates three shells that share the settings and menus and do the window's work. It also
 * switches the interface language on request. StartUp runs after construction: it fills the expert
 * systems menu, starts the project shell and begins the cloud fetch. A close asks the project
 * shell first and only then saves the config, the geometry and the splitter positions.
 */
#include "gui/shell/MainWindow.h"

#include "gui/shell/CloudShell.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/ExpertSystemCommands.h"
#include "gui/shell/MainFormControls.h"
#include "plugins/PluginHost.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/ProjectShell.h"
#include "storage/AppSettings.h"
#include "gui/dialogs/TranslateWindow.h"

#include "util/Application.h"
#include "util/ProgramFolder.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

namespace {

// Where the window keeps its size, place and splitters: a file of the program folder, like
// every other setting of the program (orvx.cfg itself is rewritten with two keys only).
QString windowSettingsPath()
{
    return ProgramFolder::Path(QStringLiteral("Config/window.cfg"));
}

// The splitters whose positions are kept, by object name.
const char* const kKeptSplitters[] = {"Columns", "LeftColumn", "PagesSplit"};

} // namespace

// Order matters here. The menus must exist before the shells that take them, and the project shell
// before the element and cloud shells that take it; SetLanguage needs both the project and the
// element shells.
TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
    , settings_(std::make_unique<TAppSettings>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvex"));
    setMinimumSize(640, 420);
    // Placement reads window.cfg on its own, before the program settings are loaded.
    placeOnScreen();
    settings_->Load();
    // The handler this replaces is kept, and the destructor puts it back.
    previousHandler_ = InstallMessageBox(this);
    menus_ = std::make_unique<TMainMenus>(*this);
    // The plug-ins' formats join the format table before the commands that use it connect.
    Plugins::RegisterPluginFormats();
    shell_ = new TProjectShell(*this, *settings_, *menus_);
    elements_ = new TElementShell(*this, *settings_, *shell_, *menus_);
    cloud_ = new TCloudShell(*this, *settings_, *menus_, shell_->Transfer());
    connect(shell_, &TProjectShell::LanguageRequested, this, &TMainForm::SetLanguage);
    // The config's language is applied once at start; later changes arrive through
    // LanguageRequested.
    SetLanguage(settings_->Config.LangFolder);
}

TMainForm::~TMainForm()
{
    // The fetch must end before the menus it fills go.
    delete cloud_;
    cloud_ = nullptr;
    Messages::SetHandler(std::move(previousHandler_));
}

void TMainForm::SetLanguage(const QString& folder)
{
    settings_->SetLanguage(folder);
    // The settings switch first, so TranslateWindow and both shells see the new language.
    TranslateWindow(this, 13, *settings_->Language);
    shell_->LanguageChanged();
    elements_->Retranslate();
}

void TMainForm::StartUp(const QStringList& args)
{
    // The expert systems menu is filled before the project shell starts, and the returned count is
    // ignored.
    ExpertSystemCommands::GetListOfExpertSystems(menus_->Menu(MainFormControls::ExpertSystemsMenu), this);
    shell_->StartUp(args);
    cloud_->StartFetch();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // A refused close keeps the window open and saves nothing.
    if (!shell_->CloseAll()) {
        e->ignore();
        return;
    }
    settings_->SaveConfig();
    saveWindowSettings();
    QMainWindow::closeEvent(e);
}

void TMainForm::keepColumns(bool initial)
{
    auto* columns = findChild<QSplitter*>(QStringLiteral("Columns"));
    if (!columns || columns->count() < 2)
        return;
    // The limits are fractions of the splitter's width. At 1000 pixels the tree column may be 250
    // to 600 wide and starts at 350, with the right column at 650.
    const int total = columns->width();
    QWidget* left = columns->widget(0);
    left->setMinimumWidth(total / 4);
    left->setMaximumWidth(total * 3 / 5);
    // what the right column's pages ask for must not squeeze the tree
    columns->widget(1)->setMinimumWidth(0);
    if (initial)
        columns->setSizes({total * 35 / 100, total - total * 35 / 100});
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only the first show places the columns and sets the caption, which begins with a space.
    // restoreSplitters runs after the 35 per cent split, so kept positions win whenever they
    // exist.
    if (!columnsPlaced_) {
        columnsPlaced_ = true;
        keepColumns(true);
        restoreSplitters();
        // the caption of the first activation; an expert system may set its own later
        setWindowTitle(QLatin1Char(' ') + Application::Title() + QStringLiteral(" v.") + Application::Version());
    }
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // A resize only moves the width limits and leaves the current sizes to the splitter.
    keepColumns(false);
}

QProgressBar* TMainForm::ProgressPanel()
{
    // The panel is created once, at a fixed place and size, and then reused; each call shows it
    // and raises it above the window's other children.
    if (!progressPanel_) {
        progressPanel_ = new QFrame(this);
        progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
        progressPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        progressPanel_->setGeometry(270, 250, 250, 15);
        progressBar_ = new QProgressBar(progressPanel_);
        progressBar_->setTextVisible(false);
        progressBar_->setGeometry(progressPanel_->contentsRect());
    }
    progressPanel_->show();
    progressPanel_->raise();
    return progressBar_;
}

void TMainForm::CloseProgressPanel()
{
    // The panel is hidden, not destroyed, so the next ProgressPanel call reuses the same bar.
    if (progressPanel_)
        progressPanel_->hide();
}

// A 1920 by 1080 area gives 1600 by 972: the width reaches its cap, while the height stays at nine
// tenths.
QSize TMainForm::FittingSize(const QRect& available)
{
    // Nine tenths of the screen, no larger than a comfortable working size.
    return {std::min(available.width() * 9 / 10, 1600), std::min(available.height() * 9 / 10, 1000)};
}

void TMainForm::placeOnScreen()
{
    QSettings kept(windowSettingsPath(), QSettings::IniFormat);
    // A kept geometry that restores successfully wins; otherwise the window is centred on the
    // screen.
    if (restoreGeometry(kept.value(QStringLiteral("geometry")).toByteArray()))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, a 1024 by 700 area is assumed. The size becomes 921 by 630, and with
    // QRect's centre at 511, 349 the top-left corner lands at 51, 34.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
    const QSize size = FittingSize(available).expandedTo(minimumSize());
    setGeometry(QRect(available.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void TMainForm::restoreSplitters()
{
    // A missing key yields an empty state, which restoreState rejects, so that splitter keeps its
    // current position.
    QSettings kept(windowSettingsPath(), QSettings::IniFormat);
    for (const char* name : kKeptSplitters)
        if (auto* splitter = findChild<QSplitter*>(QString::fromLatin1(name)))
            splitter->restoreState(kept.value(QString::fromLatin1(name)).toByteArray());
}

void TMainForm::saveWindowSettings()
{
    // A splitter that is not found is skipped, so its last kept position stays in the file.
    QSettings kept(windowSettingsPath(), QSettings::IniFormat);
    kept.setValue(QStringLiteral("geometry"), saveGeometry());
    for (const char* name : kKeptSplitters)
        if (auto* splitter = findChild<QSplitter*>(QString::fromLatin1(name)))
            kept.setValue(QString::fromLatin1(name), splitter->saveState());
}
