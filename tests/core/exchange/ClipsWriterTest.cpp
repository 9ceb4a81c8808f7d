#include "ClipsShell.h"
#include "CodeFixtures.h"
#include "exchange/clips/ClipsWriter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using codefix::factOf;

QString generate(TKnowledgeBase& kb, const char* mark)
{
    kb.FactOrderMark(QString::fromLatin1(mark));
    return TClipsWriter().KnowledgeBase(kb);
}

// The description string as the test run reads it from a defrule line: the text between
// the first two quotes.
QString loadRulesDescription(const QString& text, const QString& rule)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral("defrule ") + rule + QLatin1Char(' ')))
            continue;
        const qsizetype a = line.indexOf(QLatin1Char('"'));
        const qsizetype b = line.indexOf(QLatin1Char('"'), a + 1);
        return line.mid(a + 1, b - a - 1);
    }
    return QString();
}

TEST(ClipsWriter, TemplateFactsRulesFunctionsAndGlobalsAsAnExpertWritesThem)
{
    auto kb = codefix::carBase();
    const QString text = generate(*kb, "1");
    EXPECT_TRUE(text.contains(QStringLiteral("(deftemplate engine \"Двигатель\"\n"
                                             "   (slot state (type SYMBOL) (allowed-values cold warm hot))\n"
                                             "   ; Description: degrees \"C\"\n"
                                             "   (slot temperature (type NUMBER) (default 20)) ; Температура\n"
                                             "   (slot note (type STRING)))")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("   (slot wheels (default 4)))"))) << "undeclared type stays undeclared";
    EXPECT_TRUE(text.contains(QStringLiteral("(engine (state hot) (temperature 120) (note \"said \\\"hot\\\"; (really) \\\\ ;\"))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(defrule overheat \"")));
    EXPECT_TRUE(text.contains(QStringLiteral("   (declare (salience 10))\n"
                                             "   (engine (state hot) (temperature ?temperature-1))\n"
                                             "   (test (> ?temperature-1 100))\n"
                                             "   =>\n"
                                             "   (assert (alarm (level \"high\") (code 7))))")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(or\n      (and\n         (engine (state cold))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(car (model ~\"old\"))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(delayed-do-for-all-facts ((?f car)) (eq ?f:model \"old\") (retract ?f))")));
    EXPECT_TRUE(text.contains(QStringLiteral("?f1 <- (alarm (level \"high\"))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(retract ?f1)\n   (modify ?f2 (state warm)))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(deffunction to-celsius (?f)\n   (/ (- ?f 32) 1.8) ; from Fahrenheit\n)")));
    EXPECT_TRUE(text.contains(QStringLiteral("(defglobal ?*limit* = 100)")));
}

// The priority as CLIPS takes it, and the retract of a fact no condition names as a query
// over its filled slots: none, one, or several joined by "and".
TEST(ClipsWriter, PriorityAndRetractQueryForms)
{
    struct Case {
        const char* salience;
        const char* declare;
        bool noted; // the priority is not an integer of -10000..10000
    };
    const Case cases[] = {{"", "(declare (salience 1))", false},          {" 7 ", "(declare (salience 7))", false},
                          {"-5", "(declare (salience -5))", false},       {"0", "(declare (salience 0))", false},
                          {"10000", "(declare (salience 10000))", false}, {"-10000", "(declare (salience -10000))", false},
                          {"20000", "(declare (salience 10000))", true},  {"-99999", "(declare (salience -10000))", true},
                          {"high", "(declare (salience 1))", true}};
    for (const Case& c : cases) {
        auto kb = codefix::carBase();
        (*kb->Rules)[0]->Salience = QString::fromUtf8(c.salience);
        const QString text = generate(*kb, "1");
        EXPECT_TRUE(text.contains(QStringLiteral("   ") + QLatin1String(c.declare) + QLatin1Char('\n'))) << c.salience;
        EXPECT_EQ(text.contains(QStringLiteral("is not an integer")), c.noted) << c.salience;
    }

    auto kb = codefix::carBase();
    TRule& either = *(*kb->Rules)[1];
    TFact& removed = *(*either.Actions)[1]->Fact;
    removed.Slot(0)->Value.clear();
    EXPECT_TRUE(generate(*kb, "1").contains(QStringLiteral("(delayed-do-for-all-facts ((?f car)) TRUE (retract ?f))")));
    removed.Slot(0)->Value = QStringLiteral("old");
    removed.Slot(1)->Value = QStringLiteral("3");
    removed.Slot(1)->Constraint = QStringLiteral(">=");
    EXPECT_TRUE(generate(*kb, "1").contains(
        QStringLiteral("(delayed-do-for-all-facts ((?f car)) (and (eq ?f:model \"old\") (>= ?f:wheels 3)) (retract ?f))")))
        << generate(*kb, "1").toStdString();
}

TEST(ClipsWriter, EveryDefruleCarriesTheDescriptionTheTestRunReads)
{
    auto kb = codefix::carBase();
    const QString text = generate(*kb, "1");
    EXPECT_EQ(loadRulesDescription(text, QStringLiteral("overheat")),
              QStringLiteral("Перегрев: ЕСЛИ Двигатель ( state = hot И Температура > 100 ) ТО Alarm ( level = high И code = 7 )"));
    EXPECT_EQ(loadRulesDescription(text, QStringLiteral("cold-or-old")),
              QStringLiteral("cold-or-old: ЕСЛИ Двигатель ( state = cold ) И Двигатель ( Температура <= 0 ) ИЛИ Car (model) "
                             "( model <> old ) ТО Alarm ( level = low ) И удалить Car (model) ( model = old )"));
    // A rule name with quotes and line breaks keeps the description on its line.
    (*kb->Rules)[0]->Name = QStringLiteral("say \"x\"\nnext");
    EXPECT_EQ(loadRulesDescription(TClipsWriter().KnowledgeBase(*kb), QStringLiteral("overheat")).left(14),
              QStringLiteral("say 'x' next: "));
}

TEST(ClipsWriter, OrderedMarkWritesOrderedFactsAndKeepsTheTemplateAsAComment)
{
    auto kb = codefix::carBase();
    const QString text = generate(*kb, "0");
    EXPECT_TRUE(text.contains(QStringLiteral("; Facts of this template are ordered: (engine state temperature note)\n"
                                             ";@ (deftemplate engine \"Двигатель\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("(engine hot 120 \"said")));
    EXPECT_TRUE(text.contains(QStringLiteral("(car \"Лада\" \"\")")));
    EXPECT_TRUE(text.contains(QStringLiteral("(engine hot ?temperature-1 ?)")));
    EXPECT_TRUE(text.contains(QStringLiteral("(eq (nth$ 1 ?f:implied) \"old\")")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^\\(deftemplate"), QRegularExpression::MultilineOption)));
}

TEST(ClipsWriter, ATemplateWithSomeTemplateFactsStaysADeftemplate)
{
    auto kb = codefix::carBase();
    kb->FactOrderMark(QStringLiteral("0"));
    (*kb->Facts)[1]->FactOrderMark(QStringLiteral("1")); // the car fact
    const QString text = TClipsWriter().KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("\n(deftemplate car \"Car (model)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral(";@ (deftemplate engine")));
}

TEST(ClipsWriter, SlotTypesWidenToTheValuesFactsReallyHold)
{
    auto kb = codefix::carBase();
    auto& engine = *(*kb->Templates)[0];
    kb->Facts->Add(factOf(engine, QStringLiteral("F003"), {{QStringLiteral("temperature"), QStringLiteral("very high")},
                                                           {QStringLiteral("state"), QStringLiteral("broken")}}));
    const QString text = generate(*kb, "1");
    EXPECT_TRUE(text.contains(QStringLiteral("(slot temperature (type NUMBER STRING) (default 20))"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("   ; Allowed values: cold;warm;hot\n   (slot state (type SYMBOL))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(engine (state broken) (temperature \"very high\"))")));
    EXPECT_TRUE(text.contains(QStringLiteral("(test (and (numberp ?temperature-1) (> ?temperature-1 100)))")));
}

TEST(ClipsWriter, FactsOfAMissingTemplateGetADeclarationFromTheirSlots)
{
    auto kb = fixture::base();
    kb->Facts->Add(fixture::fact(QStringLiteral("F001"), QStringLiteral("ghost"),
                                 {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("x")}}));
    const QString text = generate(*kb, "1");
    EXPECT_TRUE(text.contains(QStringLiteral("; Template ghost is not in the base: declared from the slots its facts use\n"
                                             "(deftemplate ghost\n   (slot a)\n   (slot b))")))
        << text.toStdString();
}

TEST(ClipsWriter, SingleElementsForTheProgramCodePage)
{
    auto kb = codefix::carBase();
    TClipsWriter w;
    EXPECT_EQ(w.Slot(QStringLiteral("2"), *(*kb->Templates)[0]->Slot(1)),
              QStringLiteral("; Description: degrees \"C\"\n(slot temperature (type NUMBER) (default 20)) ; Температура\n"));
    EXPECT_EQ(w.Fact(*(*kb->Facts)[1]), QStringLiteral("; [F002] Car (model)\n; Description: my car\n(assert (car (model \"Лада\")))\n"));
    EXPECT_TRUE(w.Template(*(*kb->Templates)[2], kb.get()).startsWith(QStringLiteral("; [T003] Car (model)\n(deftemplate car")));
    EXPECT_TRUE(w.Rule(*(*kb->Rules)[0]).contains(QStringLiteral("(test (> ?temperature-1 100))")));
    EXPECT_EQ(w.GlobalVar(*(*kb->Vars)[0]), QStringLiteral("; [V001] Limit\n; Data type: Number\n(defglobal ?*limit* = 100)\n"));
}

TEST(ClipsWriter, AnUnbalancedFunctionBodyCannotBreakOut)
{
    auto kb = fixture::base();
    auto fn = New<TFunct>();
    fn->ShortName = QStringLiteral("f");
    fn->Body = QStringLiteral("1) (defrule evil => (halt)");
    kb->Functions->Add(fn);
    const QString text = TClipsWriter().KnowledgeBase(*kb);
    EXPECT_TRUE(text.contains(QStringLiteral("; Body: 1) (defrule evil => (halt)\n(deffunction f ()\n)")));
}

// --- the real CLIPS shell

class ClipsShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ClipsShellPresent())
            GTEST_SKIP() << "the clips shell is not installed";
    }
};

TEST_F(ClipsShell, TheCarBaseLoadsAndRunsInBothFactForms)
{
    for (const char* mark : {"1", "0"}) {
        auto kb = codefix::carBase();
        const ClipsRun run = RunClips(generate(*kb, mark), QStringLiteral("(watch rules)\n(run)\n(facts)"));
        ASSERT_TRUE(run.ran);
        EXPECT_FALSE(run.HasErrors()) << run.output.toStdString();
        // overheat asserts the high alarm, cool-down retracts it and cools the engine, then
        // the "or" rule fires for the car that is not old.
        const qsizetype a = run.output.indexOf(QStringLiteral("FIRE    1 overheat"));
        const qsizetype b = run.output.indexOf(QStringLiteral("FIRE    2 cool-down"));
        const qsizetype c = run.output.indexOf(QStringLiteral("FIRE    3 cold-or-old"));
        EXPECT_TRUE(a >= 0 && b > a && c > b) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(mark[0] == '1' ? QStringLiteral("(engine (state warm)") : QStringLiteral("(engine warm")));
        EXPECT_FALSE(run.output.contains(mark[0] == '1' ? QStringLiteral("(level \"high\")") : QStringLiteral("(alarm \"high\"")))
            << run.output.toStdString();
    }
}

// Names and values made to break out of their places: every one must stay a name or a value.
std::unique_ptr<TKnowledgeBase> hostileBase()
{
    auto kb = fixture::base(QStringLiteral("x) (defrule evil"));
    const QStringList names = {QStringLiteral("and"),   QStringLiteral("test"),        QStringLiteral("initial-fact"),
                               QStringLiteral("1st"),   QStringLiteral("a b\"c"),      QStringLiteral(")(deftemplate x"),
                               QStringLiteral("?v"),    QStringLiteral("$?m"),         QStringLiteral("a;b"),
                               QString(),               QStringLiteral("Давление (мм)"), QStringLiteral("x&y|z~w<q"),
                               QStringLiteral("max"),   QStringLiteral("a::b"),        QStringLiteral("*g*")};
    int n = 0;
    for (const QString& tn : names) {
        ++n;
        auto t = codefix::templ(QStringLiteral("T%1").arg(n), tn, tn,
                                {{tn, QString(), QStringLiteral("String")},
                                 {QStringLiteral("n") + tn, QString(), QStringLiteral("Number")},
                                 {QStringLiteral("s") + tn, QStringLiteral("p;q") + tn, QStringLiteral("Symbol")}});
        kb->Templates->Add(t);
        const QString value = QStringLiteral("\") (defrule evil2 => (halt)) (x \"") + tn + QStringLiteral("\\");
        kb->Facts->Add(factOf(*t, QStringLiteral("F%1").arg(n), {{tn, value}, {QStringLiteral("n") + tn, QStringLiteral("-2,5")}}));
        auto r = fixture::rule(QStringLiteral("R%1").arg(n), tn + QStringLiteral(" rule"),
                               {fixture::condition(factOf(*t, QStringLiteral("C001"),
                                                          {{tn, value, QStringLiteral(">")},
                                                           {QStringLiteral("n") + tn, QStringLiteral("1"), QStringLiteral("<=")}}))},
                               {fixture::action(factOf(*t, QStringLiteral("A001"), {{tn, value}}), QStringLiteral("rem")),
                                fixture::action(factOf(*t, QStringLiteral("A002"), {{QStringLiteral("s") + tn, QStringLiteral("p")}}))});
        r->Salience = QStringLiteral("high");
        kb->Rules->Add(r);
        auto g = std::make_shared<TGlobalVar>();
        g->ShortName = tn;
        g->Value = value;
        kb->Vars->Add(g);
        auto fn = New<TFunct>();
        fn->ShortName = tn;
        auto arg = std::make_shared<TArgument>();
        arg->ShortName = tn;
        fn->Args->Add(arg);
        fn->Body = QStringLiteral("(str-cat \"x\" \")\")");
        kb->Functions->Add(fn);
    }
    return kb;
}

TEST_F(ClipsShell, NoNameOrValueInjectsCode)
{
    auto kb = hostileBase();
    const int n = kb->Templates->Count();
    for (const char* mark : {"1", "0"}) {
        const ClipsRun run = RunClips(generate(*kb, mark),
                                      QStringLiteral("(printout t \"RULES \" (length$ (get-defrule-list)) crlf)\n"
                                                     "(printout t \"TEMPLATES \" (length$ (get-deftemplate-list)) crlf)\n"
                                                     "(printout t \"FUNCTIONS \" (length$ (get-deffunction-list)) crlf)\n"
                                                     "(printout t \"GLOBALS \" (length$ (get-defglobal-list)) crlf)\n"
                                                     "(printout t \"FACTS \" (length$ (get-fact-list)) crlf)"));
        ASSERT_TRUE(run.ran);
        EXPECT_FALSE(run.HasErrors()) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("RULES %1\n").arg(n))) << run.output.toStdString();
        // initial-fact is CLIPS's own template (ordered facts get implied ones of the same names).
        EXPECT_TRUE(run.output.contains(QStringLiteral("TEMPLATES %1\n").arg(n + 1))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("FUNCTIONS %1\n").arg(n)));
        EXPECT_TRUE(run.output.contains(QStringLiteral("GLOBALS %1\n").arg(n)));
        EXPECT_TRUE(run.output.contains(QStringLiteral("FACTS %1\n").arg(n + 1)));
    }
}

TEST_F(ClipsShell, ABaseOfAThousandRulesLoads)
{
    auto kb = fixture::base(QStringLiteral("big"));
    std::vector<std::shared_ptr<TTemplate>> ts;
    for (int t = 0; t < 50; ++t) {
        ts.push_back(codefix::templ(QStringLiteral("T%1").arg(t), QStringLiteral("t%1").arg(t), QStringLiteral("Template %1").arg(t),
                                    {{QStringLiteral("a"), QString(), QStringLiteral("Number")},
                                     {QStringLiteral("b"), QStringLiteral("x;y;z"), QStringLiteral("Symbol")},
                                     {QStringLiteral("c"), QString(), QStringLiteral("String")}}));
        kb->Templates->Add(ts.back());
        kb->Facts->Add(factOf(*ts.back(), QStringLiteral("F%1").arg(t), {{QStringLiteral("a"), QString::number(t)}}));
    }
    const QStringList ops = {QString(), QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("<=")};
    for (int i = 0; i < 1000; ++i) {
        const TTemplate& c1 = *ts[static_cast<size_t>(i % 50)];
        const TTemplate& c2 = *ts[static_cast<size_t>((i * 7) % 50)];
        const TTemplate& a1 = *ts[static_cast<size_t>((i * 13) % 50)];
        auto r = fixture::rule(QStringLiteral("R%1").arg(i), QStringLiteral("rule-%1").arg(i),
                               {fixture::condition(factOf(c1, QStringLiteral("C001"), {{QStringLiteral("a"), QString::number(i), ops[i % 4]}})),
                                fixture::condition(factOf(c2, QStringLiteral("C002"), {{QStringLiteral("b"), QStringLiteral("y"), ops[(i + 2) % 4]}}),
                                                   i % 3 == 0 ? QStringLiteral("or") : QStringLiteral("and")),
                                fixture::condition(factOf(a1, QStringLiteral("C003"), {{QStringLiteral("c"), QStringLiteral("text %1").arg(i), ops[(i + 1) % 4]}}))},
                               {fixture::action(factOf(a1, QStringLiteral("A001"), {{QStringLiteral("c"), QStringLiteral("done")}})),
                                fixture::action(factOf(c1, QStringLiteral("A002"), {{QStringLiteral("a"), QString::number(i)}}), QStringLiteral("rem"))});
        r->Salience = QString::number(i % 100);
        kb->Rules->Add(r);
    }
    const ClipsRun run = RunClips(generate(*kb, "1"), QStringLiteral("(printout t \"RULES \" (length$ (get-defrule-list)) crlf)"));
    ASSERT_TRUE(run.ran);
    EXPECT_FALSE(run.HasErrors()) << run.output.left(3000).toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("RULES 1000\n")));
}

} // namespace
