/*
 * Checks how the inference side reads the engine's output and runs programs. TRRPKnowledgeBase is
 * tested on its own: fired-rule names are pulled from trace lines, both as text and as raw bytes,
 * and rules with their bodies are read from program files or from text. InferenceRun drives
 * TRRPManager end to end. SetUp points ProgramFolder at the build's program directory and calls
 * Init. Each run writes the program into a temporary folder, and the test then reads FiredRules,
 * FinalFacts, End and Failures along with the trace file DFileName and the facts file beside it.
 * TRRPManager::Limits is static, so tests that change it rely on TearDown to restore the defaults.
 */
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"
#include "reasoning/RuleRunner.h"
#include "util/ProgramFolder.h"

#include "RunFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FiredNameCase {
    const char* line;
    const char* name;
};

class FiredRuleName : public ::testing::TestWithParam<FiredNameCase> {};

TEST_P(FiredRuleName, ReadsTheNameAfterTheFiringNumber)
{
    // The name runs from after the firing number to the first ": ". A line without that pair,
    // without a number, or with a space before the colon gives an empty name, and the name is
    // percent-decoded.
    EXPECT_EQ(TRRPKnowledgeBase::GetFiredRuleName(QString::fromUtf8(GetParam().line)).toStdString(),
              std::string(GetParam().name));
}

// The engine's records are read as bytes: the name must come out as from the line as text.
TEST_P(FiredRuleName, ReadsTheSameNameFromTheEnginesBytes)
{
    const QByteArrayView line(GetParam().line);
    // Invalid UTF-8 must come out as QString::fromUtf8 would make it, so both readings give the
    // same name.
    EXPECT_EQ(TRRPKnowledgeBase::FiredRuleNameOf(line), TRRPKnowledgeBase::GetFiredRuleName(QString::fromUtf8(line)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FiredRuleName, ::testing::Values(
    FiredNameCase{"FIRE    1 r1: f-1,f-2", "r1"},
    FiredNameCase{"FIRE   12 Проверка-свечей: f-3", "Проверка-свечей"},
    FiredNameCase{"FIRE 10000 inc: f-10000", "inc"},           // wider than the four columns
    FiredNameCase{"FIRE 100000 Self-modify: f-2", "Self-modify"},
    FiredNameCase{"FIRE    3 go: *", "go"},                    // a rule without conditions
    FiredNameCase{"FIRE    4 a%20b%0Ac%25: f-1", "a b\nc%"},   // as the engine encodes names
    FiredNameCase{"FIRE    1 r1", ""},
    FiredNameCase{"FIRE r1: f-1", ""},
    FiredNameCase{"==> f-1     (a)", ""},
    FiredNameCase{"FIRE    5 a:b:: f-1", "a:b:"},                // colons in the name
    FiredNameCase{"FIRE    6 : f-1", ""},                       // an empty name
    FiredNameCase{"FIRE    7 x\x7F: f-1", "x\x7F"},
    FiredNameCase{"FIRE    8 bad\xD0: f-1", "bad\xEF\xBF\xBD"},      // a cut character
    FiredNameCase{"FIRE    9 a\xD0%0A: f-1", "a\xEF\xBF\xBD\n"},
    FiredNameCase{"FIRE \xD9\xA3 r: f-1", "r"},                 // a digit beyond ASCII counts as one
    FiredNameCase{"FIRE   10 r:f-1", ""}));

// The rules read back from the program files: each "defrule " line starts a rule, and the
// lines after it (but those with '*') are its body, up to the next rule, across files.
struct RuleFilesCase {
    std::vector<QByteArray> files;
    std::vector<std::pair<QString, QStringList>> rules; // name, body
};

class RuleFiles : public ::testing::TestWithParam<RuleFilesCase> {};

TEST_P(RuleFiles, AreReadIntoRulesWithTheirBodies)
{
    QTemporaryDir dir;
    QStringList names;
    // Files are written under the names 0, 1, … in order, then a missing file is added. LoadRules
    // must still return 0, and the missing file adds no rules.
    for (const QByteArray& text : GetParam().files) {
        names << dir.filePath(QString::number(names.size()));
        QFile f(names.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    names << dir.filePath("missing");
    TRRPKnowledgeBase kb;
    EXPECT_EQ(kb.LoadRules(names), 0);
    ASSERT_EQ(size_t(kb.Rules.Count()), GetParam().rules.size());
    for (int i = 0; i < kb.Rules.Count(); ++i) {
        EXPECT_EQ(kb.Rules[i]->Name, GetParam().rules[size_t(i)].first);
        EXPECT_EQ(kb.Rules[i]->Body, GetParam().rules[size_t(i)].second) << kb.Rules[i]->Body.join('|').toStdString();
    }
}

// One program's rules from its text are the rules read from its file.
TEST_P(RuleFiles, FromTheTextAreAsFromTheFile)
{
    // Text covers a single program only, so cases spread over several files are skipped.
    if (GetParam().files.size() != 1)
        GTEST_SKIP() << "rules across files are read from files only";
    QTemporaryDir dir;
    QFile f(dir.filePath("program"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().files.front());
    f.close();
    TRRPKnowledgeBase fromFile, fromText;
    EXPECT_EQ(fromFile.LoadRules({f.fileName()}), 0);
    EXPECT_EQ(fromText.LoadRulesFromText(QString::fromUtf8(GetParam().files.front())), 0);
    ASSERT_EQ(fromText.Rules.Count(), fromFile.Rules.Count());
    for (int i = 0; i < fromFile.Rules.Count(); ++i) {
        EXPECT_EQ(fromText.Rules[i]->Name, fromFile.Rules[i]->Name);
        EXPECT_EQ(fromText.Rules[i]->Body, fromFile.Rules[i]->Body);
        EXPECT_EQ(fromText.Rules[i]->Description, fromFile.Rules[i]->Description);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleFiles, ::testing::Values(
    RuleFilesCase{{"(deffacts f\n   (a 1)\n   (a 2))\n\n(defrule r1 \"x\"\n   (a ?n)\n   =>\n   (assert (b)))\n"},
                  {{"r1", {"(defrule r1 \"x\"", "   (a ?n)", "   =>", "   (assert (b)))"}}}},
    // A comment that names a rule counts as one, facts after it are its body
    RuleFilesCase{{"; F1 defrule odd\r\n(deffacts f (a))\r\n\r\n  (defrule r2 (a) => (x * y))\r\n  ; tail"},
                  {{"odd", {"; F1 defrule odd", "(deffacts f (a))"}}, {"r2", {"  ; tail"}}}},
    // the lines of a later file before its first rule go to the last rule of the file before
    RuleFilesCase{{"(defrule a\n  =>)\n", "(deffacts g (c))\n(defrule b =>)"},
                  {{"a", {"(defrule a", "  =>)", "(deffacts g (c))"}}, {"b", {"(defrule b =>)"}}}},
    RuleFilesCase{{"(deffacts only (a))\n", ""}, {}},
    // descriptions split where the rule text says so; CR LF read as LF
    RuleFilesCase{{"(defrule \xD0\xBF\xD1\x80 \"\xD0\x95\xD0\xA1\xD0\x9B\xD0\x98 a: b \xD0\x98 c \xD0\xA2\xD0\x9E d\"\r\n  (a)\r\n  =>)\r\n"
                   "(defrule\n(defrule x \"q\" =>)"},
                  {{"\xD0\xBF\xD1\x80", {"(defrule \xD0\xBF\xD1\x80 \"\xD0\x95\xD0\xA1\xD0\x9B\xD0\x98 a: b \xD0\x98 c \xD0\xA2\xD0\x9E d\"", "  (a)", "  =>)", "(defrule"}},
                   {"x", {"(defrule x \"q\" =>)"}}}},
    // a rule without a name ends the reading
    RuleFilesCase{{"(defrule a =>)\n(defrule  b =>)\n(defrule c =>)\n"}, {{"a", {"(defrule a =>)"}}}},
    // CR LF line ends before the first rule only, and from it on only
    RuleFilesCase{{"(deffacts f\r\n   (a 1))\r\n(defrule r\n   (a ?n)\n   =>)\n"},
                  {{"r", {"(defrule r", "   (a ?n)", "   =>)"}}}},
    RuleFilesCase{{"(deffacts f\n   (a 1))\n\r\n(defrule r\r\n   (a ?n)\r\n   =>)\r"},
                  {{"r", {"(defrule r", "   (a ?n)", "   =>)\r"}}}}));

const char* kCarProgram = R"CLP(
(deftemplate engine (slot state) (slot fuel))
(deftemplate verdict (slot cause))
(deffacts start (engine (state "does not start") (fuel 0)))
(defrule no-fuel "ЕСЛИ engine: fuel = 0 ТО verdict: cause = empty tank"
  (engine (fuel 0))
  =>
  (assert (verdict (cause "empty tank"))))
(defrule report "ЕСЛИ verdict ТО report"
  (verdict (cause ?c))
  =>
  (printout t "FIRE    9 forged: f-1" crlf)
  (printout wtrace "FIRE    9 forged-trace: f-1" crlf)
  (printout werror crlf "FIRE    9 forged-error: f-1" crlf)
  (format wtrace "%nFIRE   10 forged-format: f-1%n"))
)CLP";

class InferenceRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine is looked up in this folder, which the build supplies. Init has to run before
        // Run.
        ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
        ASSERT_TRUE(tmp_.isValid());
        manager_.Init();
    }
    void TearDown() override
    {
        ProgramFolder::SetDir(QString());
        // Limits is static, so a limit set by one test would otherwise carry into the next.
        TRRPManager::Limits = TRunLimits();
    }
    // Returns the number of firings, or -1 when the engine could not be loaded or crashed, as the
    // tests below show.
    int run(const QString& program) { return manager_.Run(program, tmp_.path()); }
    QByteArray trace() const
    {
        QFile f(manager_.KB->DFileName);
        // A missing trace file reads as empty bytes, which contain nothing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before manager_, so the folder outlives the manager that writes into it.
    QTemporaryDir tmp_;
    TRRPManager manager_;
};

TEST_F(InferenceRun, FiresRulesAndKeepsTheFinalFacts)
{
    EXPECT_EQ(run(QString::fromUtf8(kCarProgram)), 2);
    EXPECT_EQ(manager_.KB->End, TRunEnd::Finished);
    EXPECT_EQ(manager_.KB->FiredRules, QStringList({"no-fuel", "report"}))
        << "what rules print, on any logical name, never counts as a firing";
    EXPECT_FALSE(trace().contains("forged"));
    EXPECT_TRUE(manager_.KB->FinalFacts.contains("(verdict (cause \"empty tank\"))"))
        << manager_.KB->FinalFacts.join("|").toStdString();
    ASSERT_EQ(manager_.KB->Rules.Count(), 2);
    EXPECT_EQ(manager_.KB->Rules[0]->Name, "no-fuel");
    // The description is expected split into these five pieces, at the points the rule text marks.
    EXPECT_EQ(manager_.KB->Rules[0]->Description,
              QStringList({QString::fromUtf8("ЕСЛИ engine:"), " fuel = 0", QString::fromUtf8(" ТО "), "verdict:",
                           " cause = empty tank"}));
    EXPECT_TRUE(manager_.KB->Failures.isEmpty()) << manager_.KB->Failures.join("\n").toStdString();
    EXPECT_TRUE(RuleRun::RunMessages(*manager_.KB).isEmpty());
}

TEST_F(InferenceRun, FactsWithLineBreaksStayOneFactEach)
{
    // One fact holds a line break and the other holds text shaped like a firing record. Only "go"
    // may be counted, and the two-line fact must stay a single entry.
    run("(defrule go => (assert (note \"two\nlines\")) (assert (note \"FIRE    1 x: f-1\")))");
    EXPECT_TRUE(manager_.KB->FiredRules == QStringList({"go"})) << manager_.KB->FiredRules.join('|').toStdString();
    EXPECT_TRUE(manager_.KB->FinalFacts.contains("(note \"two\nlines\")"))
        << manager_.KB->FinalFacts.join("|").toStdString();
}

TEST_F(InferenceRun, LoadErrorsAreReportedAndTheRunGoesOn)
{
    // The defrule lacks a closing parenthesis, so loading reports an error, yet the run still ends
    // as Finished.
    run("(defrule broken (a) => (assert (b))\n(deffacts f (a))");
    ASSERT_FALSE(manager_.KB->Failures.isEmpty());
    EXPECT_TRUE(manager_.KB->Failures.first().startsWith("Error loading: "));
    EXPECT_EQ(manager_.KB->End, TRunEnd::Finished);
}

TEST_F(InferenceRun, StopsAtTheFiringLimitAndSaysSo)
{
    TRRPManager::Limits.Firings = 500;
    // The rule modifies its own fact on every firing and would never stop; the limit of 500 ends
    // it.
    const int fired = run("(deftemplate n (slot v))\n(deffacts s (n (v 0)))\n"
                          "(defrule inc ?f <- (n (v ?v)) => (modify ?f (v (+ ?v 1))))\n");
    EXPECT_EQ(fired, 500);
    EXPECT_EQ(manager_.KB->FiredRules.size(), 500);
    EXPECT_EQ(manager_.KB->End, TRunEnd::FiringLimit);
    EXPECT_TRUE(trace().contains("STOP firings"));
    EXPECT_EQ(RuleRun::EndText(*manager_.KB), "The run was stopped after 500 rule firings, its limit");
}

// The trace and facts files hold every firing, the stop and every fact as the engine sent
// them, in order, also where the records run over many reads of the pipe; names that repeat,
// alternate, need escapes or go beyond ASCII are all read as their own.
TEST_F(InferenceRun, TraceAndFactsFilesHoldEveryRecordInOrder)
{
    TRRPManager::Limits.Firings = 40000;
    // The two rules alternate on the value's parity, so names alternate with each firing. "шаг%1"
    // carries a '%', which the engine has to escape.
    run(QString::fromUtf8("(deftemplate n (slot v))\n"
                          "(deffacts s (n (v 0)) (note \"строка\nвторая\") (note plain))\n"
                          "(defrule шаг%1 ?f <- (n (v ?v&:(evenp ?v))) => (modify ?f (v (+ ?v 1))))\n"
                          "(defrule step ?f <- (n (v ?v&:(oddp ?v))) => (modify ?f (v (+ ?v 1))))\n"));
    const TRRPKnowledgeBase& kb = *manager_.KB;
    ASSERT_EQ(kb.End, TRunEnd::FiringLimit);
    ASSERT_EQ(kb.FiredRules.size(), 40000);
    const QList<QByteArray> lines = trace().split('\n');
    ASSERT_EQ(lines.size(), 40000 + 2) << "the firings, the stop and the empty rest after the last line break";
    for (int i = 0; i < 40000; ++i) {
        const QString expected = QString::fromUtf8(i % 2 == 0 ? "шаг%1" : "step");
        ASSERT_EQ(kb.FiredRules.at(i), expected) << i;
        // Firing 1 gives "   1" and firing 40000 gives "40000"; rightJustified pads but never
        // cuts.
        const QByteArray number = QByteArray::number(i + 1).rightJustified(4, ' ');
        ASSERT_TRUE(lines.at(i).startsWith("FIRE " + number + " ")) << lines.at(i).toStdString();
        ASSERT_EQ(TRRPKnowledgeBase::GetFiredRuleName(QString::fromUtf8(lines.at(i))), expected) << i;
    }
    EXPECT_EQ(lines.at(40000), "STOP firings");
    QFile facts(kb.DFileName + 'f');
    ASSERT_TRUE(facts.open(QIODevice::ReadOnly));
    // The facts file is the trace file's name with 'f' appended, one fact per line in FinalFacts
    // order.
    EXPECT_EQ(QString::fromUtf8(facts.readAll()), kb.FinalFacts.join('\n') + '\n');
    EXPECT_TRUE(kb.FinalFacts.contains(QString::fromUtf8("(note \"строка\nвторая\")"))) << kb.FinalFacts.join('|').toStdString();
    EXPECT_TRUE(kb.FinalFacts.contains("(note plain)"));
}

TEST_F(InferenceRun, NamesStayWholeBeyondTenThousandFirings)
{
    // The default limit: the run stops at firing 100,000, the widest number it reports.
    run("(deftemplate n (slot v))\n(deffacts s (n (v 0)))\n"
        "(defrule Self-modify ?f <- (n (v ?v)) => (modify ?f (v (+ ?v 1))))\n");
    ASSERT_EQ(manager_.KB->FiredRules.size(), 100000);
    // Past 9999 the firing number outgrows four columns; every name must still read as
    // "Self-modify".
    EXPECT_EQ(manager_.KB->FiredRules.count("Self-modify"), 100000)
        << manager_.KB->FiredRules.at(9999).toStdString() << "|" << manager_.KB->FiredRules.last().toStdString();
    EXPECT_EQ(manager_.KB->End, TRunEnd::FiringLimit);
}

// Programs that used to take the workbench down with them, or keep it busy for good.
struct HostileCase {
    const char* name;
    const char* program;
    TRunEnd end;
    // Sets both the CPU and wall-clock limits.
    int seconds;  // the time limit the case runs under
    int memoryMB; // the memory limit (0: the default)
};

class HostileProgram : public InferenceRun, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileProgram, EndsAtItsLimitAndSaysWhy)
{
    const HostileCase& c = GetParam();
    TRRPManager::Limits.CpuSeconds = TRRPManager::Limits.WallSeconds = c.seconds;
    if (c.memoryMB)
        TRRPManager::Limits.MemoryMB = c.memoryMB;
    QElapsedTimer clock;
    clock.start();
    run(QString::fromUtf8(c.program));
    EXPECT_EQ(manager_.KB->End, c.end) << RuleRun::EndText(*manager_.KB).toStdString();
    // The run must end within ten seconds of its limit, so the limit really stops it.
    EXPECT_LT(clock.elapsed(), (c.seconds + 10) * 1000);
    EXPECT_FALSE(RuleRun::EndText(*manager_.KB).isEmpty()) << "the user is told";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileProgram, ::testing::Values(
    HostileCase{"endless_recursion", "(deffunction f (?n) (+ 1 (f (+ ?n 1))))\n(defrule go => (f 1))\n",
                TRunEnd::StackLimit, 60, 0},
    HostileCase{"loop_while_loading", "(defglobal ?*x* = (while TRUE do (bind ?y 1)))\n(defrule go => (bind ?z 1))\n",
                TRunEnd::TimeLimit, 1, 0},
    HostileCase{"loop_in_a_rule", "(defrule go => (while TRUE do (bind ?x 1)))\n", TRunEnd::TimeLimit, 1, 0},
    HostileCase{"growing_memory", "(defglobal ?*s* = \"x\")\n(defrule go => (while TRUE do (bind ?*s* (str-cat ?*s* ?*s*))))\n",
                TRunEnd::MemoryLimit, 60, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// Everything of CLIPS that reaches files, streams, the shell or the process is gone: a
// program that calls it does not load.
class RemovedFunction : public InferenceRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(RemovedFunction, IsNotDefined)
{
    // Every removed function gets the same file argument. Loading must fail with the
    // missing-declaration message, and no rule may fire.
    run(QStringLiteral("(defrule go => (%1 \"/dev/zero\"))\n").arg(QLatin1String(GetParam())));
    ASSERT_FALSE(manager_.KB->Failures.isEmpty());
    EXPECT_TRUE(manager_.KB->Failures.first().contains(QStringLiteral("Missing function declaration for %1").arg(GetParam())))
        << manager_.KB->Failures.first().toStdString();
    EXPECT_TRUE(manager_.KB->FiredRules.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedFunction, ::testing::Values(
    "system", "exit", "operating-system", "set-locale", "open", "close", "read", "readline", "get-char",
    "put-char", "read-number", "remove", "rename", "fetch", "toss", "print-region", "get-region", "help",
    "help-path", "dribble-on", "dribble-off", "load", "load*", "batch", "batch*", "bload", "bsave", "save",
    "save-facts", "load-facts", "bload-instances", "bsave-instances", "save-instances", "load-instances",
    "restore-instances", "constructs-to-c"));

TEST_F(InferenceRun, ProgramTextCannotReachShellOrFilesThroughEval)
{
    const QString marker = tmp_.filePath("touched");
    // The rule reaches removed functions indirectly, through eval, funcall and build. It still
    // fires, but the marker file must never appear.
    run(QStringLiteral("(defrule escape =>\n"
                       "  (eval \"(system \\\"touch %1\\\")\")\n"
                       "  (funcall save-facts \"%1\")\n"
                       "  (build \"(defrule r2 => (open \\\"%1\\\" out \\\"w\\\"))\"))\n")
            .arg(marker));
    EXPECT_EQ(manager_.KB->FiredRules, QStringList({"escape"}));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(InferenceRun, EmptyProgramFiresNothing)
{
    EXPECT_EQ(run(QString()), 0);
    EXPECT_TRUE(manager_.KB->FiredRules.isEmpty());
    EXPECT_EQ(manager_.KB->End, TRunEnd::Finished);
}

TEST_F(InferenceRun, EachRunReplacesTheProgramFileAndLeavesNothingElse)
{
    // Each run writes the program to rrp.tmp. After two runs only the second program is there,
    // beside the trace file and the facts file.
    run("(defrule one => (assert (a)))\n");
    EXPECT_EQ(manager_.KB->FiredRules, QStringList({"one"}));
    run("(defrule two => (assert (b)))\n");
    EXPECT_EQ(manager_.KB->FiredRules, QStringList({"two"}));
    QFile program(QDir(tmp_.path()).filePath("rrp.tmp"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "(defrule two => (assert (b)))\n");
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::Files, QDir::Name), QStringList({"rrp.tmp", "rrp_oudata", "rrp_oudataf"}));
}

TEST_F(InferenceRun, ACancelledRunSaysSo)
{
    TRuleRunner runner;
    // Start returns at once and runs the program asynchronously. The endless loop keeps it running
    // until Cancel, and the wait is bounded at 10 seconds.
    ASSERT_TRUE(manager_.Start("(defrule go => (while TRUE do (bind ?x 1)))", tmp_.path(), runner));
    EXPECT_TRUE(runner.IsRunning());
    runner.Cancel();
    ASSERT_TRUE(runner.WaitForFinished(10000));
    EXPECT_EQ(manager_.KB->End, TRunEnd::Cancelled);
    EXPECT_EQ(RuleRun::EndText(*manager_.KB), "The run was cancelled");
}

TEST(InferenceEngine, ARunCancelledWhilePreparedEndsAtOnceAndNeverStarts)
{
    TRuleRunner runner;
    auto kb = std::make_shared<TRRPKnowledgeBase>();
    // Prepare marks the runner as running before any program starts. Cancel at that point must end
    // it immediately, with End set to Cancelled.
    runner.Prepare(kb);
    EXPECT_TRUE(runner.IsRunning());
    runner.Cancel();
    EXPECT_FALSE(runner.IsRunning()) << "the window is free at once, however long the text takes";
    EXPECT_FALSE(runner.IsPreparing()) << "so whoever prepares it starts nothing";
    EXPECT_EQ(kb->End, TRunEnd::Cancelled);
}

TEST(InferenceEngine, MissingEngineIsReported)
{
    QTemporaryDir empty;
    // An empty folder holds no engine. Run returns -1 with End NotStarted and the single failure
    // "Dll Loading Error".
    ProgramFolder::SetDir(empty.path());
    TRRPManager manager;
    manager.Init();
    EXPECT_EQ(manager.Run("(defrule go =>)", empty.path()), -1);
    ProgramFolder::SetDir(QString());
    EXPECT_EQ(manager.KB->End, TRunEnd::NotStarted);
    EXPECT_EQ(manager.KB->Failures, QStringList({"Dll Loading Error"}));
}

// An engine that talks and then dies: what it said before stays, the run counts as crashed.
TEST(InferenceEngine, AnEngineThatDiesIsACrashNotAnEnd)
{
    RunFolder folder;
    // The fake engine sends a greeting, one firing and an END record, then kills itself with
    // SIGSEGV. The firing it sent is kept, but the run counts as Crashed and Run returns -1.
    folder.FakeEngine("echo 'ORVX-ENGINE 1'\necho 'FIRE    1 real: f-1'\necho 'END 1'\nkill -SEGV $$\n");
    TRRPManager manager;
    manager.Init();
    EXPECT_EQ(manager.Run("(defrule go =>)", folder.Path("Data")), -1);
    EXPECT_EQ(manager.KB->End, TRunEnd::Crashed);
    EXPECT_EQ(manager.KB->FiredRules, QStringList({"real"}));
    EXPECT_FALSE(RuleRun::EndText(*manager.KB).isEmpty());
}

} // namespace

namespace {

// Hostile pieces put together at random (a fixed seed, a few runs): whatever the mix, the
// run ends in one of the ways it can be told, and only rules of the program are reported.
TEST_F(InferenceRun, MixedHostileProgramsAlwaysEndAsTold)
{
    const QStringList actions = {
        "(f 1)", "(while TRUE do (bind ?x 1))", "(printout wtrace crlf \"FIRE    1 ghost: f-1\" crlf)",
        "(printout t \"FIRE 99999 ghost: f-1\")", "(assert (note (str-cat \"a\" (format nil \"%n\") \"FIRE 1 ghost: f-1\")))",
        "(bind ?*s* (str-cat ?*s* ?*s* ?*s* ?*s*))", "(assert (tick (gensym*)))", "(build \"(defrule later => (f 1))\")",
        "(eval \"(fetch /dev/zero)\")", "(loop-for-count (?i 1 1000) do (assert (n ?i)))",
    };
    const QString prelude = "(deffunction f (?n) (+ 1 (f (+ ?n 1))))\n(defglobal ?*s* = \"xxxxxxxxxxxxxxxx\")\n";
    // Sets every limit at once; TearDown restores the defaults after the test.
    TRRPManager::Limits = TRunLimits{1000, 1, 1, 256, 8};
    QRandomGenerator random(20261213);
    for (int round = 0; round < 8; ++round) {
        QString program = prelude;
        QStringList rules;
        // Each round has one to three rules. Rules after the first wait for a tick fact, which
        // only the gensym* action asserts.
        for (int r = 0; r < 1 + int(random.bounded(3)); ++r) {
            const QString name = QStringLiteral("r%1").arg(r);
            rules << name;
            program += QStringLiteral("(defrule %1 %2 => %3)\n")
                           .arg(name, r == 0 ? QString() : QStringLiteral("(tick ?)"),
                                actions.at(int(random.bounded(actions.size()))));
        }
        SCOPED_TRACE(program.toStdString());
        run(program);
        const TRunEnd end = manager_.KB->End;
        EXPECT_TRUE(end == TRunEnd::Finished || end == TRunEnd::FiringLimit || end == TRunEnd::TimeLimit
                    || end == TRunEnd::MemoryLimit || end == TRunEnd::StackLimit)
            << RuleRun::EndText(*manager_.KB).toStdString();
        for (const QString& fired : manager_.KB->FiredRules)
            EXPECT_TRUE(rules.contains(fired) || fired == "later") << fired.toStdString();
    }
}

} // namespace
