// The production sample: diagnosing why a car does not start, overheats or brakes badly. Its
// initial facts are what a mechanic saw of one car: a run joins facts by their templates
// only, so observations of several cars would mix into conclusions that fit none of them.
#include "SampleBuilder.h"
#include "Samples.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/Slot.h"
#include "model/Template.h"

namespace samples {

namespace {

// Slot positions of the templates, as listed below.
enum { eStarts, eCranking, eNoise, eTemperature };
enum { bVoltage, bTerminals, bAge };
enum { sSound };
enum { fLevel, fPressure, fSmell };
enum { iSpark, iPlugs };
enum { cCoolant, cFan };
enum { kPedal, kNoise, kPads };
enum { dFault, dRecommendation, dUrgency };

const Text kYes{"yes", "да"};
const Text kNo{"no", "нет"};

void scale(SampleBuilder& b, Text name, Text description, const char* min, const char* max,
                               Text units, std::initializer_list<std::pair<Text, const char*>> terms)
{
    auto s = New<TFScale>();
    s->ID = b.Base().NewID(QStringLiteral("S"));
    s->Name = b.Tr(name);
    s->Description = b.Tr(description);
    s->Min = QString::fromLatin1(min);
    s->Max = QString::fromLatin1(max);
    s->FType = QStringLiteral("Tabular");
    s->UnitsName = b.Tr(units);
    int n = 0; // terms are numbered through all scales
    for (const auto& other : *b.Base().FScales)
        n += other->TermCount();
    for (const auto& [term, points] : terms) {
        auto v = New<TFVar>();
        v->ID = QStringLiteral("V%1").arg(++n, 3, 10, QLatin1Char('0'));
        v->Name = b.Tr(term);
        v->FScaleName = s->Name;
        v->FType = s->FType;
        v->UnitsName = s->UnitsName;
        v->ListOfValues->SetText(b.Tr(N(points)));
        v->Len = v->ListOfValues->Count();
        s->AddTerm(v);
    }
    s->Len = s->TermCount();
    b.Base().FScales->Add(s);
}

} // namespace

std::unique_ptr<TKnowledgeBase> MakeCarDiagnosis(Lang lang)
{
    SampleBuilder b(lang, {"1843200117", "1843200118"}, {"Car fault diagnosis", "Диагностика неисправностей автомобиля"},
                    {"Finds the likely cause of common faults of a passenger car from what the driver and a "
                     "mechanic can observe: starting problems, overheating and brake faults.",
                     "Определяет вероятную причину типичных неисправностей легкового автомобиля по тому, что "
                     "могут заметить водитель и механик: проблемы пуска, перегрев, неисправности тормозов."},
                    0);
    TKnowledgeBase& kb = b.Base();

    // Packages: templates by unit, facts by where they were seen, rules by symptom, rule
    // templates together.
    const QString power = b.Package(*kb.TempPackageList, "1700001", {"Power unit", "Силовой агрегат"}, 0);
    const QString electrics = b.Package(*kb.TempPackageList, "1700002", {"Electrics", "Электрооборудование"}, 0);
    const QString chassis = b.Package(*kb.TempPackageList, "1700003", {"Chassis", "Ходовая часть"}, 0);
    const QString bay = b.Package(*kb.FactPackageList, "1700011", {"Under the bonnet", "Под капотом"}, 1);
    const QString road = b.Package(*kb.FactPackageList, "1700012", {"On the road", "На ходу"}, 1);
    const QString families = b.Package(*kb.GRulePackageList, "1700021", {"Rule families", "Семейства правил"}, 2);
    const QString starting = b.Package(*kb.RulePackageList, "1700031", {"Starting problems", "Проблемы пуска"}, 3);
    const QString battery = b.Package(*kb.RulePackageList, "1700032", {"Battery", "Аккумулятор"}, 3, starting);
    const QString fuelIgnition = b.Package(*kb.RulePackageList, "1700033", {"Fuel and ignition", "Топливо и зажигание"}, 3, starting);
    const QString overheating = b.Package(*kb.RulePackageList, "1700034", {"Overheating", "Перегрев"}, 3);
    const QString brakesPkg = b.Package(*kb.RulePackageList, "1700035", {"Brakes", "Тормоза"}, 3);

    scale(b, {"Engine temperature", "Температура двигателя"},
                                   {"Coolant temperature read from the gauge", "Температура охлаждающей жидкости по указателю"},
                                   "0", "130", {"°C", "°C"},
                                   {{{"ET-cold", "ТД-холодный"}, "0=1\r\n40=1\r\n60=0\r\n"},
                                    {{"ET-normal", "ТД-нормальный"}, "60=0\r\n85=1\r\n100=0\r\n"},
                                    {{"ET-hot", "ТД-горячий"}, "95=0\r\n105=1\r\n115=0\r\n"},
                                    {{"ET-overheated", "ТД-перегретый"}, "110=0\r\n120=1\r\n130=1\r\n"}});
    scale(b, {"Fuel level", "Уровень топлива"},
                            {"Fuel in the tank by the gauge", "Топливо в баке по указателю"}, "0", "60", {"l", "л"},
                            {{{"FL-empty", "УТ-пусто"}, "0=1\r\n3=1\r\n6=0\r\n"},
                             {{"FL-low", "УТ-мало"}, "3=0\r\n8=1\r\n15=0\r\n"},
                             {{"FL-enough", "УТ-достаточно"}, "10=0\r\n20=1\r\n60=1\r\n"}});
    const Text etCold{"ET-cold", "ТД-холодный"};
    const Text etNormal{"ET-normal", "ТД-нормальный"};
    const Text etHot{"ET-hot", "ТД-горячий"};
    const Text etOverheated{"ET-overheated", "ТД-перегретый"};

    const TTemplate* engine = b.Template(
        {"Engine", "Двигатель"}, {"How the engine behaves", "Поведение двигателя"},
        {{{"Starts", "Запускается"}, "Symbol", {"yes;no", "да;нет"}},
         {{"Cranking", "Прокрутка стартером"}, "Symbol", {"normal;slow;none", "нормальная;медленная;нет"}},
         {{"Noise", "Шум"}, "Symbol", {"none;knocking;squealing;clicking", "нет;стук;визг;щелчки"}},
         {{"Temperature", "Температура"}, "Fuzzy", {"Engine temperature", "Температура двигателя"}}},
        power);
    const TTemplate* batt = b.Template(
        {"Battery", "Аккумулятор"}, {"Starter battery checks", "Проверка стартерного аккумулятора"},
        {{{"Voltage", "Напряжение"}, "Number", N("12.6")},
         {{"Terminals", "Клеммы"}, "Symbol", {"clean;corroded;loose", "чистые;окисленные;ослаблены"}},
         {{"Age in years", "Срок службы в годах"}, "Number", N("3")}},
        electrics);
    const TTemplate* starter = b.Template(
        {"Starter", "Стартер"}, {"What the starter does when the key is turned", "Что делает стартер при повороте ключа"},
        {{{"Sound", "Звук"}, "Symbol", {"normal;click;silent", "нормальный;щелчок;тишина"}}}, electrics);
    const TTemplate* fuelSystem = b.Template(
        {"Fuel system", "Топливная система"}, {"Fuel supply", "Подача топлива"},
        {{{"Fuel level", "Уровень топлива"}, "Fuzzy", {"Fuel level", "Уровень топлива"}},
         {{"Fuel pressure in bar", "Давление топлива в барах"}, "Number", N("3.5")},
         {{"Smell of fuel", "Запах топлива"}, "Symbol", {"yes;no", "да;нет"}}},
        power);
    const TTemplate* ignition = b.Template(
        {"Ignition", "Система зажигания"}, {"Spark and spark plugs", "Искра и свечи зажигания"},
        {{{"Spark", "Искра"}, "Symbol", {"yes;no", "да;нет"}},
         {{"Spark plugs", "Свечи зажигания"}, "Symbol", {"good;worn;fouled", "исправны;изношены;залиты"}}},
        power);
    const TTemplate* cooling = b.Template(
        {"Cooling system", "Система охлаждения"}, {"Coolant and radiator fan", "Охлаждающая жидкость и вентилятор радиатора"},
        {{{"Coolant level", "Уровень охлаждающей жидкости"}, "Symbol", {"normal;low", "норма;низкий"}},
         {{"Radiator fan", "Вентилятор радиатора"}, "Symbol", {"works;does not work", "работает;не работает"}}},
        power);
    const TTemplate* brakes = b.Template(
        {"Brakes", "Тормоза"}, {"Brake pedal and brake noise", "Педаль тормоза и шум тормозов"},
        {{{"Pedal", "Педаль"}, "Symbol", {"firm;soft;sinks to the floor", "упругая;мягкая;проваливается"}},
         {{"Noise", "Шум"}, "Symbol", {"none;squeal;grinding", "нет;скрип;скрежет"}},
         {{"Pad thickness in mm", "Толщина колодок в мм"}, "Number", N("8")}},
        chassis);
    const TTemplate* diagnosis = b.Template(
        {"Diagnosis", "Диагноз"}, {"The conclusion of the base", "Заключение базы знаний"},
        {{{"Fault", "Неисправность"}, "String", {"", ""}},
         {{"Recommendation", "Рекомендация"}, "String", {"", ""}},
         {{"Urgency", "Срочность"}, "Symbol", {"low;medium;high", "низкая;средняя;высокая"}}});

    // What the mechanic saw of the car brought in on a cold morning: it cranks but does not
    // start and smells of petrol, and its brakes squeal. A run finds the flooded engine and
    // the worn pads, and nothing that needs another car's observations.
    b.Fact(*engine, {"The engine cranks but does not start", "Двигатель прокручивается, но не запускается"},
           {{eStarts, kNo}, {eCranking, {"normal", "нормальная"}}, {eNoise, {"none", "нет"}}, {eTemperature, etCold}}, bay);
    b.Fact(*batt, {"The battery holds its charge", "Аккумулятор держит заряд"},
           {{bVoltage, N("12.6")}, {bTerminals, {"clean", "чистые"}}, {bAge, N("3")}}, bay);
    b.Fact(*starter, {"The starter sounds normal", "Стартер звучит нормально"}, {{sSound, {"normal", "нормальный"}}}, bay);
    b.Fact(*fuelSystem, {"A strong smell of petrol", "Сильный запах бензина"},
           {{fLevel, {"FL-enough", "УТ-достаточно"}}, {fPressure, N("3.6")}, {fSmell, kYes}}, bay);
    b.Fact(*ignition, {"Wet spark plugs", "Мокрые свечи"}, {{iSpark, kYes}, {iPlugs, {"fouled", "залиты"}}}, bay);
    b.Fact(*cooling, {"Coolant and fan in order", "Охлаждающая жидкость и вентилятор в порядке"},
           {{cCoolant, {"normal", "норма"}}, {cFan, {"works", "работает"}}}, bay);
    b.Fact(*brakes, {"A squeal when braking", "Скрип при торможении"},
           {{kPedal, {"firm", "упругая"}}, {kNoise, {"squeal", "скрип"}}, {kPads, N("2.5")}}, road);

    auto conclude = [&](Text fault, Text recommendation, Text urgency) {
        return Part{"add", diagnosis, {{dFault, fault}, {dRecommendation, recommendation}, {dUrgency, urgency}}};
    };
    const Text high{"high", "высокая"};
    const Text medium{"medium", "средняя"};
    const Text low{"low", "низкая"};

    b.Rule({"Discharged battery", "Разряженный аккумулятор"},
           {"Slow cranking with low voltage", "Медленная прокрутка при низком напряжении"}, "20", "0.9",
           {{"and", engine, {{eCranking, {"slow", "медленная"}, "="}}}, {"and", batt, {{bVoltage, N("12.2"), "<"}}}},
           {conclude({"Discharged battery", "Аккумулятор разряжен"},
                     {"Charge the battery and check the alternator", "Зарядить аккумулятор и проверить генератор"}, medium)},
           battery);
    b.Rule({"Corroded terminals", "Окисленные клеммы"},
           {"No start with corroded terminals", "Нет пуска при окисленных клеммах"}, "15", "0.8",
           {{"and", engine, {{eStarts, kNo, "="}}}, {"and", batt, {{bTerminals, {"corroded", "окисленные"}, "="}}}},
           {conclude({"Poor contact at the battery terminals", "Плохой контакт на клеммах аккумулятора"},
                     {"Clean and tighten the terminals", "Зачистить и подтянуть клеммы"}, low)},
           battery);
    b.Rule({"Old battery", "Старый аккумулятор"},
           {"A battery over five years old that sags", "Аккумулятор старше пяти лет с просадкой напряжения"}, "10", "0.7",
           {{"and", batt, {{bAge, N("5"), ">="}, {bVoltage, N("12.4"), "<"}}}},
           {conclude({"Battery worn out", "Аккумулятор выработал ресурс"},
                     {"Replace the battery", "Заменить аккумулятор"}, medium)},
           battery);
    b.Rule({"Starter solenoid", "Втягивающее реле стартера"},
           {"A click and no cranking with a charged battery", "Щелчок без прокрутки при заряженном аккумуляторе"}, "20", "0.85",
           {{"and", engine, {{eCranking, {"none", "нет"}, "="}}},
            {"and", starter, {{sSound, {"click", "щелчок"}, "="}}},
            {"and", batt, {{bVoltage, N("12.4"), ">="}}}},
           {conclude({"Starter solenoid failure", "Неисправно втягивающее реле"},
                     {"Repair or replace the starter solenoid", "Отремонтировать или заменить реле стартера"}, high)},
           starting);
    b.Rule({"Starter motor", "Электродвигатель стартера"},
           {"Silence and no cranking with a charged battery", "Тишина и нет прокрутки при заряженном аккумуляторе"}, "20", "0.75",
           {{"and", engine, {{eCranking, {"none", "нет"}, "="}}},
            {"and", starter, {{sSound, {"silent", "тишина"}, "="}}},
            {"and", batt, {{bVoltage, N("12.4"), ">="}}}},
           {conclude({"Starter motor or its circuit", "Стартер или его цепь"},
                     {"Check the starter circuit and the ignition switch", "Проверить цепь стартера и замок зажигания"}, high)},
           starting);
    b.Rule({"Out of fuel", "Нет топлива"},
           {"Normal cranking with an empty tank", "Нормальная прокрутка при пустом баке"}, "30", "0.95",
           {{"and", engine, {{eStarts, kNo, "="}, {eCranking, {"normal", "нормальная"}, "="}}},
            {"and", fuelSystem, {{fLevel, {"FL-empty", "УТ-пусто"}, "="}}}},
           {conclude({"Out of fuel", "Закончилось топливо"}, {"Refuel", "Заправить автомобиль"}, low)},
           fuelIgnition);
    b.Rule({"Fuel pump", "Топливный насос"},
           {"Normal cranking with low fuel pressure", "Нормальная прокрутка при низком давлении топлива"}, "25", "0.8",
           {{"and", engine, {{eStarts, kNo, "="}, {eCranking, {"normal", "нормальная"}, "="}}},
            {"and", fuelSystem, {{fPressure, N("2.5"), "<"}}}},
           {conclude({"Fuel pump or fuel filter", "Топливный насос или фильтр"},
                     {"Check the fuel pump relay and replace the filter", "Проверить реле насоса и заменить фильтр"}, high)},
           fuelIgnition);
    b.Rule({"No spark", "Нет искры"},
           {"Normal cranking without a spark or with worn plugs", "Нормальная прокрутка без искры или с изношенными свечами"}, "25", "0.8",
           {{"and", engine, {{eStarts, kNo, "="}, {eCranking, {"normal", "нормальная"}, "="}}},
            {"and", ignition, {{iSpark, kNo, "="}}},
            {"or", ignition, {{iPlugs, {"worn", "изношены"}, "="}}}},
           {conclude({"Ignition coil or spark plugs", "Катушка зажигания или свечи"},
                     {"Test the coil and replace the plugs", "Проверить катушку и заменить свечи"}, high)},
           fuelIgnition);
    b.Rule({"Flooded engine", "Залитые свечи"},
           {"No start, fouled plugs and a smell of fuel", "Нет пуска, свечи залиты, пахнет топливом"}, "25", "0.85",
           {{"and", engine, {{eStarts, kNo, "="}}},
            {"and", ignition, {{iPlugs, {"fouled", "залиты"}, "="}}},
            {"and", fuelSystem, {{fSmell, kYes, "="}}}},
           {conclude({"Flooded engine", "Двигатель залит топливом"},
                     {"Dry the plugs and start with the pedal fully pressed", "Просушить свечи и запускать с выжатой педалью газа"}, medium)},
           fuelIgnition);
    b.Rule({"Coolant leak", "Утечка охлаждающей жидкости"},
           {"Overheating with a low coolant level", "Перегрев при низком уровне жидкости"}, "40", "0.9",
           {{"and", engine, {{eTemperature, etOverheated, "="}}}, {"and", cooling, {{cCoolant, {"low", "низкий"}, "="}}}},
           {conclude({"Coolant leak", "Утечка охлаждающей жидкости"},
                     {"Stop the engine, find the leak and top up", "Заглушить двигатель, найти утечку, долить жидкость"}, high)},
           overheating);
    b.Rule({"Radiator fan", "Вентилятор радиатора"},
           {"A hot engine with the fan standing still", "Горячий двигатель при неработающем вентиляторе"}, "35", "0.85",
           {{"and", engine, {{eTemperature, etHot, "="}}}, {"and", cooling, {{cFan, {"does not work", "не работает"}, "="}}}},
           {conclude({"Radiator fan failure", "Неисправен вентилятор радиатора"},
                     {"Check the fan fuse, relay and temperature switch", "Проверить предохранитель, реле и датчик вентилятора"}, high)},
           overheating);
    b.Rule({"Stuck thermostat", "Заклинивший термостат"},
           {"Overheating with coolant and fan in order", "Перегрев при нормальной жидкости и работающем вентиляторе"}, "30", "0.7",
           {{"and", engine, {{eTemperature, etOverheated, "="}}},
            {"and", cooling, {{cCoolant, {"normal", "норма"}, "="}, {cFan, {"works", "работает"}, "="}}}},
           {conclude({"Thermostat stuck closed", "Термостат заклинил в закрытом положении"},
                     {"Replace the thermostat", "Заменить термостат"}, high)},
           overheating);
    b.Rule({"Worn pads", "Изношенные колодки"},
           {"Squeal and thin pads", "Скрип и тонкие колодки"}, "20", "0.9",
           {{"and", brakes, {{kNoise, {"squeal", "скрип"}, "="}, {kPads, N("3"), "<"}}}},
           {conclude({"Worn brake pads", "Изношены тормозные колодки"}, {"Replace the brake pads", "Заменить тормозные колодки"}, medium)},
           brakesPkg);
    b.Rule({"Air in brake lines", "Воздух в тормозной системе"},
           {"A soft pedal", "Мягкая педаль"}, "50", "0.8",
           {{"and", brakes, {{kPedal, {"soft", "мягкая"}, "="}}}},
           {conclude({"Air in the brake lines", "Воздух в тормозных магистралях"},
                     {"Bleed the brakes", "Прокачать тормоза"}, high)},
           brakesPkg);
    b.Rule({"Brake fluid leak", "Утечка тормозной жидкости"},
           {"A pedal that sinks to the floor", "Педаль проваливается до пола"}, "60", "0.9",
           {{"and", brakes, {{kPedal, {"sinks to the floor", "проваливается"}, "="}}}},
           {conclude({"Brake fluid leak", "Утечка тормозной жидкости"},
                     {"Do not drive; tow the car to a workshop", "Не ездить, доставить автомобиль в сервис на эвакуаторе"}, high),
            Part{"rem", brakes, {{kPedal, {"sinks to the floor", "проваливается"}}}}},
           brakesPkg);

    b.RuleTemplate({"Starting diagnosis", "Диагностика пуска"},
                   {"Engine and battery observations lead to a diagnosis", "Наблюдения двигателя и аккумулятора дают диагноз"},
                   {engine, batt}, {diagnosis}, families);
    b.RuleTemplate({"Fuel and ignition diagnosis", "Диагностика топлива и зажигания"},
                   {"Engine, fuel and ignition observations lead to a diagnosis", "Наблюдения двигателя, топлива и зажигания дают диагноз"},
                   {engine, fuelSystem, ignition}, {diagnosis}, families);
    b.RuleTemplate({"Cooling diagnosis", "Диагностика охлаждения"},
                   {"Engine and cooling observations lead to a diagnosis", "Наблюдения двигателя и охлаждения дают диагноз"},
                   {engine, cooling}, {diagnosis}, families);
    b.RuleTemplate({"Brake diagnosis", "Диагностика тормозов"},
                   {"Brake observations lead to a diagnosis", "Наблюдения тормозов дают диагноз"},
                   {brakes}, {diagnosis}, families);

    auto charge = New<TFunct>();
    charge->ID = kb.NewID(QStringLiteral("U"));
    charge->Name = b.Tr({"Battery charge percent", "Процент заряда аккумулятора"});
    charge->ShortName = SampleBuilder::ServiceName(charge->Name);
    charge->Description = b.Tr({"Approximate state of charge from the resting voltage",
                                "Приблизительная степень заряда по напряжению покоя"});
    charge->DataType = QStringLiteral("Number");
    charge->Body = QStringLiteral("(max 0 (min 100 (* 100 (/ (- ?voltage 11.8) 0.9))))");
    auto voltage = std::make_shared<TArgument>();
    voltage->Name = b.Tr({"voltage", "напряжение"});
    voltage->ShortName = QStringLiteral("voltage");
    voltage->Description = b.Tr({"Resting voltage in volts", "Напряжение покоя в вольтах"});
    voltage->DataType = QStringLiteral("Number");
    charge->Args->Add(voltage);
    kb.Functions->Add(charge);

    auto minVoltage = std::make_shared<TGlobalVar>();
    minVoltage->Name = b.Tr({"Minimum starting voltage", "Минимальное пусковое напряжение"});
    minVoltage->ShortName = SampleBuilder::ServiceName(minVoltage->Name);
    minVoltage->Value = b.Tr(N("12.4"));
    minVoltage->DataType = QStringLiteral("Number");
    minVoltage->Description = b.Tr({"Below it a healthy starter may fail to crank",
                                    "Ниже него даже исправный стартер может не провернуть двигатель"});
    kb.Vars->Add(minVoltage);

    b.Task({"The car does not start", "Автомобиль не заводится"},
           {"Consultation for a driver whose car will not start", "Консультация водителя, у которого не заводится автомобиль"},
           "12.03.2024", "02.04.2024", *engine, {{eStarts, kNo}, {eCranking, {"normal", "нормальная"}}}, {"Query", "Запрос"});

    return b.Take();
}

} // namespace samples
