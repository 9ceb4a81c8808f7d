#pragma once
#include "util/Messages.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QFrame;
class QProgressBar;
class TAppSettings;
class TCloudShell;
class TElementShell;
class TMainMenus;
class TProjectShell;

// The main window of the workbench.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The files kept beside the program, read while the window is created.
    TAppSettings& Settings() { return *settings_; }
    // The open bases, the operations log and the project commands.
    TProjectShell& Shell() { return *shell_; }
    // What the selection shows and the window's own commands on the tree.
    TElementShell& Elements() { return *elements_; }
    TMainMenus& Menus() { return *menus_; }
    // The cloud menus, the background fetch and the update notice.
    TCloudShell& Cloud() { return *cloud_; }

    // Switches to "ru/" or "en/": help messages and the window's own texts follow.
    void SetLanguage(const QString& folder);
    // Start-up once the window is shown: the files named in args, or the start dialog; the
    // cloud lists are fetched in the background.
    void StartUp(const QStringList& args);

    // The size the window first opens at on a screen of that available area.
    static QSize FittingSize(const QRect& available);

    // The progress panel of long commands: a raised 250 x 15 panel at (270, 250) holding a
    // progress bar, made on the first request and shown; CloseProgressPanel hides it.
    QProgressBar* ProgressPanel();
    void CloseProgressPanel();

protected:
    // Offers every open base for saving, then rewrites orvx.cfg.
    void closeEvent(QCloseEvent* e) override;
    // The left column keeps between a quarter and three fifths of the width (35 % at first).
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<TAppSettings> settings_;
    std::unique_ptr<TMainMenus> menus_;
    TProjectShell* shell_ = nullptr;
    TElementShell* elements_ = nullptr;
    TCloudShell* cloud_ = nullptr;
    Messages::Handler previousHandler_; // given back when the window goes
    bool columnsPlaced_ = false;
    QFrame* progressPanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    void keepColumns(bool initial);
    // The size and place kept from the last run (Config/window.cfg), else a size that fits
    // the screen, centred.
    void placeOnScreen();
    void restoreSplitters();
    void saveWindowSettings();
};
