#include "gui/presentation/LabelColumn.h"

#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QWidget>
#include <algorithm>

namespace {
constexpr int kHeadingWidth = 250;
// Wide enough for "[R0001]"; the name starts 50 further right, as the layouts place it.
constexpr int kIdWidth = 50;
constexpr int kLabelGap = 3; // what the label factory adds below each label
// Texts made of CR LF lines break where they say.
QString shown(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TLabelColumn::TLabelColumn(QWidget* container, int top)
    : container_(container), top_(top), bottom_(top), lineTop_(top)
{
}

int TLabelColumn::ValueWidth() const
{
    return std::max(20, (container_ ? container_->width() : 0) - 35);
}

void TLabelColumn::advance(int nextTop)
{
    top_ = std::max(top_, nextTop);
    bottom_ = std::max(bottom_, nextTop - kLabelGap);
}

void TLabelColumn::Line(const QString& text, int left, int width, int colour, int style)
{
    lineTop_ = top_;
    advance(TInterfaceHelper().CreateLabel(container_, shown(text), top_, left, width > 0 ? width : ValueWidth(), colour,
                                           TColors::None, style));
}

void TLabelColumn::Beside(const QString& text, int left, int width, int colour, int style)
{
    advance(TInterfaceHelper().CreateLabel(container_, shown(text), lineTop_, left, width > 0 ? width : ValueWidth(), colour,
                                           TColors::None, style));
}

void TLabelColumn::Heading(const QString& text, int left)
{
    Line(text, left, kHeadingWidth, TColors::Navy, 0);
}

void TLabelColumn::Value(const QString& text, int left)
{
    if (text.trimmed().isEmpty())
        Line(LS(QStringLiteral("no data")), left, 0, TColors::InactiveCaption, 0);
    else
        Line(text, left, 0, TColors::Black, fsBold);
}

void TLabelColumn::Identified(const QString& id, const QString& name, int nameLeft)
{
    Line(QLatin1Char('[') + id + QLatin1Char(']'), 10, kIdWidth, TColors::InactiveCaption, 0);
    Beside(name, nameLeft, std::max(20, (container_ ? container_->width() : 0) - 85), TColors::Black, fsBold);
}
