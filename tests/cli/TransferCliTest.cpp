// orvx-cli subset, export --select and import --into: a chosen part of a sample base keeps
// the templates it needs, survives a CLIPS round trip, and importing what a base already
// holds adds nothing.
#include "CliTestSupport.h"
#include "ExportFixtures.h"
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TKnowledgeBase> readBack(const QString& path)
{
    auto kb = fixture::base();
    EXPECT_EQ(ProjectFile::ReadQuiet(path, *kb), 0) << path.toStdString();
    return kb;
}

QString sample() { return QStringLiteral(ORVX_PROGRAM_DIR "/Data/car_diagnosis_en.ekb"); }

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QSet<QString> templateNames(const TKnowledgeBase& kb)
{
    QSet<QString> out;
    for (const auto& t : *kb.Templates)
        out << t->ShortName;
    return out;
}

// The short names of the templates a rule's facts use.
QSet<QString> templatesOfRule(const TRule& r)
{
    QSet<QString> out;
    for (const auto& c : *r.Conditions)
        out << c->Fact->ShortName;
    for (const auto& a : *r.Actions)
        out << a->Fact->ShortName;
    return out;
}

TEST(SubsetCli, TheSubsetHoldsTheChosenElementsAndTheTemplatesTheyNeed)
{
    auto source = readBack(sample());
    ASSERT_GT(source->Rules->Count(), 0);
    ASSERT_GT(source->Facts->Count(), 1);
    const TRule& rule = *(*source->Rules)[0];
    const TFact& f = *(*source->Facts)[1];
    QTemporaryDir dir;
    const QString out = dir.filePath("part.ekb");
    const CliResult r = runCli({"subset", sample(), out, "--select", rule.ID + "," + f.ID});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    auto part = readBack(out);
    EXPECT_EQ(part->ID, source->ID);
    EXPECT_EQ(part->Name, source->Name);
    ASSERT_EQ(part->Rules->Count(), 1);
    EXPECT_EQ((*part->Rules)[0]->Name, rule.Name);
    ASSERT_EQ(part->Facts->Count(), 1);
    EXPECT_EQ((*part->Facts)[0]->Name, f.Name);
    QSet<QString> needed = templatesOfRule(rule);
    needed << f.ShortName;
    QSet<QString> known = templateNames(*source);
    EXPECT_EQ(templateNames(*part), needed & known);
}

TEST(ExportCli, ChosenRulesGoThroughClipsAndBackWithTheirTemplates)
{
    auto source = readBack(sample());
    ASSERT_GT(source->Rules->Count(), 1);
    const TRule& rule = *(*source->Rules)[1];
    QTemporaryDir dir;
    // Upper-case extension: no second one is added.
    const QString clp = dir.filePath("PART.CLP"), back = dir.filePath("back.ekb");
    const CliResult e = runCli({"export", "clips", sample(), clp, "--select", rule.ID});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    EXPECT_FALSE(QFile::exists(clp + ".clp"));
    const CliResult i = runCli({"import", "clips", clp, back});
    ASSERT_EQ(i.exitCode, 0) << i.err.toStdString();
    auto imported = readBack(back);
    EXPECT_EQ(imported->Facts->Count(), 0) << "facts are not pulled in by rules";
    ASSERT_EQ(imported->Rules->Count(), 1);
    EXPECT_EQ((*imported->Rules)[0]->Conditions->Count(), rule.Conditions->Count());
    EXPECT_EQ((*imported->Rules)[0]->Actions->Count(), rule.Actions->Count());
    EXPECT_EQ(imported->Templates->Count(), (templatesOfRule(rule) & templateNames(*source)).size());
}

TEST(ImportCli, IntoABaseAddsWithNewIdentifiersAndLeavesOutWhatItHolds)
{
    QTemporaryDir dir;
    const QString clp = dir.filePath("all.clp"), empty = dir.filePath("empty.ekb"), first = dir.filePath("first.ekb"),
                  second = dir.filePath("second.ekb"), grown = dir.filePath("grown.ekb");
    ASSERT_EQ(runCli({"export", "clips", sample(), clp}).exitCode, 0);
    {
        auto kb = fixture::base("Empty");
        kb->ID = "4242";
        ASSERT_EQ(ProjectFile::WriteQuiet(*kb, empty), 0);
    }
    const CliResult a = runCli({"import", "clips", clp, first, "--into", empty});
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.contains("already present: 0\n")) << a.out.toStdString();
    auto once = readBack(first);
    EXPECT_EQ(once->ID, "4242") << "the receiving base stays itself";
    EXPECT_EQ(once->Name, "Empty");
    const int elements =
        once->Templates->Count() + once->Facts->Count() + once->GRules->Count() + once->Rules->Count();
    ASSERT_GT(once->Rules->Count(), 0);

    // The same file again: every element is there already, and nothing is added twice.
    const CliResult b = runCli({"import", "clips", clp, second, "--into", first});
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    auto twice = readBack(second);
    EXPECT_EQ(twice->Templates->Count(), once->Templates->Count());
    EXPECT_EQ(twice->Facts->Count(), once->Facts->Count());
    EXPECT_EQ(twice->Rules->Count(), once->Rules->Count());
    EXPECT_TRUE(b.out.contains(QStringLiteral("already present: %1\n").arg(elements))) << b.out.toStdString();

    // Into the sample: it is not changed itself, and no identifier is given twice.
    const QByteArray before = digest(sample());
    const CliResult c = runCli({"import", "clips", clp, grown, "--into", sample()});
    ASSERT_EQ(c.exitCode, 0) << c.err.toStdString();
    EXPECT_EQ(digest(sample()), before);
    auto source = readBack(sample());
    auto more = readBack(grown);
    EXPECT_GE(more->Rules->Count(), source->Rules->Count());
    QSet<QString> ids;
    for (const auto& r : *more->Rules)
        ids << r->ID;
    for (const auto& f : *more->Facts)
        ids << f->ID;
    EXPECT_EQ(ids.size(), more->Rules->Count() + more->Facts->Count());
}

struct BadCall {
    QStringList args;
    const char* message;
};

TEST(TransferCli, BadCallsSayWhyAndWriteNothing)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.ekb");
    const std::vector<BadCall> calls = {
        {{"subset", sample(), out, "--select", "X999"}, "has the ID X999"},
        {{"subset", sample(), out, "--select", " , "}, "names no element"},
        {{"subset", sample(), out}, "--select needs"},
        {{"subset", sample(), out, "--select"}, "--select needs"},
        {{"export", "owl", sample(), out, "--select", "X999"}, "has the ID X999"},
        {{"export", "owl", sample(), out, "--select"}, "--select needs"},
        {{"import", "clips", sample(), out, "--into", dir.filePath("missing.ekb")}, "missing.ekb"},
        {{"import", "clips", sample(), out, "--into"}, "--into needs"},
        {{"report", sample()}, "usage: orvx-cli report"},
        {{"report", dir.filePath("missing.ekb"), dir.filePath("r.docx")}, "missing.ekb"},
        {{"report", sample(), dir.filePath("no/folder/r.docx")}, "r.docx"},
    };
    for (const BadCall& c : calls) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("r.docx")));
}

} // namespace
