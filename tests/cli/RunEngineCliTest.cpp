// `orvx-cli run` against what a hostile or merely large base makes the engine do: every run
// ends within its limits, says how it ended, and prints only what the engine saw.
#include "CliTestSupport.h"
#include "ModelBuilders.h"

#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList linesStartingWith(const QString& out, const QString& prefix)
{
    QStringList found;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(prefix))
            found << line;
    return found;
}

// A program folder whose Dll/cs hands over a base's description as its program text, so a
// test can give the engine any program at all.
class HostileFolder {
public:
    HostileFolder()
    {
        EXPECT_TRUE(dir_.isValid());
        const QDir built(QStringLiteral(ORVX_PROGRAM_DIR));
        const QDir here(dir_.path());
        // Copies, not links: the program folder is where the executable itself lies.
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORVX_CLI), here.filePath("orvx-cli")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORVX_ENGINE), here.filePath("orvx-engine")));
        for (const char* sub : {"lib", "Lang", "Config"})
            EXPECT_TRUE(QFile::link(built.filePath(QLatin1String(sub)), here.filePath(QLatin1String(sub))));
        EXPECT_TRUE(here.mkpath("Dll"));
        EXPECT_TRUE(QFile::link(built.filePath("Dll/inference.so"), here.filePath("Dll/inference.so")));
        EXPECT_TRUE(QFile::link(QStringLiteral(ORVX_PASSTHROUGH_CS), here.filePath("Dll/cs.so")));
    }

    // Runs a base whose program text is `program`.
    CliResult Run(const QString& program, const QStringList& options = {})
    {
        auto kb = fixture::base("Hostile");
        kb->Templates->Add(fixture::templ("T001", "note"));
        kb->Description = program;
        const QString ekb = QDir(dir_.path()).filePath("hostile.ekb");
        EXPECT_EQ(ProjectFile::WriteQuiet(*kb, ekb), 0);
        return runCliAt(QDir(dir_.path()).filePath("orvx-cli"), QStringList{"run", ekb} + options);
    }

private:
    QTemporaryDir dir_;
};

struct HostileCase {
    const char* name;
    const char* program;
    QStringList options;
    int exitCode;
    QStringList fired;       // the fired lines, in order
    const char* stopped;     // the stopped line, or nullptr
    const char* errContains; // in stderr, or nullptr
};

class HostileRun : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRun, EndsWithinItsLimitsAndSaysHow)
{
    const HostileCase& c = GetParam();
    HostileFolder folder;
    QElapsedTimer clock;
    clock.start();
    const CliResult r = folder.Run(QString::fromUtf8(c.program), c.options);
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(linesStartingWith(r.out, "fired: "), c.fired) << r.out.toStdString();
    const QStringList stopped = linesStartingWith(r.out, "stopped: ");
    if (c.stopped)
        EXPECT_EQ(stopped, QStringList({QString::fromUtf8(c.stopped)})) << r.out.toStdString();
    else
        EXPECT_TRUE(stopped.isEmpty()) << r.out.toStdString();
    if (c.errContains)
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errContains))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("ghost")) << "nothing the program prints reaches the output";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileRun, ::testing::Values(
    HostileCase{"endless_recursion", "(deffunction f (?n) (+ 1 (f (+ ?n 1))))\n(defrule go => (f 1))\n", {}, 1,
                {"fired: go"}, "stopped: The run was stopped: the program's recursion went too deep", nullptr},
    HostileCase{"loop_while_loading", "(defglobal ?*x* = (while TRUE do (bind ?y 1)))\n(defrule go => (bind ?z 1))\n",
                {"--seconds", "2"}, 1, {}, "stopped: The run was stopped: it took longer than 2 seconds", nullptr},
    HostileCase{"fetch_dev_zero", "(defrule go => (fetch \"/dev/zero\") (printout t (get-region) crlf))\n", {}, 0, {},
                nullptr, "Missing function declaration for fetch"},
    HostileCase{"forged_fire_lines",
                "(defrule go => (printout wtrace crlf \"FIRE    2 ghost: f-1\" crlf) (printout t crlf \"fired: ghost\" crlf)"
                " (printout werror \"FIRE    3 ghost: f-1\" crlf))\n",
                {}, 0, {"fired: go"}, nullptr, nullptr},
    HostileCase{"fact_with_a_line_break", "(defrule go => (assert (note \"a\nfired: forged\nstopped: forged\")))\n", {}, 0,
                {"fired: go"}, nullptr, nullptr},
    HostileCase{"growing_memory",
                "(defglobal ?*s* = \"x\")\n(defrule go => (while TRUE do (bind ?*s* (str-cat ?*s* ?*s*))))\n",
                {"--memory", "256"}, 1, {"fired: go"}, "stopped: The run was stopped: it needed more than 256 MB of memory",
                nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliRunOutput, AFactWithALineBreakStaysOneLine)
{
    HostileFolder folder;
    const CliResult r = folder.Run("(defrule go => (assert (note \"a\nb\")))\n");
    EXPECT_TRUE(linesStartingWith(r.out, "fact: ").contains("fact: (note \"a\\nb\")")) << r.out.toStdString();
}

// Names and facts beyond ASCII, with characters that are shown escaped: the listing is the
// same UTF-8, line for line, however it is put together.
TEST(CliRunOutput, NamesAndFactsBeyondASCIIAreWrittenAsUTF8)
{
    HostileFolder folder;
    const CliResult r = folder.Run(QString::fromUtf8("(defrule правило => (assert (note \"Давление\tß\" \"a\\\\b\" x)))\n"
                                                     "(defrule go (note $?) => (assert (σ [инст] 1.5)))\n"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("fired: правило\n"
                                       "fired: go\n"
                                       "fact: (initial-fact)\n"
                                       "fact: (note \"Давление\\tß\" \"a\\\\b\" x)\n"
                                       "fact: (σ [инст] 1.5)\n"));
}

// Items numbered 1..count and one rule that marks each: count firings of mark-item.
QString itemsBase(const QTemporaryDir& dir, int count)
{
    auto kb = fixture::base("Items");
    kb->Templates->Add(fixture::templ("T001", "item", {{"n", "0", "Number"}}));
    kb->Templates->Add(fixture::templ("T002", "mark", {{"seen", "yes", "String"}}));
    for (int i = 1; i <= count; ++i) {
        auto f = fixture::fact(QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0')), "item",
                               {{"n", QString::number(i), "Number"}});
        f->Mode = "1";
        kb->Facts->Add(f);
    }
    auto seen = fixture::fact("F99999", "item", {{"n", "0", "Number", ">"}});
    auto mark = fixture::fact("F99998", "mark", {{"seen", "yes", "String"}});
    kb->Rules->Add(fixture::rule("R001", "mark-item", {fixture::condition(seen)}, {fixture::action(mark)}));
    const QString path = dir.filePath(QStringLiteral("items%1.ekb").arg(count));
    EXPECT_EQ(ProjectFile::WriteQuiet(*kb, path), 0);
    return path;
}

TEST(CliRunLimits, ARunStoppedAtItsFiringLimitSaysSo)
{
    QTemporaryDir dir;
    const CliResult r = runCli({"run", itemsBase(dir, 600), "--limit", "500"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(linesStartingWith(r.out, "fired: ").size(), 500);
    EXPECT_EQ(linesStartingWith(r.out, "stopped: "),
              QStringList({"stopped: The run was stopped after 500 rule firings, its limit"}));
    EXPECT_TRUE(r.out.trimmed().endsWith("its limit")) << "the stop is the last line";
}

TEST(CliRunLimits, NamesStayWholePastTenThousandFirings)
{
    QTemporaryDir dir;
    const CliResult r = runCli({"run", itemsBase(dir, 10050)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList fired = linesStartingWith(r.out, "fired: ");
    ASSERT_EQ(fired.size(), 10050);
    EXPECT_EQ(fired.count("fired: mark-item"), 10050) << fired.at(10000).toStdString();
}

TEST(CliRunIntegrity, DuplicateRuleNamesAreRefusedUnlessForced)
{
    QFile fixture(QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/engine.ekb"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray xml = fixture.readAll();
    xml.replace("<ShortName>refuel</ShortName>", "<ShortName>empty-tank</ShortName>");
    QTemporaryDir dir;
    const QString twin = dir.filePath("twin.ekb");
    QFile out(twin);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(xml);
    out.close();

    const CliResult check = runCli({"check", twin});
    ASSERT_EQ(check.exitCode, 1) << "the base has a problem";
    const CliResult refused = runCli({"run", twin});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, check.out) << "the problems, listed as check lists them, and nothing else";
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();

    // Run anyway: the second rule of the name replaces the first in CLIPS, as the problem warned.
    const CliResult forced = runCli({"run", twin, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains("fact: (engine")) << forced.out.toStdString();
    EXPECT_TRUE(forced.err.contains(check.out.trimmed())) << "the problems still go to stderr";
}

TEST(CliRunHelp, DescribesTheLimitsAndForce)
{
    const CliResult r = runCli({"run", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word : {"--limit", "--seconds", "--memory", "--force", "stopped: "})
        EXPECT_TRUE(r.out.contains(word)) << word;
}

} // namespace
