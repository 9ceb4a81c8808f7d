#include "gui/presentation/WaitingProgress.h"

#include "gui/visual/InterfaceHelper.h"

#include <QCoreApplication>
#include <QWidget>

TWaitingProgress::TWaitingProgress(QWidget* within)
    : panel_(within ? TInterfaceHelper().CreateWaitingPanel(within->window()) : nullptr)
{
}

TWaitingProgress::~TWaitingProgress()
{
    delete panel_.data();
}

void TWaitingProgress::Step(const QString& prefix, int done, int total)
{
    if (!panel_)
        return;
    const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
    if (percent == percent_ && prefix == prefix_)
        return;
    percent_ = percent;
    prefix_ = prefix;
    panel_->SetCaption(prefix + QString::number(percent) + QStringLiteral("%)"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitingProgress::Show(const QString& text)
{
    if (!panel_ || text == text_)
        return;
    text_ = text;
    panel_->SetCaption(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
