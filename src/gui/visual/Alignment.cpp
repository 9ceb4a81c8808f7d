#include "gui/visual/Alignment.h"

#include <QEvent>

namespace {

const char* const kAlignProperty = "orvxAlign";
const char* const kKeeperName = "orvxAlignKeeper";

void place(QWidget* w, TAlign a)
{
    const QWidget* p = w->parentWidget();
    if (!p)
        return;
    const QRect g = w->geometry();
    switch (a) {
    case TAlign::None: break;
    case TAlign::Top: w->setGeometry(0, g.y(), p->width(), g.height()); break;
    case TAlign::Bottom: w->setGeometry(0, p->height() - g.height(), p->width(), g.height()); break;
    case TAlign::Left: w->setGeometry(0, 0, g.width(), p->height()); break;
    case TAlign::Right: w->setGeometry(p->width() - g.width(), 0, g.width(), p->height()); break;
    case TAlign::Client: w->setGeometry(0, 0, p->width(), p->height()); break;
    }
}

// One per owner: re-places the aligned children after the owner changes size.
class TAlignKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            for (QWidget* c : watched->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QVariant v = c->property(kAlignProperty);
                if (v.isValid())
                    place(c, static_cast<TAlign>(v.toInt()));
            }
        }
        return false;
    }
};

} // namespace

void ApplyAlignment(QWidget* w, TAlign align)
{
    if (!w || align == TAlign::None)
        return;
    QWidget* p = w->parentWidget();
    if (!p)
        return;
    w->setProperty(kAlignProperty, static_cast<int>(align));
    if (!p->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly)) {
        auto* keeper = new TAlignKeeper(p); // owned by p
        keeper->setObjectName(QString::fromLatin1(kKeeperName));
        p->installEventFilter(keeper);
    }
    place(w, align);
}
