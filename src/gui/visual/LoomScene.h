#pragma once
// A Loom drawing surface: draws one element's diagram, keeps the boxes in step with the
// elements' drawing parameters when they move, and lays the diagram out again.
#include "visual/LoomDiagram.h"
#include "gui/visual/LoomFontMeasure.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPointer>

class TLoomBoxItem;
class TLoomArrowItem;

class TLoomScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit TLoomScene(QObject* parent = nullptr);
    ~TLoomScene() override;

    // Empties the surface and draws the element's diagram; K is the base in which scales,
    // templates and terms are looked up. 0, -1 on failure, -2 for nothing to draw.
    int DrawElement(TObject* element, TKnowledgeBase* K);
    // Draws the current element again from its drawing parameters.
    int Redraw();
    // Empties the surface (the element stays unselected).
    void Empty();
    // "Order by X axis": lays the diagram out again and draws it.
    int OrderByXAxis();
    // Puts box i with its top-left corner at the point and draws the arrows again.
    int MoveBox(int i, QPoint topLeft);

    TObject* Element() const { return diagram_.Owner; }
    TKnowledgeBase* Base() const { return base_; }
    const TLoomDiagram& Diagram() const { return diagram_; }
    TLoomBoxItem* BoxItem(int i) const;
    // The surface at least as large as the area shown in `visible`.
    void FitArea(QSizeF visible);

    // The whole diagram painted on white.
    QImage RenderToImage();

Q_SIGNALS:
    // A box was dropped at a new place; its element's drawing parameters changed.
    void BoxMoved(TObject* element);

private:
    void build();

    TLoomDiagram diagram_;
    TLoomFontMeasure measure_;
    TKnowledgeBase* base_ = nullptr;
    TObject* selected_ = nullptr;
    std::vector<QPointer<TLoomBoxItem>> boxes_;
    QPointer<TLoomArrowItem> arrows_;
    QSizeF visible_;
};
