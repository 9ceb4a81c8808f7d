#include "visual/LoomText.h"

#include "model/FScale.h"
#include "model/Slot.h"

#include <QLocale>

namespace LoomText {

QString Shown(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('_'), QLatin1Char(' '));
    return out;
}

QString BlankAfterSemicolons(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s.at(i);
        if (s.at(i) == QLatin1Char(';') && i + 1 < s.size() && s.at(i + 1) != QLatin1Char(' '))
            out += QLatin1Char(' ');
    }
    return out;
}

QString BoxLine(const QString& s)
{
    return BlankAfterSemicolons(s).left(MaxLine);
}

QString TemplateSlotLine(TSlot& s)
{
    if (s.DataType.isEmpty())
        s.DataType = QStringLiteral("String");
    QString line = s.Name + QStringLiteral(" : ") + s.DataType;
    const QString value = s.Value.trimmed();
    if (!value.isEmpty())
        line += QStringLiteral(" = ") + value;
    return line;
}

QStringList ScaleLines(const TFScale& s)
{
    QStringList terms;
    for (int i = 0; i < s.ListOfValues->Count(); ++i)
        terms << s.ListOfValues->Strings(i);
    const QString units = s.UnitsName.trimmed();
    return {QLatin1Char('[') + s.Min + QStringLiteral("; ") + s.Max + QLatin1Char(']'),
            QLatin1Char('{') + terms.join(QStringLiteral("; ")) + QLatin1Char('}'),
            units.isEmpty() ? QStringLiteral("-") : units, s.FType};
}

QString TermPoints(const TFVar& v)
{
    QStringList points;
    for (int i = 0; i < v.ListOfValues->Count(); ++i)
        points << v.ListOfValues->Names(i) + QLatin1Char('/') + v.ListOfValues->ValueFromIndex(i);
    return QLatin1Char('{') + points.join(QStringLiteral("; ")) + QLatin1Char('}');
}

QString TermKind(const TFVar& v)
{
    return v.FType.toUpper() == QLatin1String("TABULAR") ? QStringLiteral("T") : QStringLiteral("A");
}

bool IsCertaintySlot(const TSlot& s)
{
    const QString name = s.Name.trimmed();
    if (name.toLower().contains(QStringLiteral("коэффициент уверенности")))
        return true;
    const QString upper = name.toUpper();
    return upper == QStringLiteral("КУ") || upper == QLatin1String("CF");
}

QString CertaintyText(const QString& value)
{
    QString shown = value.trimmed();
    shown.replace(QLatin1Char('.'), QLatin1Char(','));
    if (shown.isEmpty())
        return QStringLiteral("-");
    // Read in the user's locale, or with "," as the decimal separator.
    bool ok = false;
    QLocale::system().toDouble(shown, &ok);
    if (!ok) {
        QString c = shown;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale::c().toDouble(c, &ok);
    }
    return ok ? shown : QStringLiteral("-");
}

QString FactMeasureLine(const TSlot& s)
{
    return (s.Name + QStringLiteral(" = ") + s.Value.toLower()).trimmed();
}

QString FactShownLine(const TSlot& s)
{
    const QString op = s.Constraint.trimmed().isEmpty() ? QStringLiteral(" = ") : s.Constraint;
    return s.Name + op + s.Value.toLower();
}

QString WithBreakBlanks(const QString& s, int step)
{
    QString out = s;
    const qsizetype original = s.size();
    for (qsizetype pos = step; pos < original; pos += step)
        out.insert(pos - 1, QLatin1Char(' '));
    return out;
}

QString RuleDisplayName(const QString& name)
{
    QString out = name;
    if (!out.contains(QStringLiteral(" + ")))
        out.replace(QLatin1Char('+'), QStringLiteral(" + "));
    if (!out.contains(QStringLiteral(" -> ")))
        out.replace(QLatin1Char('>'), QStringLiteral(" -> "));
    return out.left(MaxLine);
}

} // namespace LoomText
