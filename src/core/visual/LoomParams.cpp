#include "visual/LoomParams.h"

#include "model/Object.h"

#include <QSet>

namespace LoomParams {

int Read(const TLineList& p, const QString& name)
{
    const int i = p.IndexOfName(name);
    if (i < 0)
        throw EConvertError("missing drawing parameter " + name.toStdString());
    bool ok = false;
    const int v = p.ValueFromIndex(i).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError("drawing parameter " + name.toStdString() + " is not an integer");
    return v;
}

QPoint Position(const TLineList& p, const QString& key)
{
    return QPoint(Read(p, QLatin1Char('x') + key), Read(p, QLatin1Char('y') + key));
}

QSize Size(const TLineList& p)
{
    return QSize(Read(p, QStringLiteral("w")), Read(p, QStringLiteral("h")));
}

QRect Box(const TLineList& p, const QString& key)
{
    return QRect(Position(p, key), Size(p));
}

bool HasX(const TLineList& p, const QString& key)
{
    return p.IndexOfName(QLatin1Char('x') + key) >= 0;
}

bool SetMissingPosition(TLineList& p, const QString& key, int x, int y)
{
    const QString xn = QLatin1Char('x') + key;
    const QString yn = QLatin1Char('y') + key;
    const bool xMissing = p.IndexOfName(xn) < 0;
    if (xMissing)
        p.Add(xn + QLatin1Char('=') + QString::number(x));
    if (p.IndexOfName(yn) < 0)
        p.Add(yn + QLatin1Char('=') + QString::number(y));
    return xMissing;
}

void SetPosition(TLineList& p, const QString& key, QPoint pos)
{
    p.SetValue(QLatin1Char('x') + key, QString::number(pos.x()));
    p.SetValue(QLatin1Char('y') + key, QString::number(pos.y()));
}

void SetSize(TLineList& p, QSize size)
{
    p.SetValue(QStringLiteral("w"), QString::number(size.width()));
    p.SetValue(QStringLiteral("h"), QString::number(size.height()));
}

void RemoveDuplicateKeys(TLineList& p)
{
    QSet<QString> seen;
    for (int i = 0; i < p.Count();) {
        const QString& line = p.Strings(i);
        const QString key = line.contains(QLatin1Char('=')) ? p.Names(i) : line;
        if (seen.contains(key)) {
            p.Delete(i);
        } else {
            seen.insert(key);
            ++i;
        }
    }
}

} // namespace LoomParams
