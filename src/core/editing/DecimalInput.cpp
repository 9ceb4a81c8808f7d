/*
 * Reads and writes decimal numbers whatever mark the user types: both "." and "," become the
 * locale's decimal mark before parsing, and printed numbers use that mark too.
 */
#include "editing/DecimalInput.h"

#include <QLocale>
#include <cmath>

namespace DecimalInput {

QString Normalised(const QString& typed)
{
    const QString mark = QLocale().decimalPoint();
    QString out = typed.trimmed();
    // With "," as the locale's mark, "1.5" becomes "1,5", and "1,5" stays as it is.
    out.replace(QLatin1Char('.'), mark);
    out.replace(QLatin1Char(','), mark);
    return out;
}

bool Read(const QString& typed, double& value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(Normalised(typed), &ok);
    // Text the locale cannot read, and infinities or NaN, leave value untouched.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString Text(double value)
{
    // Twelve significant digits hide binary remainders: 0.30000000000000004 prints as "0.3".
    QString out = QString::number(value, 'g', 12);
    out.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return out;
}

} // namespace DecimalInput
