// The case sample: patients of a therapy and a cardiology department, each with the
// diagnosis and treatment that worked, for retrieving similar cases.
#include "SampleBuilder.h"
#include "Samples.h"

#include "model/Fact.h"
#include "model/Package.h"
#include "model/Template.h"

#include <array>

namespace samples {

namespace {

// Outcome pairs a diagnosis with the treatment that helped, so the Diagnosis and Treatment slots
// of a case are always filled from one row and cannot drift apart.
struct Outcome {
    Text diagnosis;
    Text treatment;
};

// Rows are picked by RespiratoryCase::outcome as indexes 0 to 5; for example, outcome 3 gives
// pneumonia treated with an antibiotic and a chest X-ray. Reordering the rows changes the
// diagnosis of every case that points at them.
const std::array<Outcome, 6> kRespiratory = {{
    {{"Common cold", "Простуда"}, {"Rest, fluids, paracetamol", "Покой, обильное питьё, парацетамол"}},
    {{"Influenza", "Грипп"}, {"Antiviral drug, bed rest", "Противовирусный препарат, постельный режим"}},
    {{"Acute bronchitis", "Острый бронхит"}, {"Expectorant, inhalations", "Отхаркивающее средство, ингаляции"}},
    {{"Pneumonia", "Пневмония"}, {"Antibiotic, chest X-ray", "Антибиотик, рентген грудной клетки"}},
    {{"Tonsillitis", "Тонзиллит"}, {"Throat swab, antibiotic", "Мазок из зева, антибиотик"}},
    {{"Allergic rhinitis", "Аллергический ринит"}, {"Antihistamine", "Антигистаминный препарат"}},
}};

// Rows are picked by CardiacCase::outcome as indexes 0 to 4. The order carries meaning in the same
// way as the respiratory table.
const std::array<Outcome, 5> kCardiac = {{
    {{"Hypertension", "Гипертоническая болезнь"}, {"ACE inhibitor, less salt", "Ингибитор АПФ, ограничение соли"}},
    {{"Angina pectoris", "Стенокардия"}, {"Nitrates, stress test", "Нитраты, нагрузочная проба"}},
    {{"Atrial fibrillation", "Фибрилляция предсердий"}, {"Anticoagulant, rate control", "Антикоагулянт, контроль ритма"}},
    {{"Intercostal neuralgia", "Межрёберная невралгия"}, {"Anti-inflammatory drug, rest", "Противовоспалительное средство, покой"}},
    {{"Hypotension", "Гипотония"}, {"More fluids, compression stockings", "Питьевой режим, компрессионный трикотаж"}},
}};

// These two texts are the values written into the yes/no symbol slots, and they must spell exactly
// the entries of the slot's allowed list "yes;no" in each language.
const Text kYes{"yes", "да"};
const Text kNo{"no", "нет"};
// The order of each array matches the ";"-separated allowed values of the matching template slot,
// and the int fields of the cases index into it; for example, cough 1 is "dry" and ecg 2 is
// "arrhythmia".
const std::array<Text, 3> kCough = {{{"none", "нет"}, {"dry", "сухой"}, {"wet", "влажный"}}};
const std::array<Text, 3> kChestPain = {{{"none", "нет"}, {"pressing", "давящая"}, {"stabbing", "колющая"}}};
const std::array<Text, 3> kEcg = {{{"normal", "норма"}, {"ischemia", "ишемия"}, {"arrhythmia", "аритмия"}}};

// Numbers are kept as strings so that they pass through N() and get a decimal comma in Russian.
// cough indexes kCough, outcome indexes kRespiratory, and the three flags become yes or no.
struct RespiratoryCase {
    const char* age;
    const char* temperature;
    int cough;
    bool soreThroat;
    bool runnyNose;
    bool breathless;
    int outcome;
};

// Each index must stay below the size of its table. For example, the second row is age 27,
// temperature 39.2 ("39,2" in Russian), a dry cough, a sore throat, no runny nose, not breathless,
// and outcome 1, influenza.
const RespiratoryCase kRespiratoryCases[] = {
    {"34", "37.4", 0, true, true, false, 0},  {"27", "39.2", 1, true, false, false, 1},
    {"45", "38.1", 2, false, false, false, 2}, {"67", "38.9", 2, false, false, true, 3},
    {"19", "38.8", 0, true, false, false, 4},  {"31", "36.7", 0, false, true, false, 5},
    {"52", "37.2", 1, true, true, false, 0},   {"38", "39.5", 1, false, true, false, 1},
    {"71", "38.4", 2, false, false, true, 3},  {"24", "37.0", 0, false, true, false, 5},
    {"58", "37.8", 2, false, false, false, 2}, {"8", "39.0", 0, true, false, false, 4},
    {"43", "38.6", 1, true, true, false, 1},   {"29", "37.3", 0, true, true, false, 0},
    {"63", "37.6", 2, false, false, false, 2}, {"35", "36.8", 0, false, true, false, 5},
};

// chestPain indexes kChestPain, ecg indexes kEcg and outcome indexes kCardiac. The pressures and
// the pulse are whole numbers kept as strings.
struct CardiacCase {
    const char* age;
    const char* systolic;
    const char* diastolic;
    const char* pulse;
    int chestPain;
    int ecg;
    int outcome;
};

// For example, the first row is age 58, pressure 165/100, pulse 78, no chest pain, a normal ECG,
// and outcome 0, hypertension.
const CardiacCase kCardiacCases[] = {
    {"58", "165", "100", "78", 0, 0, 0}, {"64", "140", "85", "72", 1, 1, 1}, {"71", "130", "80", "118", 0, 2, 2},
    {"36", "120", "75", "70", 2, 0, 3},  {"25", "95", "60", "88", 0, 0, 4},  {"49", "175", "105", "82", 0, 0, 0},
    {"67", "150", "90", "76", 1, 1, 1},  {"75", "125", "70", "132", 0, 2, 2}, {"42", "118", "78", "74", 2, 0, 3},
    {"31", "90", "55", "92", 0, 0, 4},   {"55", "160", "95", "80", 1, 0, 0}, {"60", "145", "88", "70", 1, 1, 1},
    {"68", "135", "85", "104", 0, 2, 2}, {"39", "122", "80", "68", 2, 0, 3},
};

// These are slot positions used as Value::slot. They must follow the order of the SlotDef lists in
// the templates below, so that rDiagnosis is 6 and rTreatment is 7; inserting a slot in a template
// without updating these shifts every value.
enum { rAge, rTemperature, rCough, rSoreThroat, rRunnyNose, rBreath, rDiagnosis, rTreatment };
enum { cAge, cSystolic, cDiastolic, cPulse, cChestPain, cEcg, cDiagnosis, cTreatment };

} // namespace

// Templates come first because facts and the task copy slot names and types from them, and facts
// are added one at a time because caseName numbers each case from the current fact count.
std::unique_ptr<TKnowledgeBase> MakePatients(Lang lang)
{
    // The last argument, 1, becomes the base's Kind. The id pair gives each language its own base
    // ID.
    SampleBuilder b(lang, {"1843200233", "1843200234"}, {"Patient cases", "Случаи пациентов"},
                    {"Cases of patients with a respiratory infection or a heart complaint, with the diagnosis and "
                     "the treatment that helped. A new patient is compared with them to find similar cases.",
                     "Случаи пациентов с респираторной инфекцией или жалобами на сердце, с диагнозом и лечением, "
                     "которое помогло. Новый пациент сравнивается с ними для поиска похожих случаев."},
                    1);
    TKnowledgeBase& kb = b.Base();
    // Both packages go into the fact package list without a root, so each gets ID2 1, and
    // packageRoot later returns an empty root for their facts.
    const QString therapy = b.Package(*kb.FactPackageList, "1800001", {"Therapy", "Терапия"}, 1);
    const QString cardiology = b.Package(*kb.FactPackageList, "1800002", {"Cardiology", "Кардиология"}, 1);

    // Number defaults pass through N, so "36.6" becomes "36,6" in the Russian base.
    const TTemplate* respiratory = b.Template(
        {"Respiratory infection case", "Случай респираторной инфекции"},
        {"A patient with fever, cough or a sore throat", "Пациент с температурой, кашлем или болью в горле"},
        {{{"Age", "Возраст"}, "Number", N("30")},
         {{"Body temperature", "Температура тела"}, "Number", N("36.6")},
         {{"Cough", "Кашель"}, "Symbol", {"none;dry;wet", "нет;сухой;влажный"}},
         {{"Sore throat", "Боль в горле"}, "Symbol", {"yes;no", "да;нет"}},
         {{"Runny nose", "Насморк"}, "Symbol", {"yes;no", "да;нет"}},
         {{"Shortness of breath", "Одышка"}, "Symbol", {"yes;no", "да;нет"}},
         {{"Diagnosis", "Диагноз"}, "String", {"", ""}},
         {{"Treatment", "Лечение"}, "String", {"", ""}}});
    const TTemplate* cardiac = b.Template(
        {"Heart complaint case", "Случай жалоб на сердце"},
        {"A patient with chest pain, palpitations or abnormal pressure", "Пациент с болью в груди, сердцебиением или отклонением давления"},
        {{{"Age", "Возраст"}, "Number", N("50")},
         {{"Systolic pressure", "Систолическое давление"}, "Number", N("120")},
         {{"Diastolic pressure", "Диастолическое давление"}, "Number", N("80")},
         {{"Pulse", "Пульс"}, "Number", N("70")},
         {{"Chest pain", "Боль в груди"}, "Symbol", {"none;pressing;stabbing", "нет;давящая;колющая"}},
         {{"ECG", "ЭКГ"}, "Symbol", {"normal;ischemia;arrhythmia", "норма;ишемия;аритмия"}},
         {{"Diagnosis", "Диагноз"}, "String", {"", ""}},
         {{"Treatment", "Лечение"}, "String", {"", ""}}});

    // A case is named after its template and the number of cases before it, as the case
    // editor names them.
    auto caseName = [&](const TTemplate& t) { return t.Name + QLatin1Char('_') + QString::number(kb.Facts->Count()); };
    // The format is chosen by language and its %1 and %2 are filled in one QString::arg call with
    // two strings.
    auto describe = [&](const char* en, const char* ru, const QString& a, const QString& bValue) {
        return (lang == Lang::En ? QString::fromUtf8(en) : QString::fromUtf8(ru)).arg(a, bValue);
    };

    for (const RespiratoryCase& c : kRespiratoryCases) {
        const Outcome& o = kRespiratory[static_cast<size_t>(c.outcome)];
        // The name is taken before b.Fact adds this case, so the count excludes it; taking it
        // afterwards would shift every number by one. The count covers facts of both templates, so
        // cardiac numbering continues after the respiratory cases.
        const QString name = caseName(*respiratory);
        // The description passed as {nullptr} translates to an empty string; it is replaced below
        // once the fact exists.
        TFact* f = b.Fact(*respiratory, {nullptr},
                          {{rAge, N(c.age)}, {rTemperature, N(c.temperature)}, {rCough, kCough[static_cast<size_t>(c.cough)]},
                           {rSoreThroat, c.soreThroat ? kYes : kNo}, {rRunnyNose, c.runnyNose ? kYes : kNo},
                           {rBreath, c.breathless ? kYes : kNo}, {rDiagnosis, o.diagnosis}, {rTreatment, o.treatment}},
                          therapy);
        // This overrides the template name that NewFact copied into the fact.
        f->Name = name;
        // b.Tr(N(...)) writes the Russian decimal comma, for example "Возраст 34, температура
        // 37,4".
        f->Description = describe("Age %1, temperature %2", "Возраст %1, температура %2", b.Tr(N(c.age)),
                                  b.Tr(N(c.temperature)));
    }
    for (const CardiacCase& c : kCardiacCases) {
        const Outcome& o = kCardiac[static_cast<size_t>(c.outcome)];
        const QString name = caseName(*cardiac);
        TFact* f = b.Fact(*cardiac, {nullptr},
                          {{cAge, N(c.age)}, {cSystolic, N(c.systolic)}, {cDiastolic, N(c.diastolic)}, {cPulse, N(c.pulse)},
                           {cChestPain, kChestPain[static_cast<size_t>(c.chestPain)]}, {cEcg, kEcg[static_cast<size_t>(c.ecg)]},
                           {cDiagnosis, o.diagnosis}, {cTreatment, o.treatment}},
                          cardiology);
        f->Name = name;
        // The pressure is joined directly as "165/100"; both parts are whole numbers, so no comma
        // conversion is needed.
        f->Description = describe("Age %1, pressure %2", "Возраст %1, давление %2", b.Tr(N(c.age)),
                                  QString::fromLatin1(c.systolic) + QLatin1Char('/') + QString::fromLatin1(c.diastolic));
    }

    // The query gives values for only the six symptom slots and leaves out Diagnosis and
    // Treatment, which are what the similar cases supply.
    b.Task({"Similar respiratory cases", "Похожие случаи инфекции"},
           {"Finds the cases closest to a new patient with fever and a dry cough",
            "Находит случаи, наиболее близкие к новому пациенту с температурой и сухим кашлем"},
           "20.03.2024", "20.03.2024", *respiratory,
           {{rAge, N("40")}, {rTemperature, N("38.7")}, {rCough, kCough[1]}, {rSoreThroat, kNo}, {rRunnyNose, kYes},
            {rBreath, kNo}},
           {"New patient", "Новый пациент"});
    // The base is moved out, so the builder holds nothing afterwards and Base() must not be called
    // on it again.
    return b.Take();
}

} // namespace samples
