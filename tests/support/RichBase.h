#pragma once
// A base in which every stored field of every element class holds a value of its own, with
// the links that cross elements: a task whose query case is one of the base's facts, a
// decision table two tasks share, packages in all four lists and integrity messages that
// name elements. Tests of copying and undo compare such bases field by field.
#include "ModelBuilders.h"

namespace fixture {

inline std::shared_ptr<TMCTask> decisionTable(const QString& tag)
{
    auto d = New<TMCTask>();
    d->A->Add(QStringLiteral("a-") + tag);
    d->C->Add(QStringLiteral("c-") + tag);
    d->E->Add(QStringLiteral("e-") + tag);
    auto content = std::make_shared<TLineList>();
    content->Add(QStringLiteral("0.5"));
    d->S->AddObject(QStringLiteral("s-") + tag, content);
    d->Marks->AddObject(QStringLiteral("m-") + tag, std::make_shared<TLineList>());
    d->Results->AddObject(QStringLiteral("r-") + tag, std::make_shared<TLineList>());
    return d;
}

inline std::shared_ptr<TTmObj> package(const QString& id, const QString& name, int kind, const QString& root = {})
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = name;
    p->ID2 = kind;
    p->ID_Root = root;
    return p;
}

// tag makes the names of two such bases differ.
inline std::unique_ptr<TKnowledgeBase> richBase(const QString& tag)
{
    auto kb = base(QStringLiteral("Base ") + tag);
    kb->ID = QStringLiteral("100") + tag;
    kb->ShortName = QStringLiteral("Base_") + tag;
    kb->Description = QStringLiteral("about ") + tag;
    kb->FileName = QStringLiteral("/tmp/") + tag + QStringLiteral(".ekb");

    auto v = std::make_shared<TGlobalVar>();
    v->ID = QStringLiteral("X1");
    v->Name = QStringLiteral("limit");
    v->ShortName = QStringLiteral("limit");
    v->Value = QStringLiteral("10");
    v->Description = QStringLiteral("a bound");
    v->DataType = QStringLiteral("Number");
    v->PackageName = QStringLiteral("vp");
    v->RootPackageName = QStringLiteral("vr");
    kb->Vars->Add(v);

    auto person = templ(QStringLiteral("T001"), QStringLiteral("person"),
                        {{QStringLiteral("age"), QStringLiteral("30"), QStringLiteral("Number")},
                         {QStringLiteral("name"), QStringLiteral("a;b"), QStringLiteral("String"), QStringLiteral(">")}},
                        QStringLiteral("Person"));
    person->Description = QStringLiteral("people");
    person->PackageName = QStringLiteral("11");
    person->RootPackageName = QStringLiteral("10");
    person->DrawParams->SetText(QStringLiteral("X=5\r\nY=7\r\n"));
    person->Slots->Items(0)->Description = QStringLiteral("years");
    kb->Templates->Add(person);
    kb->Templates->Add(templ(QStringLiteral("T002"), QStringLiteral("result"), {{QStringLiteral("ok"), QString()}}));

    auto f1 = fact(QStringLiteral("F001"), QStringLiteral("person"),
                   {{QStringLiteral("age"), QStringLiteral("41")}, {QStringLiteral("name"), QStringLiteral("Ann")}},
                   QStringLiteral("Ann"));
    f1->Mode = QStringLiteral("1");
    f1->Description = QStringLiteral("first");
    f1->Hash = QStringLiteral("h1");
    f1->PackageName = QStringLiteral("21");
    f1->RootPackageName = QStringLiteral("20");
    f1->DrawParams->Add(QStringLiteral("X=1"));
    kb->Facts->Add(f1);
    kb->Facts->Add(fact(QStringLiteral("F002"), QStringLiteral("person"), {{QStringLiteral("age"), QStringLiteral("7")}}));

    auto r = rule(QStringLiteral("R001"), QStringLiteral("adult"),
                  {condition(fact(QStringLiteral("F003"), QStringLiteral("person"),
                                  {{QStringLiteral("age"), QStringLiteral("18"), QString(), QStringLiteral(">=")}})),
                   condition(fact(QStringLiteral("F003"), QStringLiteral("ghost")), QStringLiteral("or"))},
                  {action(fact(QStringLiteral("F003"), QStringLiteral("result"), {{QStringLiteral("ok"), QStringLiteral("yes")}})),
                   action(fact(QStringLiteral("F003"), QStringLiteral("person")), QStringLiteral("rem"))});
    r->Description = QStringLiteral("grown up");
    r->Salience = QStringLiteral("5");
    r->CF = QStringLiteral("0.9");
    r->Hash = QStringLiteral("rh");
    r->PackageName = QStringLiteral("31");
    r->RootPackageName = QStringLiteral("30");
    r->DrawParams->Add(QStringLiteral("W=3"));
    kb->Rules->Add(r);

    auto g = grule(QStringLiteral("G001"), {templ(QStringLiteral("T001"), QStringLiteral("person"), {{QStringLiteral("age"), QString()}})},
                   {templ(QStringLiteral("T002"), QStringLiteral("result"))});
    g->Description = QStringLiteral("family");
    g->PackageName = QStringLiteral("41");
    g->RootPackageName = QStringLiteral("40");
    g->DrawParams->Add(QStringLiteral("Z=1"));
    kb->GRules->Add(g);

    auto fn = New<TFunct>();
    fn->ID = QStringLiteral("U001");
    fn->Name = QStringLiteral("twice");
    fn->ShortName = QStringLiteral("twice");
    fn->Description = QStringLiteral("doubles");
    fn->DataType = QStringLiteral("Number");
    fn->Body = QStringLiteral("(* 2 ?x)");
    fn->PackageName = QStringLiteral("fp");
    fn->RootPackageName = QStringLiteral("fr");
    auto arg = std::make_shared<TArgument>();
    arg->Name = QStringLiteral("x");
    arg->ShortName = QStringLiteral("x");
    arg->Description = QStringLiteral("input");
    arg->Value = QStringLiteral("0");
    arg->DataType = QStringLiteral("Number");
    arg->Constraint = QStringLiteral("c");
    fn->Args->Add(arg);
    kb->Functions->Add(fn);

    auto sc = scale(QStringLiteral("S001"), QStringLiteral("height"), {QStringLiteral("low"), QStringLiteral("high")});
    sc->Description = QStringLiteral("how tall");
    sc->Min = QStringLiteral("0");
    sc->Max = QStringLiteral("2,5");
    sc->FType = QStringLiteral("Analytical triangle");
    sc->UnitsName = QStringLiteral("m");
    sc->DrawParams->Add(QStringLiteral("H=2"));
    sc->Term(0)->ListOfValues->SetText(QStringLiteral("0\r\n1\r\n"));
    sc->Term(0)->Len = 2;
    sc->Term(0)->Description = QStringLiteral("short");
    sc->Term(1)->UnitsName = QStringLiteral("m");
    sc->Term(1)->FType = QStringLiteral("Tabular");
    kb->FScales->Add(sc);

    auto lone = New<TFVar>();
    lone->ID = QStringLiteral("V009");
    lone->Name = QStringLiteral("alone");
    lone->ListOfValues->Add(QStringLiteral("0.3"));
    lone->Len = 1;
    kb->FVars->Add(lone);

    const auto shared = decisionTable(tag);
    auto t1 = New<TTask>();
    t1->ID = QStringLiteral("P001");
    t1->Name = QStringLiteral("consult");
    t1->Description = QStringLiteral("d");
    t1->Authors = QStringLiteral("me");
    t1->Creation_date = QStringLiteral("01.01.2024");
    t1->Modification_date = QStringLiteral("02.01.2024");
    t1->Logo_file = QStringLiteral("logo.png");
    t1->task_Ver = QStringLiteral("2");
    t1->Platfotm = QStringLiteral("Windows/CLIPS-ORVX");
    t1->PackageName = QStringLiteral("tp");
    t1->RootPackageName = QStringLiteral("tr");
    t1->CBRPResults->Add(QStringLiteral("F001=0.8"));
    t1->F1 = kb->Facts->Shared(0); // the query case is one of the base's facts
    t1->K1 = kb.get();
    t1->DSST = shared;
    kb->Tasks->Add(t1);
    auto t2 = New<TTask>();
    t2->ID = QStringLiteral("P002");
    t2->Name = QStringLiteral("private case");
    t2->F1 = fact(QStringLiteral("F010"), QStringLiteral("person"), {{QStringLiteral("age"), QStringLiteral("3")}});
    t2->K1 = kb.get();
    t2->DSST = shared;
    kb->Tasks->Add(t2);

    kb->TempPackageList->AddObject(QStringLiteral("10=People"), package(QStringLiteral("10"), QStringLiteral("People"), 0));
    kb->TempPackageList->AddObject(QStringLiteral("11=Adults"),
                                   package(QStringLiteral("11"), QStringLiteral("Adults"), 10, QStringLiteral("10")));
    kb->FactPackageList->AddObject(QStringLiteral("21=Known"), package(QStringLiteral("21"), QStringLiteral("Known"), 1));
    kb->RulePackageList->AddObject(QStringLiteral("31=Main"), package(QStringLiteral("31"), QStringLiteral("Main"), 3));
    kb->GRulePackageList->AddObject(QStringLiteral("41=Gen"), package(QStringLiteral("41"), QStringLiteral("Gen"), 2));
    kb->CheckForCErrors(); // names the rule's "ghost" condition among others
    return kb;
}

} // namespace fixture
