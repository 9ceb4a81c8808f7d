#include "CodeFixtures.h"
#include "exchange/drools/DroolsWriter.h"

#include <gtest/gtest.h>

namespace {

using codefix::factOf;

// A pump that runs dry: one declared type per template, the initial facts, and two rules.
std::unique_ptr<TKnowledgeBase> pumpBase()
{
    auto kb = fixture::base(QStringLiteral("Pump-check"));
    kb->Name = QStringLiteral("Pump check");
    auto pump = codefix::templ(QStringLiteral("T001"), QStringLiteral("pump-state"), QStringLiteral("Pump state"),
                               {{QStringLiteral("oil-level"), QString(), QStringLiteral("Number")},
                                {QStringLiteral("mode"), QString(), QStringLiteral("Symbol")}});
    auto alarm = codefix::templ(QStringLiteral("T002"), QStringLiteral("alarm"), QStringLiteral("Alarm"),
                                {{QStringLiteral("text"), QString(), QStringLiteral("String")}});
    kb->Templates->Add(pump);
    kb->Templates->Add(alarm);
    kb->Facts->Add(factOf(*pump, QStringLiteral("F001"), {{QStringLiteral("oil-level"), QStringLiteral("1,5")},
                                                          {QStringLiteral("mode"), QStringLiteral("idle")}}));
    auto dry = fixture::rule(QStringLiteral("R001"), QStringLiteral("dry"),
                             {fixture::condition(factOf(*pump, QStringLiteral("C001"),
                                                        {{QStringLiteral("oil-level"), QStringLiteral("2"), QStringLiteral("<")},
                                                         {QStringLiteral("mode"), QStringLiteral("idle")}}))},
                             {fixture::action(factOf(*alarm, QStringLiteral("A001"), {{QStringLiteral("text"), QStringLiteral("say \"dry\"")}})),
                              fixture::action(factOf(*pump, QStringLiteral("A002"), {{QStringLiteral("mode"), QStringLiteral("stop")}}),
                                              QStringLiteral("mdf"))});
    dry->Name = QStringLiteral("Runs dry");
    dry->Salience = QStringLiteral("20");
    dry->CF = QStringLiteral("0.9");
    kb->Rules->Add(dry);
    auto clear = fixture::rule(QStringLiteral("R002"), QStringLiteral("clear"),
                               {fixture::condition(factOf(*pump, QStringLiteral("C001"), {{QStringLiteral("mode"), QStringLiteral("stop"), QStringLiteral("<>")}})),
                                fixture::condition(factOf(*pump, QStringLiteral("C002"), {{QStringLiteral("oil-level"), QStringLiteral("5"), QStringLiteral(">=")}}),
                                                   QStringLiteral("or"))},
                               {fixture::action(factOf(*alarm, QStringLiteral("A001"), {{QStringLiteral("text"), QStringLiteral("say \"dry\"")}}),
                                                QStringLiteral("rem"))});
    clear->Name = QStringLiteral("Clear the alarm");
    kb->Rules->Add(clear);
    return kb;
}

TEST(DroolsWriter, ABaseBecomesDeclaredTypesAndRulesADroolsUserWouldWrite)
{
    auto kb = pumpBase();
    const QString expected = QStringLiteral(
        "package pump_check;\n"
        "\n"
        "// Knowledge base Pump check\n"
        "// Drools rule text made by Orvex.\n"
        "\n"
        "// [T001] Pump state\n"
        "declare PumpState\n"
        "    oilLevel : double\n"
        "    mode : String\n"
        "end\n"
        "\n"
        "// [T002] Alarm\n"
        "declare Alarm\n"
        "    text : String\n"
        "end\n"
        "\n"
        "rule \"Initial facts\"\n"
        "    salience 10000\n"
        "when\n"
        "then\n"
        "    // [F001] Pump state\n"
        "    PumpState f1 = new PumpState();\n"
        "    f1.setOilLevel(1.5);\n"
        "    f1.setMode(\"idle\");\n"
        "    insert( f1 );\n"
        "end\n"
        "\n"
        "// [R001] Runs dry\n"
        "rule \"Runs dry\"\n"
        "    salience 20\n"
        "    // certainty factor 0.9\n"
        "when\n"
        "    $c1 : PumpState( oilLevel < 2, mode == \"idle\" )\n"
        "then\n"
        "    Alarm fact1 = new Alarm();\n"
        "    fact1.setText(\"say \\\"dry\\\"\");\n"
        "    insert( fact1 );\n"
        "    modify( $c1 ) { setMode(\"stop\") }\n"
        "end\n"
        "\n"
        "// [R002] Clear the alarm\n"
        "rule \"Clear the alarm\"\n"
        "    salience 1\n"
        "    // certainty factor 1\n"
        "when\n"
        "    ( PumpState( mode != \"stop\" ) )\n"
        "    or ( PumpState( oilLevel >= 5 ) )\n"
        "    $r1 : Alarm( text == \"say \\\"dry\\\"\" )   // the fact to delete\n"
        "then\n"
        "    delete( $r1 );\n"
        "end\n");
    EXPECT_EQ(TDroolsWriter().KnowledgeBase(*kb).toStdString(), expected.toStdString());
}

struct NameCase {
    const char* name;
    const char* type;
    const char* field;
};

class DroolsNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DroolsNames, NamesBecomeJavaIdentifiers)
{
    EXPECT_EQ(TDroolsWriter::TypeName(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().type));
    EXPECT_EQ(TDroolsWriter::FieldName(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(Names, DroolsNames,
                         ::testing::Values(NameCase{"oil-level", "OilLevel", "oilLevel"}, NameCase{"1st try", "T1stTry", "f1stTry"},
                                           NameCase{"class", "Class", "class_"}, NameCase{"end", "End", "end_"},
                                           NameCase{"x\"); System.exit(0); //", "XSystemExit0", "xSystemExit0"},
                                           NameCase{"Давление (мм)", "ДавлениеМм", "давлениеМм"}, NameCase{"", "Template", "slot"}));

TEST(DroolsWriter, TextsCannotBreakOutOfStringsOrComments)
{
    EXPECT_EQ(TDroolsWriter::JavaString(QStringLiteral("a\"b\\c\nd\\u0022")), QStringLiteral("\"a\\\"b\\\\c\\nd\\\\u0022\""));
    auto kb = pumpBase();
    kb->Description = QStringLiteral("line\n} rule \"evil\" when then end \\u000a");
    const QString text = TDroolsWriter().KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("// line } rule \"evil\" when then end /u000a\n")));
}

TEST(DroolsWriter, TypeAndFieldNamesThatCollideGetNumbers)
{
    auto kb = fixture::base();
    kb->Templates->Add(codefix::templ(QStringLiteral("T1"), QStringLiteral("a-b"), QStringLiteral("x"),
                                      {{QStringLiteral("c d"), QString()}, {QStringLiteral("c-d"), QString()}}));
    kb->Templates->Add(codefix::templ(QStringLiteral("T2"), QStringLiteral("a_b"), QStringLiteral("y"), {}));
    const QString text = TDroolsWriter().KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("declare AB\n    cD : String\n    cD2 : String")));
    EXPECT_TRUE(text.contains(QStringLiteral("declare AB2\n")));
}

} // namespace
