#include "gui/shell/WindowCommandUi.h"

#include "gui/shell/MessageBox.h"

#include <QFileDialog>
#include <QStringList>
#include <QWidget>

TWindowCommandUi::TWindowCommandUi(QWidget* window)
    : window_(window)
{
}

void TWindowCommandUi::Tell(TMessageKind kind, const QString& text)
{
    ShowMessage(kind, text, window_);
}

bool TWindowCommandUi::AskYesNo(const QString& text)
{
    return MMessageBox(1, 1, MessageBoxText::Black(text), window_) == 0;
}

QString TWindowCommandUi::DialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts.at(i).trimmed() + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')'));
    return out.join(QStringLiteral(";;"));
}

QString TWindowCommandUi::ChooseFileToOpen(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(window_, title, folder, DialogFilter(filter));
}

QStringList TWindowCommandUi::ChooseFilesToOpen(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileNames(window_, title, folder, DialogFilter(filter));
}

QString TWindowCommandUi::ChooseFileToSave(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getSaveFileName(window_, title, folder, DialogFilter(filter));
}

void TWindowCommandUi::ShowStartDialog()
{
    if (StartDialog)
        StartDialog();
}

void TWindowCommandUi::SetCaption(const QString& caption)
{
    if (window_)
        window_->setWindowTitle(caption);
}

void TWindowCommandUi::Select(const TObject& element)
{
    if (SelectElement)
        SelectElement(element);
}
