// orvx-cli info and save over project files.
#include "CliTestSupport.h"
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh base written by SetUp to in.ekb with WriteQuiet: two templates, one fact,
// one rule and one scale. The counts that InfoPrintsOneLinePerKey expects (templates: 2, facts: 1,
// rules: 1, scales: 1, zero for the rest) come straight from these Add calls, so changing SetUp
// means changing that expected output too.
class ProjectCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto kb = fixture::base(QString::fromUtf8("Автомобиль"));
        kb->ShortName = QStringLiteral("Avtomobil");
        kb->Kind = 1;
        kb->Templates->Add(fixture::templ("T001", "engine", {{"temp", "90", "Number"}}));
        kb->Templates->Add(fixture::templ("T002", "battery"));
        kb->Facts->Add(fixture::fact("F001", "engine", {{"temp", "95", "Number"}}));
        auto r = fixture::rule("R001", "r1");
        r->Salience = QStringLiteral("1"); // a blank one reads back as "1"
        r->CF = QStringLiteral("1");
        kb->Rules->Add(r);
        kb->FScales->Add(fixture::scale("S001", "heat", {"low", "high"}));
        input_ = dir_.filePath("in.ekb");
        // ASSERT inside SetUp stops the test before its body runs, so no test works on a missing
        // input_.
        ASSERT_EQ(ProjectFile::WriteQuiet(*kb, input_), 0);
    }
    // A file that cannot be opened reads as an empty array, so a save that wrote nothing fails the
    // comparison with the non-empty input.
    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString input_;
};

TEST_F(ProjectCli, InfoPrintsOneLinePerKey)
{
    const CliResult r = runCli({"info", input_});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("name: Автомобиль\nshortname: Avtomobil\nkind: 1\ntemplates: 2\nfacts: 1\n"
                                       "grules: 0\nrules: 1\nfunctions: 0\nvars: 0\ntasks: 0\nscales: 1\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(ProjectCli, SaveWritesTheSameBytesBack)
{
    const QString out = dir_.filePath("out.ekb");
    const CliResult r = runCli({"save", input_, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // Equal bytes mean save is a pure round trip: reading the base and writing it back changes
    // nothing in the file.
    EXPECT_EQ(bytes(out), bytes(input_));
}

TEST_F(ProjectCli, SaveThatFailsLeavesTheTargetAndExitsTwo)
{
    // A folder at the target path makes the write fail; the last check shows save left that folder
    // in place rather than replacing or removing it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ekb"));
    const CliResult r = runCli({"save", input_, dir_.filePath("folder.ekb")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Sorry, there was an error while saving the knowledge base (project)"));
    EXPECT_TRUE(QFileInfo(dir_.filePath("folder.ekb")).isDir());
}

struct UnreadableCase {
    const char* command;
    QByteArray content; // written to the input file; empty: no file at all
};

class UnreadableProject : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableProject, GivesTheReadersMessageAndExitTwo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.ekb");
    // Empty content means no file is created at all, so the missing-file cases must produce the
    // same reader message as the malformed ones.
    if (!GetParam().content.isEmpty()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().content);
    }
    QStringList args{GetParam().command, path};
    // save also needs an output path; without it the run would stop at the usage check, not at
    // reading, and the reader's message would not be tested.
    if (QString::fromLatin1(GetParam().command) == "save")
        args << dir.filePath("out.ekb");
    const CliResult r = runCli(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith("The chosen file cannot be read as a knowledge base\n")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("out.ekb")));
}

// Two inputs per command: no file, and content that is not a valid base (truncated XML with a
// non-numeric Kind, or plain text).
INSTANTIATE_TEST_SUITE_P(Inputs, UnreadableProject, ::testing::Values(
    UnreadableCase{"info", QByteArray()},
    UnreadableCase{"info", "<Structure><KnowledgeBase><Kind>x</Kind>"},
    UnreadableCase{"save", QByteArray()},
    UnreadableCase{"save", "not xml at all"}));

struct UsageCase {
    QStringList args;
    const char* usage;
};

class ProjectCliUsage : public ::testing::TestWithParam<UsageCase> {};

// Too few or too many arguments both exit 2 and print the command's usage line on stderr.
TEST_P(ProjectCliUsage, WrongArgumentCountShowsUsage)
{
    const CliResult r = runCli(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(GetParam().usage))) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectCliUsage, ::testing::Values(
    UsageCase{{"info"}, "usage: orvx-cli info FILE.ekb"},
    UsageCase{{"info", "a.ekb", "b.ekb"}, "usage: orvx-cli info FILE.ekb"},
    UsageCase{{"save", "a.ekb"}, "usage: orvx-cli save IN.ekb OUT.ekb"}));

TEST(ProjectCliHelp, EachCommandDescribesItself)
{
    for (const char* cmd : {"info", "save"}) {
        const CliResult r = runCli({cmd, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: orvx-cli %1 ").arg(QLatin1String(cmd)))) << cmd;
    }
    // This agrees with SaveWritesTheSameBytesBack, where a successful save leaves stdout empty.
    EXPECT_TRUE(runCli({"save", "--help"}).out.contains("Prints nothing on success"));
}

} // namespace
