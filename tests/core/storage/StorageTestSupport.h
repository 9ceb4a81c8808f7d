#pragma once
// Fixtures of the project-file tests: captured messages, a base that uses every element
// kind and field, and small file helpers.
#include "ModelBuilders.h"
#include "model/Package.h"
#include "storage/ProjectFile.h"
#include "util/Messages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

namespace storagetest {

// Collects what the core shows while it lives.
class MessageLog {
public:
    MessageLog()
    {
        previous_ = Messages::SetHandler([this](TMessageKind k, const QString& t) { shown.emplace_back(k, t); });
    }
    ~MessageLog() { Messages::SetHandler(std::move(previous_)); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<std::pair<TMessageKind, QString>> shown;

private:
    Messages::Handler previous_;
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline std::unique_ptr<TKnowledgeBase> freshBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    return kb;
}

inline std::shared_ptr<TTmObj> package(const QString& id, const QString& name, const QString& root, int id2)
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = name;
    p->ID_Root = root;
    p->ID2 = id2;
    return p;
}

// Every element kind with every stored field set, including texts that need escaping,
// Cyrillic, line breaks inside text fields and line lists.
inline std::unique_ptr<TKnowledgeBase> richBase()
{
    using namespace fixture;
    auto kb = base(QString::fromUtf8("Диагностика <авто> & Co"));
    kb->ID = QStringLiteral("123456");
    kb->ShortName = QStringLiteral("Diagnostika");
    kb->Kind = 1;
    kb->Description = QStringLiteral("Line one\r\nline two\rthree\nfour\ttab \"quotes\" 'apos' ]]>");

    auto var = std::make_shared<TGlobalVar>();
    var->Name = QStringLiteral("Limit");
    var->ShortName = QStringLiteral("limit");
    var->Description = QStringLiteral("upper bound");
    var->Value = QStringLiteral("120");
    var->DataType = QStringLiteral("Number");
    kb->Vars->Add(var);

    auto engine = templ("T001", "engine", {{"temp", "90", "Number"}, {"state", "ok;fault", "Symbol"}},
                        QString::fromUtf8("Двигатель"));
    engine->Description = QStringLiteral("The engine");
    engine->PackageName = QStringLiteral("100");
    engine->DrawParams->SetText(QStringLiteral("X=10\r\nY=20\r\n"));
    kb->Templates->Add(engine);
    kb->Templates->Add(templ("T002", "battery", {{"voltage", "12.6", "Number"}}));

    auto f = fact("F001", "engine", {{"temp", "95", "Number"}, {"state", "fault", "Symbol"}});
    f->Mode = QStringLiteral("1");
    f->Description = QStringLiteral("observed");
    f->PackageName = QStringLiteral("200");
    f->RootPackageName = QStringLiteral("199");
    f->DrawParams->SetText(QStringLiteral("X=1\r\n"));
    kb->Facts->Add(f);

    auto g = New<TGRule>();
    g->ID = QStringLiteral("G001");
    g->Name = QStringLiteral("Engine family");
    g->ShortName = QStringLiteral("engine_family");
    g->Description = QStringLiteral("engine to battery");
    g->PackageName = QStringLiteral("300");
    g->DrawParams->SetText(QStringLiteral("W=5\r\n"));
    g->Conditions->Add(templ("", "engine"));
    g->Actions->Add(templ("", "battery"));
    kb->GRules->Add(g);

    auto r = rule("R001", "overheat",
                  {condition(fact("C001", "engine", {{"temp", "100", "Number", ">"}})),
                   condition(fact("C002", "engine", {{"state", "fault", "Symbol", "="}}), "or")},
                  {action(fact("A001", "battery", {{"voltage", "0", "Number"}}), "rem")});
    r->Description = QStringLiteral("Overheating");
    r->Salience = QStringLiteral("5");
    r->CF = QStringLiteral("0.8");
    r->PackageName = QStringLiteral("400");
    r->DrawParams->SetText(QStringLiteral("A=1\r\nB=2\r\n"));
    kb->Rules->Add(r);

    auto fn = New<TFunct>();
    fn->ID = QStringLiteral("U001");
    fn->Name = QStringLiteral("Double");
    fn->ShortName = QStringLiteral("double");
    fn->Description = QStringLiteral("twice x");
    fn->DataType = QStringLiteral("Number");
    fn->Body = QStringLiteral("(* 2 ?x)");
    auto arg = std::make_shared<TArgument>();
    arg->Name = QStringLiteral("x");
    arg->ShortName = QStringLiteral("x");
    arg->Description = QStringLiteral("the value");
    arg->Value = QStringLiteral("0");
    arg->DataType = QStringLiteral("Number");
    arg->Constraint = QStringLiteral("=");
    fn->Args->Add(arg);
    kb->Functions->Add(fn);

    auto t = New<TTask>();
    t->ID = QStringLiteral("P001");
    t->Name = QStringLiteral("Check engine");
    t->Description = QStringLiteral("Consultation");
    t->PackageName = QStringLiteral("500");
    t->RootPackageName = QStringLiteral("499");
    t->Authors = QStringLiteral("A. Author");
    t->Creation_date = QStringLiteral("01.02.2024");
    t->Modification_date = QStringLiteral("02.02.2024");
    t->Logo_file = QStringLiteral("logo.bmp");
    t->task_Ver = QStringLiteral("1.1");
    t->Platfotm = QStringLiteral("CLIPS");
    t->F1 = fact("F009", "engine", {{"temp", "80", "Number"}});
    t->K1 = kb.get();
    t->CBRPResults->SetText(QStringLiteral("F001=0.9\r\n"));
    t->DSST = New<TMCTask>();
    t->DSST->A->SetText(QStringLiteral("a1\r\na2\r\n"));
    t->DSST->C->SetText(QStringLiteral("c1\r\n"));
    t->DSST->E->SetText(QStringLiteral("e1\r\n"));
    auto content = std::make_shared<TLineList>();
    content->SetText(QStringLiteral("x=1\r\ny=2\r\n"));
    t->DSST->S->AddObject(QStringLiteral("scale one"), content);
    t->DSST->Marks->AddObject(QStringLiteral("mark"), std::make_shared<TLineList>());
    auto res = std::make_shared<TLineList>();
    res->SetText(QStringLiteral("r\r\n"));
    t->DSST->Results->AddObject(QStringLiteral("result"), res);
    kb->Tasks->Add(t);

    auto s = scale("S001", QString::fromUtf8("Температура"), {"cold", "hot"});
    s->Description = QStringLiteral("temperature");
    s->Min = QStringLiteral("0");
    s->Max = QStringLiteral("120");
    s->FType = QStringLiteral("Tabular");
    s->UnitsName = QStringLiteral("C");
    s->DrawParams->SetText(QStringLiteral("X=3\r\n"));
    s->Term(0)->ListOfValues->SetText(QStringLiteral("0=1\r\n50=0\r\n"));
    s->Term(0)->Len = 2;
    s->Term(0)->Description = QStringLiteral("cold term");
    s->Term(0)->UnitsName = QStringLiteral("C");
    s->Term(0)->FType = QStringLiteral("Tabular");
    s->Term(0)->DrawParams->SetText(QStringLiteral("Y=4\r\n"));
    kb->FScales->Add(s);

    kb->TempPackageList->AddObject(QStringLiteral("100=Engines"), package("100", "Engines", "", 0));
    kb->FactPackageList->AddObject(QStringLiteral("200=Readings"), package("200", "Readings", "199", 11));
    kb->RulePackageList->AddObject(QStringLiteral("400=Heat"), package("400", "Heat", "", 3));
    kb->GRulePackageList->AddObject(QStringLiteral("300=Families"), package("300", "Families", "", 2));
    return kb;
}

} // namespace storagetest
