#include "shell/MainWindow.h"

#include "shell/ElementShell.h"
#include "shell/MainMenus.h"
#include "shell/MessageBox.h"
#include "shell/ProjectShell.h"
#include "storage/AppSettings.h"
#include "storage/TranslateWindow.h"

#include <QCloseEvent>

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
    , settings_(std::make_unique<TAppSettings>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvex"));
    resize(1024, 700);
    setMinimumSize(640, 420);
    settings_->Load();
    previousHandler_ = InstallMessageBox(this);
    menus_ = std::make_unique<TMainMenus>(*this);
    shell_ = new TProjectShell(*this, *settings_, *menus_);
    elements_ = new TElementShell(*this, *settings_, *shell_, *menus_);
    connect(shell_, &TProjectShell::LanguageRequested, this, &TMainForm::SetLanguage);
    SetLanguage(settings_->Config.LangFolder);
}

TMainForm::~TMainForm()
{
    Messages::SetHandler(std::move(previousHandler_));
}

void TMainForm::SetLanguage(const QString& folder)
{
    settings_->SetLanguage(folder);
    TranslateWindow(this, 13, *settings_->Language);
    shell_->LanguageChanged();
    elements_->Reselect();
}

void TMainForm::StartUp(const QStringList& args)
{
    shell_->StartUp(args);
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    if (!shell_->CloseAll()) {
        e->ignore();
        return;
    }
    settings_->SaveConfig();
    QMainWindow::closeEvent(e);
}
