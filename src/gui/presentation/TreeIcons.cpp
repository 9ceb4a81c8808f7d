#include "gui/presentation/TreeIcons.h"

#include <QHash>
#include <QPainter>

namespace {

struct TLook {
    QColor Fill;
    QString Letter;
};

// A letter on a coloured tile per picture of the tree image list.
TLook treeLook(int index)
{
    switch (index) {
    case 1: return {QColor(70, 110, 180), QStringLiteral("K")};   // root and bases
    case 2: return {QColor(90, 150, 90), QStringLiteral("T")};    // templates group
    case 3: return {QColor(190, 90, 60), QStringLiteral("R")};    // rules
    case 4: return {QColor(200, 150, 40), QStringLiteral("F")};   // facts group
    case 5: return {QColor(120, 90, 170), QStringLiteral("S")};   // scales, variables groups
    case 6: return {QColor(200, 60, 60), QStringLiteral("→")};    // actions
    case 7: return {QColor(60, 130, 200), QStringLiteral("?")};   // conditions
    case 8: return {QColor(150, 150, 150), QStringLiteral("s")};  // slots
    case 9: return {QColor(140, 110, 190), QStringLiteral("v")};  // scales, global variables
    case 10: return {QColor(100, 100, 160), QStringLiteral("ƒ")}; // functions groups
    case 11: return {QColor(160, 130, 200), QStringLiteral("t")}; // terms, functions
    case 12: return {QColor(110, 170, 110), QStringLiteral("t")}; // template
    case 13: return {QColor(220, 180, 70), QStringLiteral("f")};  // fact
    case 14: return {QColor(60, 160, 160), QStringLiteral("P")};  // tasks group
    case 15: return {QColor(80, 180, 180), QStringLiteral("p")};  // task
    case 16: return {QColor(170, 110, 70), QStringLiteral("G")};  // rule templates
    case 17: return {QColor(230, 200, 110), QString()};          // folder
    default: return {QColor(180, 180, 180), QString::number(index)};
    }
}

QPixmap tile(const TLook& look, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(look.Fill.darker(140));
    p.setBrush(look.Fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    if (!look.Letter.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(size - 5);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, look.Letter);
    }
    return pm;
}

} // namespace

namespace TreeIcons {

QIcon Icon(int index)
{
    if (index < 0)
        return QIcon();
    static QHash<int, QIcon> cache; // the windows' thread only
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, QIcon(tile(treeLook(index), 16)));
    return *it;
}

} // namespace TreeIcons

namespace ViewPictures {

const QList<QPixmap>& List()
{
    static const QList<QPixmap> list = [] {
        QList<QPixmap> out;
        for (int i = 0; i <= AddTemplate; ++i) {
            switch (i) {
            case Unfolded: out.append(tile({QColor(120, 120, 120), QStringLiteral("−")}, 13)); break;
            case Folded: out.append(tile({QColor(120, 120, 120), QStringLiteral("+")}, 13)); break;
            case Delete: out.append(tile({QColor(200, 50, 50), QStringLiteral("×")}, 16)); break;
            case Add:
            case AddTemplate: out.append(tile({QColor(50, 160, 50), QStringLiteral("+")}, 16)); break;
            default: out.append(tile({QColor(180, 180, 180), QString()}, 16)); break;
            }
        }
        return out;
    }();
    return list;
}

} // namespace ViewPictures
