#include "util/Initials.h"

#include <QStringList>

QString Initials(const QString& name)
{
    QString out;
    for (const QString& part : name.split(QLatin1Char('-'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t.at(0));
    }
    return out.toLower();
}
