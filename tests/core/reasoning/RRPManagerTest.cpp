#include "reasoning/RRPManager.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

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

TEST_P(FiredRuleName, ReadsTheNameOfAWatchLine)
{
    EXPECT_EQ(TRRPKnowledgeBase::GetFiredRuleName(QString::fromUtf8(GetParam().line)).toStdString(),
              std::string(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Cases, FiredRuleName, ::testing::Values(
    FiredNameCase{"FIRE    1 r1: f-1,f-2", "r1"},
    FiredNameCase{"FIRE   12 Проверка-свечей: f-3", "Проверка-свечей"},
    FiredNameCase{"FIRE    1 r1", ""},
    FiredNameCase{"==> f-1     (a)", ""},
    FiredNameCase{"FIRE    2 MAIN::r: *", ""}));

// Captures what the run reports instead of showing it.
class Reports {
public:
    Reports() { old_ = Messages::SetHandler([this](TMessageKind, const QString& t) { texts << t; }); }
    ~Reports() { Messages::SetHandler(old_); }
    QStringList texts;

private:
    Messages::Handler old_;
};

class InferenceRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
        ASSERT_TRUE(tmp_.isValid());
        manager_.Init();
    }
    void TearDown() override
    {
        ProgramFolder::SetDir(QString());
        TRRPManager::FiringLimit = 100000;
        TRRPManager::SecondsLimit = 60;
    }
    int run(const QString& program) { return manager_.Run(program, tmp_.path()); }

    QTemporaryDir tmp_;
    TRRPManager manager_;
};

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
  (printout t "FIRE    9 forged: f-1" crlf))
)CLP";

TEST_F(InferenceRun, FiresRulesAndKeepsTheFinalFacts)
{
    Reports reports;
    EXPECT_EQ(run(QString::fromUtf8(kCarProgram)), 2);
    EXPECT_EQ(manager_.KB->FiredRules, QStringList({"no-fuel", "report"}))
        << "printouts must not reach the trace";
    EXPECT_TRUE(manager_.KB->FinalFacts.contains("(verdict (cause \"empty tank\"))"))
        << manager_.KB->FinalFacts.join("|").toStdString();
    ASSERT_EQ(manager_.KB->Rules.Count(), 2);
    EXPECT_EQ(manager_.KB->Rules[0]->Name, "no-fuel");
    EXPECT_EQ(manager_.KB->Rules[0]->Description,
              QStringList({QString::fromUtf8("ЕСЛИ engine:"), " fuel = 0", QString::fromUtf8(" ТО "), "verdict:",
                           " cause = empty tank"}));
    EXPECT_TRUE(reports.texts.isEmpty()) << reports.texts.join("\n").toStdString();
}

TEST_F(InferenceRun, LoadErrorsAreReportedAndTheRunGoesOn)
{
    Reports reports;
    run("(defrule broken (a) => (assert (b))\n(deffacts f (a))");
    ASSERT_FALSE(reports.texts.isEmpty());
    EXPECT_TRUE(reports.texts.first().startsWith("Error loading: "));
}

TEST_F(InferenceRun, StopsAtTheFiringLimit)
{
    Reports reports;
    TRRPManager::FiringLimit = 500;
    const int fired = run("(deftemplate n (slot v))\n(deffacts s (n (v 0)))\n"
                          "(defrule inc ?f <- (n (v ?v)) => (modify ?f (v (+ ?v 1))))\n");
    EXPECT_EQ(fired, 500);
    EXPECT_EQ(manager_.KB->FiredRules.size(), 500);
    QFile trace(manager_.KB->DFileName);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("the limit was reached"));
}

TEST_F(InferenceRun, StopsALoopThatNeverFiresAgain)
{
    Reports reports;
    TRRPManager::SecondsLimit = 1;
    run("(deffunction spin () (while TRUE do (bind ?x 1)))\n"
        "(defrule go (initial-fact) => (spin))\n");
    QFile trace(manager_.KB->DFileName);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("took longer than 1 seconds"));
}

TEST_F(InferenceRun, ProgramTextCannotReachShellOrFiles)
{
    Reports reports;
    const QString marker = tmp_.filePath("touched");
    const QString program = QStringLiteral(
        "(defrule escape (initial-fact) =>\n"
        "  (system \"touch %1\")\n"
        "  (open \"%1\" out \"w\") (printout out \"x\") (close out)\n"
        "  (save-facts \"%1\"))\n").arg(marker);
    run(program);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(InferenceRun, EmptyProgramFiresNothing)
{
    Reports reports;
    EXPECT_EQ(run(QString()), 0);
    EXPECT_TRUE(manager_.KB->FiredRules.isEmpty());
}

TEST(InferenceLibrary, MissingLibraryIsReported)
{
    Reports reports;
    QTemporaryDir empty;
    ProgramFolder::SetDir(empty.path());
    TRRPKnowledgeBase kb;
    EXPECT_EQ(kb.LoadKnowledgeBaseViaDll({empty.filePath("x.clp")}, 3), -1);
    ProgramFolder::SetDir(QString());
    EXPECT_EQ(reports.texts, QStringList({"Dll Loading Error"}));
}

} // namespace
