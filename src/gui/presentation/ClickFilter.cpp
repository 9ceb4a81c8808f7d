#include "gui/presentation/ClickFilter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class TClickFilter : public QObject {
public:
    TClickFilter(QWidget* w, std::function<void()> action) : QObject(w), action_(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            // The action may destroy the widget (and this filter with it): run a copy.
            const auto action = action_;
            action();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> action_;
};

} // namespace

void OnClick(QWidget* w, std::function<void()> action)
{
    if (!w || !action)
        return;
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(new TClickFilter(w, std::move(action))); // owned by w
}
