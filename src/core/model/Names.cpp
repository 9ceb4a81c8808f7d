#include "model/Names.h"

namespace ModelNames {

QString Purified(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('('), QLatin1Char('_'));
    out.replace(QLatin1Char(')'), QLatin1Char('_'));
    return out;
}

QString RestrictedSymbols(const QString& name)
{
    static const char kSymbols[] = {'(', ')', '*', '&', '%', '$', '~', '!', '@', '#', '^'};
    QString out;
    for (char c : kSymbols) {
        if (name.contains(QLatin1Char(c))) {
            out += QLatin1Char(' ');
            out += QLatin1Char(c);
        }
    }
    return out;
}

QString CommasToPoints(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

} // namespace ModelNames
