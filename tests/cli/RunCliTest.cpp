/*
 * Tests orvx-cli run and the escaping used on every line it prints. ShownText checks Cli::Shown,
 * and that AppendShown adds the same text as UTF-8. For each production base, the run's "fired:"
 * and "fact:" lines, read by parseRun, must equal those of the clips shell running the program
 * text that the cs language library makes from that base. CliRunEnd runs the binary once through
 * runCli and once as a QProcess writing to files with TMPDIR set to a temporary folder; the two
 * outputs must match, and only the two output files may remain.
 */
#include "Cli.h"
#include "CliTestSupport.h"
#include "ClipsShell.h"

#include "exchange/LanguageLibrary.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text after the "fired: " and "fact: " prefixes, in output order.
struct RunOutput {
    QStringList fired;
    QStringList facts;
};

// How a name or a fact is shown on one line of the CLI's output: line breaks, tabs, other
// control characters and the backslash are escaped, everything else stays.
struct ShownCase {
    QString text;
    QString shown;
};

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, EscapesWhatCouldBreakTheLine)
{
    EXPECT_EQ(Cli::Shown(GetParam().text), GetParam().shown);
}

// The run's listing is made of shown texts appended as UTF-8, after what it already holds.
TEST_P(ShownText, AppendedAsUtf8IsTheShownText)
{
    QByteArray out("fact: ");
    Cli::AppendShown(out, GetParam().text);
    EXPECT_EQ(out, "fact: " + GetParam().shown.toUtf8());
}

// NEL (0x85), line separator (0x2028) and DEL are escaped as \x with lowercase hex. A no-break
// space, a valid surrogate pair and even a lone high surrogate stay as they are; an empty string
// stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, ShownText, ::testing::Values(
    ShownCase{"mark-item", "mark-item"},
    ShownCase{QString(), QString()},
    ShownCase{QString::fromUtf8("(факт (n \"да\"))"), QString::fromUtf8("(факт (n \"да\"))")},
    ShownCase{"a\nb\rc\td", "a\\nb\\rc\\td"},
    ShownCase{"back\\slash", "back\\\\slash"},
    ShownCase{QString("x") + QChar(0x1B) + "[2K", "x\\x1b[2K"},
    ShownCase{QString("n") + QChar(0x85) + QChar(0x2028), "n\\x85\\x2028"},
    ShownCase{QString("del") + QChar(0x7F), "del\\x7f"},
    ShownCase{QString("~ ") + QChar(0xA0) + "e", QString("~ ") + QChar(0xA0) + "e"},
    ShownCase{QString("pair ") + QChar(0xD83D) + QChar(0xDE00), QString("pair ") + QChar(0xD83D) + QChar(0xDE00)},
    ShownCase{QString("lone ") + QChar(0xD83D) + "x", QString("lone ") + QChar(0xD83D) + "x"},
    ShownCase{QString::fromUtf8("\xD0\xB4" "a\n"), QString::fromUtf8("\xD0\xB4" "a\\n")}));

// Other lines are ignored; 7 and 6 are the lengths of the "fired: " and "fact: " prefixes.
RunOutput parseRun(const QString& out)
{
    RunOutput r;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("fired: "))
            r.fired << line.mid(7);
        else if (line.startsWith("fact: "))
            r.facts << line.mid(6);
    }
    return r;
}

// Setting the program folder first lets LanguageLibrary::Path("cs") find the library of the built
// program. The helper returns a value, so it uses EXPECT; after a failure the text may be empty.
QString programTextOf(const QString& ekb)
{
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    TKnowledgeBase kb;
    kb.Init();
    EXPECT_EQ(ProjectFile::ReadQuiet(ekb, kb), 0);
    QString text;
    EXPECT_EQ(LanguageLibrary::KnowledgeBaseText(LanguageLibrary::Path("cs"), kb, text), 0);
    return text;
}

// Every production base we ship and test with: the run must agree with the clips shell.
QStringList productionBases()
{
    // The engine fixture is always included; a Data base counts only if it reads without error and
    // has Kind 0, which leaves out case bases such as the patients sample.
    QStringList out{QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/engine.ekb")};
    const QDir data(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data"));
    for (const QString& f : data.entryList({"*.ekb"}, QDir::Files)) {
        TKnowledgeBase kb;
        kb.Init();
        if (ProjectFile::ReadQuiet(data.filePath(f), kb) == 0 && kb.Kind == 0)
            out << data.filePath(f);
    }
    return out;
}

TEST(CliRun, AgreesWithTheClipsShell)
{
    for (const QString& ekb : productionBases()) {
        SCOPED_TRACE(ekb.toStdString());
        const CliResult r = runCli({"run", ekb});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const RunOutput ours = parseRun(r.out);
        const ClipsShellRun shell = runClipsShell(programTextOf(ekb));
        // GTEST_SKIP returns from the test, so a missing shell skips all remaining bases, not just
        // this one.
        if (!shell.available)
            GTEST_SKIP() << "the clips shell is not installed";
        EXPECT_FALSE(ours.fired.isEmpty()) << "a shipped base should fire something";
        EXPECT_EQ(ours.fired, shell.fired) << shell.output.toStdString();
        EXPECT_EQ(ours.facts, shell.facts) << shell.output.toStdString();
    }
}

TEST(CliRun, FixtureFiresBothRulesInOrder)
{
    const CliResult r = runCli({"run", QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/engine.ekb")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const RunOutput ours = parseRun(r.out);
    ASSERT_EQ(ours.fired.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(ours.fired[0].contains("empty")) << r.out.toStdString();
    EXPECT_TRUE(ours.fired[1].contains("refuel")) << r.out.toStdString();
}

// orvx-cli run leaves without tearing its structures down: what it prints still arrives
// whole, into a file as into a pipe, and the run's folder is still removed.
struct EndCase {
    const char* label;
    const char* base;
    int exitCode;
};

class CliRunEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(CliRunEnd, WritesEverythingAndLeavesNothingBehind)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString base = QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/") + GetParam().base;
    const CliResult piped = runCli({"run", base});
    EXPECT_EQ(piped.exitCode, GetParam().exitCode) << piped.err.toStdString();
    EXPECT_FALSE(piped.out.isEmpty());

    // The second run writes to files instead of pipes. TMPDIR points at temp, so the run's folder
    // is made there, and the final listing, hidden entries included, shows it was removed.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    p.setProcessEnvironment(env);
    const QString out = temp.filePath("out.txt"), err = temp.filePath("err.txt");
    p.setStandardOutputFile(out);
    p.setStandardErrorFile(err);
    p.start(QStringLiteral(ORVX_CLI), {"run", base});
    // Two minutes; on timeout the test stops before reading the files.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), GetParam().exitCode);
    QFile o(out), e(err);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly) && e.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(o.readAll()), piped.out);
    EXPECT_EQ(QString::fromUtf8(e.readAll()), piped.err);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"err.txt", "out.txt"}));
}

// broken.ekb exits 1 for integrity problems yet still prints output; the label names each
// instance.
INSTANTIATE_TEST_SUITE_P(Bases, CliRunEnd, ::testing::Values(
    EndCase{"Fired", "engine.ekb", 0},
    EndCase{"IntegrityProblems", "broken.ekb", 1}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing file, a missing argument and a non-numeric value for any of the three options all exit
// 2.
TEST(CliRun, Errors)
{
    EXPECT_EQ(runCli({"run", "/nonexistent.ekb"}).exitCode, 2);
    EXPECT_EQ(runCli({"run"}).exitCode, 2);
    for (const char* option : {"--limit", "--seconds", "--memory"})
        EXPECT_EQ(runCli({"run", "x.ekb", option, "zero"}).exitCode, 2) << option;
}

} // namespace
