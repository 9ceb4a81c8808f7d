#include "ModelBuilders.h"
#include "model/Translit.h"

#include <gtest/gtest.h>

namespace {

struct NewIdCase {
    const char* prefix;
    std::vector<const char*> existing; // identifiers of the kind the prefix selects
    const char* expected;
};

class NewId : public ::testing::TestWithParam<NewIdCase> {};

TEST_P(NewId, IsOneAboveTheLargestOfItsKind)
{
    const NewIdCase& c = GetParam();
    auto kb = fixture::base();
    const char kind = c.prefix[0];
    int n = 0;
    for (const char* id : c.existing) {
        ++n;
        switch (kind) {
        case 'T': kb->Templates->Add(fixture::templ(id, QString("t%1").arg(n))); break;
        case 'F': kb->Facts->Add(fixture::fact(id, "x")); break;
        case 'R': kb->Rules->Add(fixture::rule(id, "r")); break;
        case 'S': kb->FScales->Add(fixture::scale(id, "s", {})); break;
        case 'G': { auto g = New<TGRule>(); g->ID = id; kb->GRules->Add(g); break; }
        case 'P': { auto p = New<TTask>(); p->ID = id; kb->Tasks->Add(p); break; }
        case 'U': { auto u = New<TFunct>(); u->ID = id; kb->Functions->Add(u); break; }
        case 'V': {
            auto s = fixture::scale("S001", "s", {"a"});
            s->Term(0)->ID = id;
            kb->FScales->Add(s);
            break;
        }
        default: kb->Templates->Add(fixture::templ(id, "t")); break;
        }
    }
    EXPECT_EQ(kb->NewID(c.prefix).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewId, ::testing::Values(
    NewIdCase{"T", {}, "T001"},
    NewIdCase{"T", {"T009", "T012"}, "T013"},
    NewIdCase{"T", {"T999"}, "T1000"},
    NewIdCase{"S", {}, "S001"},
    NewIdCase{"S", {"S002", "S017"}, "S018"},
    NewIdCase{"F", {"F001", "", "F004"}, "F005"},
    NewIdCase{"R", {"R10"}, "R011"},
    NewIdCase{"G", {"G003"}, "G004"},
    NewIdCase{"P", {"P001"}, "P002"},
    NewIdCase{"U", {"U041"}, "U042"},
    NewIdCase{"V", {"V007"}, "V008"},
    NewIdCase{"K", {"T555"}, "K001"},
    NewIdCase{"Tx", {"T002"}, "Tx003"},
    // characters 2 to 6 only: T1234567 counts as 12345
    NewIdCase{"T", {"T1234567"}, "T12346"},
    // malformed identifiers from other tools are passed over
    NewIdCase{"T", {"T01a", "T", "T005"}, "T006"}));

TEST(NewId, OtherKindsAreNotScanned)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T050", "t"));
    EXPECT_EQ(kb->NewID("F"), "F001");
}

struct RuleIdCase {
    const char* prefix;
    std::vector<const char*> conditionIds;
    std::vector<const char*> actionIds;
    const char* expected;
};

class RuleNewId : public ::testing::TestWithParam<RuleIdCase> {};

TEST_P(RuleNewId, SkipsIdentifiersTakenOnItsSide)
{
    const RuleIdCase& c = GetParam();
    auto r = fixture::rule("R001", "r");
    for (const char* id : c.conditionIds)
        r->Conditions->Add(fixture::condition(fixture::fact(id, "x")));
    for (const char* id : c.actionIds)
        r->Actions->Add(fixture::action(fixture::fact(id, "x")));
    EXPECT_EQ(r->NewID(c.prefix).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleNewId, ::testing::Values(
    RuleIdCase{"C", {"C001", "C003"}, {}, "C002"},
    RuleIdCase{"C", {}, {"C001"}, "C001"},
    RuleIdCase{"A", {"A001"}, {"A001", "A002"}, "A003"},
    RuleIdCase{"X", {"X001"}, {"X001"}, "X001"}));

TEST(UniqueName, FactFromNewTemplateBecomesFactN)
{
    auto kb = fixture::base();
    QString sn;
    EXPECT_EQ(kb->GetUniqueName("New template", "F", sn), "Fact-1");
    EXPECT_EQ(sn, "Fact-1");
    kb->Facts->Add(fixture::fact("F001", "x", {}, "Fact-1"));
    EXPECT_EQ(kb->GetUniqueName("New template", "F", sn), "Fact-2");
}

TEST(UniqueName, PerKind)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "x", {}, QString::fromUtf8("Пульс-1")));
    auto g = New<TGRule>();
    g->ShortName = "Rule-1";
    kb->GRules->Add(g);
    auto r = fixture::rule("R001", "GRule-1");
    r->Name = "Other";
    kb->Rules->Add(r);

    QString sn;
    EXPECT_EQ(kb->GetUniqueName(QString::fromUtf8("Пульс"), "T", sn), QString::fromUtf8("Пульс-2"));
    EXPECT_EQ(sn, "Puls-2");
    EXPECT_EQ(kb->GetUniqueName("Rule", "G", sn), "Rule-2");
    // "GRule" becomes "Rule"; Rule-1 is free by Name, and its service name is free too
    EXPECT_EQ(kb->GetUniqueName("GRule", "R", sn), "Rule-1");
    r->ShortName = "Rule-1";
    EXPECT_EQ(kb->GetUniqueName("GRule", "R", sn), "Rule-2");
    EXPECT_EQ(kb->GetUniqueName("x", "Q", sn), "");
    EXPECT_EQ(sn, "");
}

TEST(UniqueName, FactTestRewritesServiceNames)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact("F001", "stale", {}, QString::fromUtf8("Факт")));
    QString sn;
    kb->GetUniqueName("Case", "F", sn);
    EXPECT_EQ(kb->Facts->Items(0)->ShortName, "Fakt");
}

TEST(Names, RestrictedSymbolsAndPurify)
{
    auto t = fixture::templ("T001", "d", {}, QString::fromUtf8("Давление (мм)"));
    EXPECT_EQ(t->CheckNameForRestrictedSymbols(), " ( )");
    t->PurifyName();
    EXPECT_EQ(t->Name, QString::fromUtf8("Давление _мм_"));
    EXPECT_EQ(t->CheckNameForRestrictedSymbols(), "");

    TSlot s;
    s.Name = "^a@b!c~d$e%f&g*h#";
    EXPECT_EQ(s.CheckNameForRestrictedSymbols(), " * & % $ ~ ! @ # ^");
    auto r = fixture::rule("R001", "r");
    r->Name = "(x)";
    r->PurifyName();
    EXPECT_EQ(r->Name, "_x_");
    TGRule g;
    g.Name = "a)";
    EXPECT_EQ(g.CheckNameForRestrictedSymbols(), " )");
}

TEST(ElementTrans, TransliteratesNamesNotServiceNames)
{
    const TTranslit& tr = TTranslit::Instance();
    auto kb = fixture::base();
    auto t = fixture::templ("T001", "keep", {{"weight", "1,5"}}, QString::fromUtf8("Вес"));
    t->Slot(0)->Name = QString::fromUtf8("Масса");
    kb->Templates->Add(t);
    auto f = fixture::fact("F001", "keep", {{"t", QString::fromUtf8("Высокая"), "Fuzzy"}}, QString::fromUtf8("Жар"));
    kb->Facts->Add(f);
    auto sc = fixture::scale("S001", QString::fromUtf8("Температура"), {QString::fromUtf8("Высокая")});
    sc->Term(0)->ListOfValues->SetText("0,5\r\n1,0\r\n");
    kb->FScales->Add(sc);
    auto r = fixture::rule("R001", "keep", {fixture::condition(fixture::fact("F", "keep", {}, QString::fromUtf8("Жар")))});
    r->Name = QString::fromUtf8("Правило");
    kb->Rules->Add(r);

    kb->Trans(tr.FL);
    EXPECT_EQ(t->Name, "Ves");
    EXPECT_EQ(t->ShortName, "keep");
    EXPECT_EQ(t->Slot(0)->Name, "Massa");
    EXPECT_EQ(t->Slot(0)->Value, "1.5");
    EXPECT_EQ(f->Name, "Zhar");
    EXPECT_EQ(f->Slot(0)->Value, "Vysokaya");
    EXPECT_EQ(sc->Name, "Temperatura");
    EXPECT_EQ(sc->Term(0)->Name, "Vysokaya");
    EXPECT_EQ(sc->Term(0)->ListOfValues->Text(), "0.5\r\n1.0\r\n");
    EXPECT_EQ(r->Name, "Pravilo");
    EXPECT_EQ(r->Conditions->Items(0)->Fact->Name, "Zhar");

    TFunct fn;
    fn.Init();
    fn.Name = QString::fromUtf8("Сумма");
    auto arg = std::make_shared<TArgument>();
    arg->Name = QString::fromUtf8("х");
    fn.Args->Add(arg);
    fn.Trans(tr.FL);
    EXPECT_EQ(fn.Name, "Summa");
    EXPECT_EQ(arg->Name, "kh");
    TGlobalVar gv;
    gv.Name = "Zhar";
    gv.Trans(tr.BL);
    EXPECT_EQ(gv.Name, QString::fromUtf8("Жар"));
}

TEST(Packages, LongNameWalksParentsAndSurvivesCycles)
{
    auto kb = fixture::base();
    auto add = [&](const QString& id, const QString& name, const QString& root) {
        auto p = std::make_shared<TTmObj>();
        p->ID = id;
        p->Name = name;
        p->ID_Root = root;
        p->ID2 = root.isEmpty() ? 3 : 13;
        kb->RulePackageList->AddObject(id + "=" + name, p);
        return p;
    };
    auto top = add("1", "Engine", "");
    auto mid = add("2", "Fuel", "1");
    auto leaf = add("3", "Pump", "2");
    auto orphan = add("4", "Lost", "99");
    EXPECT_EQ(TTmObj::GetLongName("R", "", kb.get(), leaf.get()), "Engine/Fuel/Pump");
    EXPECT_EQ(TTmObj::GetLongName("R", "rule", kb.get(), mid.get()), "Engine/Fuel/rule");
    EXPECT_EQ(TTmObj::GetLongName("R", "", kb.get(), orphan.get()), "Lost");
    EXPECT_EQ(TTmObj::GetLongName("G", "", kb.get(), leaf.get()), "Pump") << "selector G looks in rule-template packages";
    top->ID_Root = "3"; // a cycle must not hang
    EXPECT_EQ(TTmObj::GetLongName("R", "", kb.get(), leaf.get()), "Engine/Fuel/Pump");
    EXPECT_EQ(kb->GetPkgByID("2", "T"), nullptr);
    EXPECT_EQ(kb->GetPkgByID("", "R"), nullptr);
    EXPECT_EQ(kb->GetPkgByID("2", "R"), mid.get());
}

} // namespace
