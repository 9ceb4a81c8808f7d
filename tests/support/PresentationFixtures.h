#pragma once
// A small production base with every kind of element, folders nested one level, a template
// in a folder that does not exist, and descriptions of blanks: what the trees, lists and
// tables are tested on.
#include "ModelBuilders.h"

namespace fixture {

template <class T>
std::shared_ptr<T> inPackage(std::shared_ptr<T> e, const QString& package)
{
    e->PackageName = package;
    return e;
}

inline std::shared_ptr<TKnowledgeBase> clinic()
{
    std::shared_ptr<TKnowledgeBase> kb = base(QStringLiteral("Clinic"));
    kb->ID = QStringLiteral("77");
    addPackage(*kb->TempPackageList, "100", "People", 0);
    addPackage(*kb->TempPackageList, "101", "Children", 0, "100");
    addPackage(*kb->FactPackageList, "200", "Ward", 1);
    addPackage(*kb->GRulePackageList, "300", "Diagnostics", 2);
    addPackage(*kb->RulePackageList, "400", "Diagnostics", 3);

    auto patient = inPackage(templ("T001", "patient", {{"age", "", "Number"}, {"temperature", "Temperature", "Fuzzy"}},
                                   "Patient"),
                             "100");
    patient->Slots->Shared(0)->Description = QStringLiteral("years");
    kb->Templates->Add(patient);
    kb->Templates->Add(inPackage(templ("T002", "child", {{"school", "yes;no"}}, "Child"), "101"));
    auto visit = templ("T003", "visit", {{"day", "mon;tue"}}, "Visit");
    visit->Description = QStringLiteral("  ");
    kb->Templates->Add(visit);
    kb->Templates->Add(inPackage(templ("T004", "lost", {}, "Lost"), "999"));
    auto diagnosis = templ("T005", "diagnosis", {{"name", "flu;cold"}}, "Diagnosis");
    kb->Templates->Add(diagnosis);

    auto ann = fact("F001", "patient", {{"age", "7"}, {"temperature", "high"}}, "Patient");
    ann->Description = QStringLiteral("  ");
    kb->Facts->Add(ann);
    kb->Facts->Add(inPackage(fact("F002", "visit", {{"day", "mon"}}, "Visit"), "200"));

    kb->GRules->Add(inPackage(grule("G001", {templ("T001", "patient", {{"age", ""}}, "Patient")},
                                    {templ("T005", "diagnosis", {{"name", ""}}, "Diagnosis")}),
                              "300"));
    kb->GRules->Add(grule("G002", {templ("T003", "visit", {}, "Visit")}, {templ("T005", "diagnosis", {}, "Diagnosis")}));

    auto flu = rule("R001", "flu",
                    {condition(fact("F010", "patient", {{"age", "7", "", ">"}, {"temperature", "high"}}, "Patient")),
                     condition(fact("F011", "visit", {{"day", "mon"}}, "Visit"), QStringLiteral("or"))},
                    {action(fact("F012", "diagnosis", {{"name", "flu"}}, "Diagnosis"))});
    flu->Salience = QStringLiteral("5");
    flu->CF = QStringLiteral("0.8");
    kb->Rules->Add(inPackage(flu, "400"));
    kb->Rules->Add(rule("R002", "cold", {}, {action(fact("F013", "diagnosis", {{"name", "cold"}}, "Diagnosis"), "rem")}));

    for (int i = 1; i <= 3; ++i) {
        auto t = New<TTask>();
        t->ID = QStringLiteral("P00%1").arg(i);
        t->Name = QStringLiteral("Task %1").arg(i);
        t->Description = i == 2 ? QStringLiteral("second run") : QString();
        t->K1 = kb.get();
        kb->Tasks->Add(t);
    }
    auto temperature = scale(QStringLiteral("S001"), QStringLiteral("Temperature"), {"low", "high"});
    temperature->Min = QStringLiteral("35");
    temperature->Max = QStringLiteral("42");
    temperature->FType = QStringLiteral("Tabular");
    temperature->Term(1)->Description = QStringLiteral("fever");
    temperature->Term(1)->ListOfValues->SetText(QStringLiteral("37=0\r\n39=1"));
    kb->FScales->Add(temperature);
    return kb;
}

} // namespace fixture
