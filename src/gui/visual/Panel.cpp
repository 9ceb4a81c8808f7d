#include "gui/visual/Panel.h"

TPanel::TPanel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    setText(QString(caption).replace(QLatin1Char('_'), QLatin1Char(' ')));
}
