#pragma once
// A small base with one element of every kind the Loom draws, linked the way a real base
// links them: a template with a fuzzy slot on a scale, a fact using one of its terms, a
// rule whose facts are built on the template, a rule template over it.
#include "ModelBuilders.h"
#include "QtPrinters.h"

namespace fixture {

inline std::shared_ptr<TFScale> temperatureScale()
{
    auto s = scale("S001", "Temperature", {"low", "normal", "high"});
    s->Min = "35";
    s->Max = "42";
    s->UnitsName = "C";
    s->FType = "Tabular";
    const char* points[] = {"35=1\r\n37=0", "36=0\r\n37=1\r\n38=0", "37=0\r\n42=1"};
    for (int i = 0; i < s->TermCount(); ++i) {
        s->Term(i)->FType = "Tabular";
        s->Term(i)->ListOfValues->SetText(points[i]);
    }
    return s;
}

struct LoomBase {
    std::unique_ptr<TKnowledgeBase> kb = base("Clinic");
    TTemplate* patient = nullptr;
    TFScale* temperature = nullptr;
    TFact* fact = nullptr;
    TRule* rule = nullptr;
    TGRule* grule = nullptr;
};

inline LoomBase loomBase()
{
    LoomBase b;
    b.kb->FScales->Add(temperatureScale());
    b.temperature = (*b.kb->FScales)[0];
    b.kb->Templates->Add(templ("T001", "patient",
                               {{"name", "", "String"}, {"temperature", "Temperature", "Fuzzy"}, {"age", "", ""}}));
    b.kb->Templates->Add(templ("T002", "diagnosis", {{"illness", "flu;cold;none", "String"}}));
    b.patient = (*b.kb->Templates)[0];

    b.kb->Facts->Add(fact("F001", "patient", {{"name", "Ivanov"}, {"temperature", "high"}, {"CF", "0.8"}}));
    b.fact = (*b.kb->Facts)[0];

    b.kb->Rules->Add(rule("R001", "patient+patient>diagnosis",
                          {condition(fact("C001", "patient", {{"temperature", "high"}})),
                           condition(fact("C002", "patient", {{"age", "70", "Number", ">"}}), "or")},
                          {action(fact("A001", "diagnosis", {{"illness", "flu"}})),
                           action(fact("A002", "diagnosis", {{"illness", "cold"}}), "rem")}));
    b.rule = (*b.kb->Rules)[0];
    b.rule->CF = "0.9";
    b.rule->Salience = "5";

    auto g = New<TGRule>();
    g->ID = "G001";
    g->Name = "patient+patient>diagnosis";
    g->ShortName = g->Name;
    g->Conditions->Add(templ("T001", "patient", {{"temperature", "Temperature", "Fuzzy"}}));
    g->Conditions->Add(templ("T001", "patient", {{"age", "", "Number"}}));
    g->Actions->Add(templ("T002", "diagnosis", {{"illness", "flu;cold;none", "String"}}));
    b.kb->GRules->Add(g);
    b.grule = g.get();
    return b;
}

} // namespace fixture
