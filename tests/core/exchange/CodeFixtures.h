#pragma once
// Bases for the code generator tests: a small car-diagnosis base that uses every construct
// the generators know, with the slots of facts taken from their templates as the editors do.
#include "ModelBuilders.h"

#include <QString>
#include <initializer_list>
#include <utility>

namespace codefix {

struct V {
    QString slot;
    QString value;
    QString constraint = QString();
};

// A fact of template t with one slot per template slot (Name and DataType from the
// template) and the given values.
inline std::shared_ptr<TFact> factOf(const TTemplate& t, const QString& id, std::initializer_list<V> values,
                                     const QString& name = QString())
{
    auto f = New<TFact>();
    f->ID = id;
    f->ShortName = t.ShortName;
    f->Name = name.isEmpty() ? t.Name : name;
    for (const auto& ts : *t.Slots) {
        auto s = std::make_shared<TSlot>();
        s->Name = ts->Name;
        s->ShortName = ts->ShortName;
        s->DataType = ts->DataType;
        for (const V& v : values)
            if (v.slot == ts->ShortName) {
                s->Value = v.value;
                s->Constraint = v.constraint;
            }
        f->Slots->Add(s);
    }
    return f;
}

inline std::shared_ptr<TTemplate> templ(const QString& id, const QString& shortName, const QString& name,
                                        std::initializer_list<fixture::SlotSpec> slots)
{
    auto t = fixture::templ(id, shortName, slots, name);
    return t;
}

// Engine, Alarm and Car templates; two facts; rules with comparisons, "or", retract and
// modify; a function and a global variable.
inline std::unique_ptr<TKnowledgeBase> carBase()
{
    auto kb = fixture::base(QStringLiteral("Car-diagnosis"));
    kb->Name = QStringLiteral("Диагностика автомобиля");
    kb->Description = QStringLiteral("Faults of a car\nsecond line");
    auto engine = templ(QStringLiteral("T001"), QStringLiteral("engine"), QStringLiteral("Двигатель"),
                        {{QStringLiteral("state"), QStringLiteral("cold;warm;hot"), QStringLiteral("Symbol")},
                         {QStringLiteral("temperature"), QStringLiteral("20"), QStringLiteral("Number")},
                         {QStringLiteral("note"), QString(), QStringLiteral("String")}});
    engine->Description = QStringLiteral("The engine of the car");
    engine->Slot(1)->Name = QStringLiteral("Температура");
    engine->Slot(1)->Description = QStringLiteral("degrees \"C\"");
    auto alarm = templ(QStringLiteral("T002"), QStringLiteral("alarm"), QStringLiteral("Alarm"),
                       {{QStringLiteral("level"), QString(), QStringLiteral("String")},
                        {QStringLiteral("code"), QString(), QStringLiteral("Number")}});
    auto car = templ(QStringLiteral("T003"), QStringLiteral("car"), QStringLiteral("Car (model)"),
                     {{QStringLiteral("model"), QStringLiteral("sedan"), QStringLiteral("String")},
                      {QStringLiteral("wheels"), QStringLiteral("4"), QString()}});
    kb->Templates->Add(engine);
    kb->Templates->Add(alarm);
    kb->Templates->Add(car);

    kb->Facts->Add(factOf(*engine, QStringLiteral("F001"),
                          {{QStringLiteral("state"), QStringLiteral("hot")},
                           {QStringLiteral("temperature"), QStringLiteral("120")},
                           {QStringLiteral("note"), QStringLiteral("said \"hot\"; (really) \\ ;")}},
                          QStringLiteral("Hot engine")));
    kb->Facts->Add(factOf(*car, QStringLiteral("F002"), {{QStringLiteral("model"), QStringLiteral("Лада")}}));
    kb->Facts->Last()->Description = QStringLiteral("my car");

    auto overheat = fixture::rule(
        QStringLiteral("R001"), QStringLiteral("overheat"),
        {fixture::condition(factOf(*engine, QStringLiteral("C001"),
                                   {{QStringLiteral("state"), QStringLiteral("hot")},
                                    {QStringLiteral("temperature"), QStringLiteral("100"), QStringLiteral(">")}}))},
        {fixture::action(factOf(*alarm, QStringLiteral("A001"),
                                {{QStringLiteral("level"), QStringLiteral("high")}, {QStringLiteral("code"), QStringLiteral("7")}}))});
    overheat->Name = QStringLiteral("Перегрев");
    overheat->Salience = QStringLiteral("10");
    overheat->CF = QStringLiteral("0.8");
    overheat->Description = QStringLiteral("Too hot");
    kb->Rules->Add(overheat);

    auto either = fixture::rule(
        QStringLiteral("R002"), QStringLiteral("cold-or-old"),
        {fixture::condition(factOf(*engine, QStringLiteral("C001"), {{QStringLiteral("state"), QStringLiteral("cold")}})),
         fixture::condition(factOf(*engine, QStringLiteral("C002"),
                                   {{QStringLiteral("temperature"), QStringLiteral("0"), QStringLiteral("<=")}})),
         fixture::condition(factOf(*car, QStringLiteral("C003"),
                                   {{QStringLiteral("model"), QStringLiteral("old"), QStringLiteral("<>")}}),
                            QStringLiteral("or"))},
        {fixture::action(factOf(*alarm, QStringLiteral("A001"), {{QStringLiteral("level"), QStringLiteral("low")}})),
         fixture::action(factOf(*car, QStringLiteral("A002"), {{QStringLiteral("model"), QStringLiteral("old")}}),
                         QStringLiteral("rem"))});
    either->Salience = QStringLiteral("1");
    either->CF = QStringLiteral("1");
    kb->Rules->Add(either);

    auto cool = fixture::rule(
        QStringLiteral("R003"), QStringLiteral("cool-down"),
        {fixture::condition(factOf(*alarm, QStringLiteral("C001"), {{QStringLiteral("level"), QStringLiteral("high")}})),
         fixture::condition(factOf(*engine, QStringLiteral("C002"), {{QStringLiteral("state"), QStringLiteral("hot")}}))},
        {fixture::action(factOf(*alarm, QStringLiteral("A001"), {{QStringLiteral("level"), QStringLiteral("high")}}),
                         QStringLiteral("rem")),
         fixture::action(factOf(*engine, QStringLiteral("A002"), {{QStringLiteral("state"), QStringLiteral("warm")}}),
                         QStringLiteral("mdf"))});
    cool->Salience = QStringLiteral("5");
    cool->CF = QStringLiteral("0.5");
    kb->Rules->Add(cool);

    auto fn = New<TFunct>();
    fn->ID = QStringLiteral("U001");
    fn->Name = QStringLiteral("Celsius");
    fn->ShortName = QStringLiteral("to-celsius");
    fn->DataType = QStringLiteral("Number");
    fn->Body = QStringLiteral("(/ (- ?f 32) 1.8) ; from Fahrenheit");
    auto arg = std::make_shared<TArgument>();
    arg->Name = arg->ShortName = QStringLiteral("f");
    fn->Args->Add(arg);
    kb->Functions->Add(fn);

    auto gv = std::make_shared<TGlobalVar>();
    gv->ID = QStringLiteral("V001");
    gv->Name = QStringLiteral("Limit");
    gv->ShortName = QStringLiteral("limit");
    gv->Value = QStringLiteral("100");
    gv->DataType = QStringLiteral("Number");
    kb->Vars->Add(gv);
    return kb;
}

} // namespace codefix
