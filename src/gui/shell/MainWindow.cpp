#include "shell/MainWindow.h"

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
    settings_->Load();
    previousHandler_ = InstallMessageBox(this);
    shell_ = new TProjectShell(*this, *settings_);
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
