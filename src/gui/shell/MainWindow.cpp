#include "shell/MainWindow.h"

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
    SetLanguage(settings_->Config.LangFolder);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetLanguage(const QString& folder)
{
    settings_->SetLanguage(folder);
    TranslateWindow(this, 13, *settings_->Language);
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    settings_->SaveConfig();
    QMainWindow::closeEvent(e);
}
