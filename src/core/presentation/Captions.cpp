#include "presentation/Captions.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "util/Messages.h"

namespace Captions {

namespace {

QString withDescription(const QString& head, const QString& description, bool shown)
{
    return shown ? head + QStringLiteral(" (") + description + QLatin1Char(')') : head;
}

QString partCaption(const QString& operatorText, const TFact* fact)
{
    return operatorText + QLatin1Char(' ') + (fact ? fact->Name : QString());
}

} // namespace

QString Element(const QString& id, const QString& name, const QString& description)
{
    return withDescription(QLatin1Char('[') + id + QStringLiteral("] ") + name, description, !description.isEmpty());
}

QString Of(const TTemplate& t) { return Element(t.ID, t.Name, t.Description); }
QString Of(const TRule& r) { return Element(r.ID, r.Name, r.Description); }
QString Of(const TGRule& g) { return Element(g.ID, g.Name, g.Description); }
QString Of(const TFScale& s) { return Element(s.ID, s.Name, s.Description); }

QString Of(const TFact& f)
{
    return withDescription(QLatin1Char('[') + f.ID + QStringLiteral("] ") + f.Name, f.Description,
                           !f.Description.trimmed().isEmpty());
}

QString Of(const TSlot& s) { return withDescription(s.Name, s.Description, !s.Description.isEmpty()); }
QString Of(const TFVar& v) { return withDescription(v.Name, v.Description, !v.Description.isEmpty()); }
QString Of(const TTask& t) { return withDescription(t.ID, t.Description, !t.Description.isEmpty()); }
QString Of(const TCondition& c) { return partCaption(c.GetOperator(), c.Fact.get()); }
QString Of(const TRAction& a) { return partCaption(a.GetOperator(), a.Fact.get()); }

QString CheckFact(const TFact& f)
{
    return QLatin1Char('[') + f.ID + QStringLiteral("] ") + f.Name;
}

QString Group(const QString& key, int count)
{
    return LS(key) + QStringLiteral(" [") + QString::number(count) + QLatin1Char(']');
}

QString ShownValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('_')) {
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
        const bool separator = c == QLatin1Char(',') || c == QLatin1Char(';');
        if (separator && (i + 1 >= value.size() || (value.at(i + 1) != QLatin1Char(' ') && value.at(i + 1) != QLatin1Char('_'))))
            out += QLatin1Char(' ');
    }
    return out;
}

} // namespace Captions
