#pragma once
// The pieces a Loom drawing surface shows: boxes, the arrow canvas beneath them and the
// outline that follows a dragged box.
#include "visual/LoomDiagram.h"

#include <QColor>
#include <QGraphicsObject>
#include <QGraphicsRectItem>

// A platform colour value (blue in the high byte) as a QColor.
QColor LoomColour(int platform);

class TLoomBoxItem : public QGraphicsObject {
    Q_OBJECT
public:
    TLoomBoxItem(const TLoomBox& box, int index);

    // The box's place in the diagram's box list.
    int Index() const { return index_; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    TLoomFrame frame_;
    std::vector<TLoomCaption> captions_;
    QSize size_;
    int index_;
};

class TLoomArrowItem : public QGraphicsObject {
    Q_OBJECT
public:
    explicit TLoomArrowItem(const TLoomArrowCanvas& canvas);

    void SetArea(const QRectF& area);
    QRectF boundingRect() const override { return area_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const TLoomArrowCanvas& canvas_;
    QRectF area_;
};

// Four red lines of width 2, the size of the dragged box.
class TLoomDragOutline : public QGraphicsRectItem {
public:
    explicit TLoomDragOutline(QSizeF size);
};
