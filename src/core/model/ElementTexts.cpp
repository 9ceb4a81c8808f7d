// Readable texts of slots, rule parts and scales for the views and editors.
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Messages.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Condition and action read alike; only the connective of their later slot lines differs.
QString partInfo(const TFact* fact, const QString& andPrefix, const QString& op, int c, int f,
                 const TKnowledgeBase* tKB)
{
    QStringList lines;
    if (fact) {
        for (const auto& s : *fact->Slots) {
            if (s->Value.isEmpty())
                continue;
            const QString& cmp = s->Constraint.isEmpty() ? QStringLiteral("=") : s->Constraint;
            lines.append((lines.isEmpty() ? QString() : andPrefix) + s->Name + QLatin1Char(' ') + cmp +
                         QLatin1Char(' ') + s->Value);
        }
        const int t = tKB ? tKB->IndexOfTemplate(fact) : -1;
        if (t >= 0) {
            lines.prepend((*tKB->Templates)[t]->Name + QStringLiteral(" ( "));
            lines.last() += QStringLiteral(" )");
        }
    }
    if (c == 1)
        lines.prepend(op);
    QString out = lines.join(kCrLf).trimmed();
    if (f == 1)
        out.replace(kCrLf, QStringLiteral(" "));
    return out;
}

// Half to even at two decimals, as the scale editor shows bounds.
double roundToCents(double v)
{
    const double r = std::nearbyint(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r; // no "-0"
}

// The locale's decimal form without group separators or trailing zeros.
QString localeNumber(const QLocale& loc, double v)
{
    QString s = loc.toString(v, 'f', 2);
    const QString point = loc.decimalPoint();
    if (s.contains(point)) {
        const QString zero = loc.zeroDigit();
        while (s.endsWith(zero))
            s.chop(zero.size());
        if (s.endsWith(point))
            s.chop(point.size());
    }
    return s;
}

} // namespace

QString TSlot::GetSimpleDataType() const
{
    if (DataType == QLatin1String("String"))
        return QStringLiteral("Строка");
    if (DataType == QLatin1String("Number"))
        return QStringLiteral("Число");
    if (DataType == QLatin1String("Symbol"))
        return QStringLiteral("Символ");
    return QString();
}

QString TSlot::TempValue() const
{
    if (Value.isEmpty())
        return QString();
    // Spaces are kept inside a value; "_" in the value comes back as a space as well.
    QString v = Value;
    v.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString out;
    for (QString item : v.split(QLatin1Char(';'))) {
        item.replace(QLatin1Char('_'), QLatin1Char(' '));
        out += item.trimmed();
        out += kCrLf;
    }
    return out;
}

QString TFact::GetBriefTextualDescription() const
{
    QString out;
    for (int i = 0; i < SlotCount(); ++i) {
        const QString v = Slot(i)->Value.trimmed();
        if (!v.isEmpty())
            out += v + QLatin1Char(';');
    }
    return out;
}

QString TCondition::GetOperator() const
{
    if (Operator == QLatin1String("or"))
        return LS(QStringLiteral("OR"));
    if (Operator == QLatin1String("and"))
        return LS(QStringLiteral("AND"));
    return QString();
}

QString TCondition::GetInfo(int c, int f, const TKnowledgeBase* tKB) const
{
    return partInfo(Fact.get(), QStringLiteral("AND "), c == 1 ? GetOperator() : QString(), c, f, tKB);
}

QString TRAction::GetOperator() const
{
    if (Operator == QLatin1String("add"))
        return LS(QStringLiteral("Add the fact:"));
    if (Operator == QLatin1String("rem"))
        return LS(QStringLiteral("Delete the fact:"));
    return QString();
}

QString TRAction::GetInfo(int c, int f, const TKnowledgeBase* tKB) const
{
    return partInfo(Fact.get(), LS(QStringLiteral("AND")) + QLatin1Char(' '), c == 1 ? GetOperator() : QString(), c,
                    f, tKB);
}

QString TFScale::GetInterval(int c, int F) const
{
    const QString failed = QStringLiteral("0-0");
    const QLocale loc;
    auto number = [&](const QString& s) {
        bool ok = false;
        const double v = loc.toDouble(s.trimmed(), &ok);
        return ok ? v : 0.0;
    };
    const double min = number(Min);
    const double max = number(Max);
    const double step = Len == 0 ? 0.0 : (max - min) / Len;
    const double low = roundToCents(min + c * step);
    const double high = roundToCents(step + low);
    if (!std::isfinite(low) || !std::isfinite(high))
        return failed;
    QLocale plain = loc;
    plain.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    const QString lowText = localeNumber(plain, low);
    return F != 0 ? lowText : lowText + QLatin1Char('-') + localeNumber(plain, high);
}
