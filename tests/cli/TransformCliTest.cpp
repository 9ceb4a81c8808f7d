// orvx-cli reverse, aggregate and import sheaf: each prints what it changed, and a failure
// leaves the output file unwritten.
#include "CliTestSupport.h"
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixture;

namespace {

std::unique_ptr<TKnowledgeBase> readBack(const QString& path)
{
    auto kb = base();
    EXPECT_EQ(ProjectFile::ReadQuiet(path, *kb), 0) << path.toStdString();
    return kb;
}

QString writeBase(TKnowledgeBase& kb, const QString& path)
{
    EXPECT_EQ(ProjectFile::WriteQuiet(kb, path), 0);
    return path;
}

QString writeText(const QString& path, const QString& text)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
}

} // namespace

TEST(ReverseCli, ReversesTheChosenRulesAndSaysWhich)
{
    QTemporaryDir dir;
    auto kb = base();
    kb->Rules->Add(rule("R001", "r1", {condition(fact("F001", "X"))}, {action(fact("F002", "Y"))}));
    kb->Rules->Add(rule("R002", "r2", {condition(fact("F003", "X"))}, {action(fact("F004", "Z"))}));
    const QString in = writeBase(*kb, dir.filePath("in.ekb"));
    const QString out = dir.filePath("out.ekb");
    const CliResult r = runCli({"reverse", in, out, "R002"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "reversed rule: R002 r2\nreversed: 1\n");
    const auto back = readBack(out);
    EXPECT_EQ((*(*back->Rules)[0]->Conditions)[0]->Fact->ShortName, "X");
    EXPECT_EQ((*(*back->Rules)[1]->Conditions)[0]->Fact->ShortName, "Z");

    // Everything, twice: the original again.
    const QString twice = dir.filePath("twice.ekb");
    ASSERT_EQ(runCli({"reverse", in, out}).exitCode, 0);
    const CliResult again = runCli({"reverse", out, twice});
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.endsWith("reversed: 2\n"));
    EXPECT_EQ(ProjectFile::ToBytes(*readBack(twice)), ProjectFile::ToBytes(*readBack(in)));

    const CliResult unknown = runCli({"reverse", in, dir.filePath("none.ekb"), "R404"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("R404"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.ekb")));
}

TEST(AggregateCli, PrintsTheCountsAndWhatWentOrCame)
{
    QTemporaryDir dir;
    auto kb = base();
    kb->Templates->Add(templ("T001", "Order", {{"Number", ""}, {"Customer", ""}}));
    kb->Templates->Add(templ("T002", "Customer", {{"Title", ""}}));
    kb->Templates->Add(templ("T003", "Empty"));
    const QString in = writeBase(*kb, dir.filePath("in.ekb"));
    const QString out = dir.filePath("out.ekb");
    const CliResult r = runCli({"aggregate", in, out, "--strategies", "1,4,5,6,7"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("templates: 3 -> 2\nslots: 3 -> 2\ngrules: 0 -> 1\nrules: 0 -> 0\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("removed template: T003 Empty\n"));
    EXPECT_TRUE(r.out.contains(QRegularExpression("new grule: G\\d+ has_a_G\\d+ \\(Order > Customer\\)\n")));
    EXPECT_EQ(readBack(out)->Templates->Count(), 2);

    const CliResult bad = runCli({"aggregate", in, dir.filePath("bad.ekb"), "--strategies", "1,8"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("'8' is no strategy"));
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.ekb")));
}

TEST(SheafImportCli, ReadsCanonicalTablesAndTellsWhatItCouldNot)
{
    QTemporaryDir dir;
    const QString a = writeText(dir.filePath("cars.csv"), "DATA;ROW;COLUMN\r\n5;Car|Audi;Speed\r\n2;Car|Audi;Owner|Age\r\n");
    const QString bad = writeText(dir.filePath("bad.csv"), "DATA;ROW;COLUMN\r\n5;\"Car|Audi;Speed\r\n");
    const QString out = dir.filePath("out.ekb");
    const CliResult r = runCli({"import", "sheaf", a, bad, out, "--strategies", "1,4,5,6,7"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("(" + bad + ") has a malformed line 2")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("read: " + a + " (skipped: 0)\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("templates: 2\nslots: 3\ngrules: 1\nrules: 1\n")) << r.out.toStdString();
    const auto back = readBack(out);
    ASSERT_EQ(back->Templates->Count(), 2);
    EXPECT_EQ((*back->Templates)[0]->Name, "Car");

    const CliResult none = runCli({"import", "sheaf", a, dir.filePath("n.ekb"), "--no-instances"});
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.endsWith("rules: 0\n"));
}
