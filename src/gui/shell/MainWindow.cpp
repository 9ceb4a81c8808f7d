#include "shell/MainWindow.h"

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvex"));
    resize(1024, 700);
}
