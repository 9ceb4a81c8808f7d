#include "gui/visual/LoomFontMeasure.h"

#include <QApplication>

TLoomFontMeasure::TLoomFontMeasure()
    : regular_(CaptionFont(false))
    , bold_(CaptionFont(true))
{
}

QFont TLoomFontMeasure::CaptionFont(bool bold)
{
    QFont f = QApplication::font();
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

QFont TLoomFontMeasure::LabelFont()
{
    QFont f = QApplication::font();
    f.setPointSize(10);
    return f;
}

int TLoomFontMeasure::CaptionFlags(Qt::Alignment align)
{
    return static_cast<int>(align | Qt::AlignVCenter) | Qt::TextWordWrap;
}

int TLoomFontMeasure::TextWidth(const QString& text, bool bold) const
{
    return (bold ? bold_ : regular_).horizontalAdvance(text);
}

int TLoomFontMeasure::WrappedHeight(const QString& text, int width, bool bold) const
{
    QString key = text;
    key += QChar(bold ? u'b' : u'r');
    key += QString::number(width);
    if (auto it = heights_.constFind(key); it != heights_.constEnd())
        return it.value();
    const QFontMetrics& fm = bold ? bold_ : regular_;
    const int h = fm.boundingRect(QRect(0, 0, width, 1 << 20), CaptionFlags(Qt::AlignLeft), text).height();
    heights_.insert(key, h);
    return h;
}
