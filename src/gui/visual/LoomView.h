#pragma once
// A scrollable Loom drawing surface showing one element's diagram. Boxes are dragged
// with the mouse: an outline follows the pointer and the box lands with its top-left
// corner where it is dropped.
#include "gui/visual/LoomScene.h"

#include <QGraphicsView>
#include <memory>

class TLoomDragOutline;

class TLoomView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TLoomView(QWidget* parent = nullptr);
    ~TLoomView() override;

    int DrawElement(TObject* element, TKnowledgeBase* K);
    int OrderByXAxis();
    void Empty();
    TObject* Element() const { return scene_->Element(); }
    TLoomScene* LoomScene() const { return scene_; }

    // The visible part of the surface, as a bitmap of the surface's client size.
    QImage VisibleImage();
    // Writes the visible part as a .bmp file; 0, or -1 when it could not be written.
    int SaveVisibleAsBmp(const QString& fileName);

    // The drag, step by step (the mouse handlers call these; positions are in viewport
    // coordinates). StartDrag takes the index of a box in the diagram.
    bool StartDrag(int box);
    void DragOver(QPoint pos);
    // Drops the box at the point; false when nothing accepts the drop there.
    bool DropAt(QPoint pos);
    void CancelDrag();
    bool IsDragging() const { return dragged_ >= 0; }
    // The index of the topmost box under a viewport point, -1 when none.
    int BoxAt(QPoint pos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TLoomScene* scene_;
    int dragged_ = -1;
    TLoomDragOutline* outline_ = nullptr;
};
