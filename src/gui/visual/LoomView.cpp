#include "gui/visual/LoomView.h"

#include "gui/visual/LoomItems.h"

#include <QMouseEvent>

TLoomView::TLoomView(QWidget* parent)
    : QGraphicsView(parent)
    , scene_(new TLoomScene(this))
{
    setScene(scene_);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

TLoomView::~TLoomView() = default;

int TLoomView::DrawElement(TObject* element, TKnowledgeBase* K)
{
    CancelDrag();
    const int result = scene_->DrawElement(element, K);
    scene_->FitArea(viewport()->size());
    return result;
}

int TLoomView::OrderByXAxis()
{
    CancelDrag();
    const int result = scene_->OrderByXAxis();
    scene_->FitArea(viewport()->size());
    return result;
}

void TLoomView::Empty()
{
    CancelDrag();
    scene_->Empty();
}

QImage TLoomView::VisibleImage()
{
    return viewport()->grab().toImage();
}

int TLoomView::SaveVisibleAsBmp(const QString& fileName)
{
    const QImage image = VisibleImage();
    if (image.isNull())
        return -1;
    return image.save(fileName, "BMP") ? 0 : -1;
}

int TLoomView::BoxAt(QPoint pos) const
{
    for (QGraphicsItem* item : items(pos))
        if (auto* box = dynamic_cast<TLoomBoxItem*>(item))
            return box->Index();
    return -1;
}

bool TLoomView::StartDrag(int box)
{
    CancelDrag();
    const TLoomBoxItem* item = scene_->BoxItem(box);
    if (!item)
        return false;
    dragged_ = box;
    outline_ = new TLoomDragOutline(item->boundingRect().size());
    outline_->setVisible(false);
    scene_->addItem(outline_);
    return true;
}

void TLoomView::DragOver(QPoint pos)
{
    if (!outline_)
        return;
    outline_->setPos(mapToScene(pos));
    outline_->setVisible(true);
}

bool TLoomView::DropAt(QPoint pos)
{
    if (dragged_ < 0)
        return false;
    const int box = dragged_;
    // Any place on the surface accepts the drop except the dragged box itself.
    const bool accepted = viewport()->rect().contains(pos) && BoxAt(pos) != box;
    CancelDrag();
    if (!accepted)
        return false;
    scene_->MoveBox(box, mapToScene(pos).toPoint());
    return true;
}

void TLoomView::CancelDrag()
{
    dragged_ = -1;
    delete outline_;
    outline_ = nullptr;
}

void TLoomView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int box = BoxAt(event->position().toPoint());
        if (box >= 0 && StartDrag(box)) {
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void TLoomView::mouseMoveEvent(QMouseEvent* event)
{
    if (IsDragging()) {
        DragOver(event->position().toPoint());
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void TLoomView::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsDragging() && event->button() == Qt::LeftButton) {
        DropAt(event->position().toPoint());
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void TLoomView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    scene_->FitArea(viewport()->size());
}
