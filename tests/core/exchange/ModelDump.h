#pragma once
// A readable dump of what a base holds, for comparing bases in tests: two bases are equal
// here when their dumps are. Rule facts are compared by template and slot contents (their
// identifiers and names are made by whoever builds the rule).
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QStringList>

namespace modeldump {

inline QString slots(const TList<TSlot>& list, bool withNames)
{
    QStringList out;
    for (const auto& s : list)
        out << (withNames ? s->Name + QLatin1Char('|') + s->Description + QLatin1Char('|') : QString()) + s->ShortName
                + QLatin1Char('|') + s->DataType + QLatin1Char('|') + s->Constraint + QLatin1Char('=') + s->Value;
    return out.join(QStringLiteral("; "));
}

inline QString fact(const TFact& f, bool inRule)
{
    return (inRule ? QString() : QLatin1Char('[') + f.ID + QStringLiteral("] ") + f.Name + QLatin1Char('|') + f.Description + QLatin1Char('|'))
        + f.ShortName + QStringLiteral(" mode ") + f.Mode + QStringLiteral(" {") + slots(*f.Slots, !inRule) + QLatin1Char('}');
}

inline QString dump(const TKnowledgeBase& kb)
{
    QStringList out;
    out << QStringLiteral("KB [") + kb.ID + QStringLiteral("] ") + kb.Name + QLatin1Char('|') + kb.ShortName + QLatin1Char('|') + kb.Description;
    for (const auto& t : *kb.Templates)
        out << QStringLiteral("T [") + t->ID + QStringLiteral("] ") + t->Name + QLatin1Char('|') + t->ShortName + QLatin1Char('|')
                + t->Description + QStringLiteral(" {") + slots(*t->Slots, true) + QLatin1Char('}');
    for (const auto& f : *kb.Facts)
        out << QStringLiteral("F ") + fact(*f, false);
    for (const auto& r : *kb.Rules) {
        out << QStringLiteral("R [") + r->ID + QStringLiteral("] ") + r->Name + QLatin1Char('|') + r->ShortName + QLatin1Char('|')
                + r->Description + QStringLiteral("| salience ") + r->Salience + QStringLiteral(" cf ") + r->CF;
        for (const auto& c : *r->Conditions)
            out << QStringLiteral("  IF ") + c->Operator + QLatin1Char(' ') + fact(*c->Fact, true);
        for (const auto& a : *r->Actions)
            out << QStringLiteral("  THEN ") + a->Operator + QLatin1Char(' ') + fact(*a->Fact, true);
    }
    for (const auto& f : *kb.Functions) {
        QStringList args;
        for (const auto& a : *f->Args)
            args << a->ShortName;
        out << QStringLiteral("U [") + f->ID + QStringLiteral("] ") + f->Name + QLatin1Char('|') + f->ShortName + QLatin1Char('|')
                + f->DataType + QLatin1Char('(') + args.join(QLatin1Char(',')) + QStringLiteral(") ") + f->Body;
    }
    for (const auto& v : *kb.Vars)
        out << QStringLiteral("V [") + v->ID + QStringLiteral("] ") + v->Name + QLatin1Char('|') + v->ShortName + QLatin1Char('|')
                + v->DataType + QLatin1Char('=') + v->Value;
    return out.join(QLatin1Char('\n'));
}

} // namespace modeldump
