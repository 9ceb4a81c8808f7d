#include "gui/visual/LoomItems.h"

#include "gui/visual/LoomFontMeasure.h"

#include <QPainter>
#include <QPen>

QColor LoomColour(int platform)
{
    return QColor(platform & 0xFF, (platform >> 8) & 0xFF, (platform >> 16) & 0xFF);
}

TLoomBoxItem::TLoomBoxItem(const TLoomBox& box, int index)
    : frame_(box.Frame)
    , captions_(box.Captions)
    , size_(box.Size)
    , index_(index)
{
    setPos(box.Pos);
}

QRectF TLoomBoxItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(size_));
}

void TLoomBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(QRect(QPoint(0, 0), size_), LoomColour(LoomColours::Fill));
    QPen pen(LoomColour(LoomColours::Line), frame_.Width, frame_.Style);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const TLoomFrameRect& r : frame_.Rects)
        painter->drawRect(QRect(r.X1, r.Y1, r.X2 - r.X1 - 1, r.Y2 - r.Y1 - 1));
    for (const QLine& l : frame_.Lines)
        painter->drawLine(l);

    painter->setPen(Qt::black);
    for (const TLoomCaption& c : captions_) {
        painter->setFont(TLoomFontMeasure::CaptionFont(c.Bold));
        painter->drawText(c.Rect, TLoomFontMeasure::CaptionFlags(c.Align), c.Text);
    }
}

TLoomArrowItem::TLoomArrowItem(const TLoomArrowCanvas& canvas)
    : canvas_(canvas)
{
    setZValue(-1);
}

void TLoomArrowItem::SetArea(const QRectF& area)
{
    prepareGeometryChange();
    area_ = area;
}

void TLoomArrowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    for (const TLoomArrow& a : canvas_.Arrows) {
        const QColor colour = LoomColour(a.Colour);
        painter->setPen(QPen(colour, 1, a.Style));
        painter->drawLine(a.Start, a.End);
        painter->drawLine(a.End, a.Wing1);
        painter->drawLine(a.End, a.Wing2);
        if (!a.HasLabel)
            continue;
        painter->setPen(QPen(colour, 1));
        painter->setBrush(LoomColour(LoomColours::LabelFill));
        painter->drawEllipse(a.LabelCentre, 10, 10);
        painter->setBrush(Qt::NoBrush);
        if (!a.LabelText.isEmpty()) {
            painter->setFont(TLoomFontMeasure::LabelFont());
            painter->drawText(QRect(a.LabelCentre - QPoint(10, 10), QSize(21, 21)), Qt::AlignCenter, a.LabelText);
        }
    }
}

TLoomDragOutline::TLoomDragOutline(QSizeF size)
    : QGraphicsRectItem(QRectF(QPointF(0, 0), size))
{
    setPen(QPen(LoomColour(LoomColours::DragOutline), 2));
    setBrush(Qt::NoBrush);
    setZValue(1000);
}
