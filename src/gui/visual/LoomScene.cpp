#include "gui/visual/LoomScene.h"

#include "util/Messages.h"
#include "visual/LoomDrawer.h"
#include "gui/visual/LoomItems.h"

#include <QPainter>

namespace {
constexpr int kSurfaceMargin = 15;
}

TLoomScene::TLoomScene(QObject* parent)
    : QGraphicsScene(parent)
{
    setItemIndexMethod(QGraphicsScene::NoIndex);
    setBackgroundBrush(Qt::white);
}

TLoomScene::~TLoomScene() = default;

void TLoomScene::Empty()
{
    try {
        clear();
        boxes_.clear();
        diagram_.Clear();
        selected_ = nullptr;
    } catch (const std::exception&) {
        Messages::Show(TMessageKind::Error,
                       LS(QStringLiteral("Ошибка в процессе освобождения памяти занятой объектами схемы")));
    }
}

int TLoomScene::DrawElement(TObject* element, TKnowledgeBase* K)
{
    Empty();
    base_ = K;
    selected_ = element;
    if (!element)
        return -2;
    TLoomDrawer drawer(diagram_, measure_, K);
    const int result = drawer.DrawSelected(element);
    build();
    return result;
}

int TLoomScene::Redraw()
{
    return DrawElement(selected_, base_);
}

int TLoomScene::OrderByXAxis()
{
    if (!diagram_.Owner)
        return -2;
    TLoomDrawer drawer(diagram_, measure_, base_);
    const int result = drawer.OrderSelected();
    Redraw();
    return result;
}

int TLoomScene::MoveBox(int i, QPoint topLeft)
{
    TLoomDrawer drawer(diagram_, measure_, base_);
    const int result = drawer.MoveBox(i, topLeft);
    if (TLoomBoxItem* item = BoxItem(i))
        item->setPos(topLeft);
    FitArea(visible_);
    if (arrows_)
        arrows_->update();
    if (i >= 0 && i < static_cast<int>(diagram_.Boxes.size()))
        Q_EMIT BoxMoved(diagram_.Boxes[static_cast<size_t>(i)].Element);
    return result;
}

TLoomBoxItem* TLoomScene::BoxItem(int i) const
{
    if (i < 0 || i >= static_cast<int>(boxes_.size()))
        return nullptr;
    return boxes_[static_cast<size_t>(i)].data();
}

void TLoomScene::FitArea(QSizeF visible)
{
    visible_ = visible;
    const QRect extent = diagram_.Extent();
    const QRectF area(0, 0, std::max<qreal>(extent.right() + 1 + kSurfaceMargin, visible.width()),
                      std::max<qreal>(extent.bottom() + 1 + kSurfaceMargin, visible.height()));
    setSceneRect(area);
    if (arrows_)
        arrows_->SetArea(area);
}

void TLoomScene::build()
{
    // The arrow canvas first, beneath every box.
    auto* canvas = new TLoomArrowItem(diagram_.Canvas);
    addItem(canvas);
    arrows_ = canvas;
    boxes_.reserve(diagram_.Boxes.size());
    for (size_t i = 0; i < diagram_.Boxes.size(); ++i) {
        const TLoomBox& box = diagram_.Boxes[i];
        auto* item = new TLoomBoxItem(box, static_cast<int>(i));
        addItem(item);
        boxes_.emplace_back(item);
    }
    FitArea(visible_);
}

QImage TLoomScene::RenderToImage()
{
    const QRect extent = diagram_.Extent();
    const QSize size(extent.right() + 1 + kSurfaceMargin, extent.bottom() + 1 + kSurfaceMargin);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}
