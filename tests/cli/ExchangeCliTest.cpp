// orvx-cli export and import: every format for every sample base and for a base of hostile
// names, judged by the strict outside tools; round trips through CLIPS and Rose models; and
// failures that leave nothing half-written.
#include "CliTestSupport.h"
#include "ClipsShell.h"
#include "ExportFixtures.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kExports = {"clips", "drools", "fuzzyclips", "mdl", "owl", "rdf", "php", "php2", "dtables", "txt", "xmi", "xtm"};

QString text(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The strict judge of each format; empty when none is needed beyond our own reader.
exportfix::ToolRun judge(const QString& format, const QString& file)
{
    if (format == QLatin1String("owl"))
        return exportfix::RunTool(QStringLiteral("rapper"), {"-q", "-i", "rdfxml", "-c", file});
    if (format == QLatin1String("rdf"))
        return exportfix::RunTool(QStringLiteral("rapper"), {"-q", "-i", "turtle", "-c", file});
    if (format == QLatin1String("xmi") || format == QLatin1String("xtm"))
        return exportfix::RunTool(QStringLiteral("xmllint"), {"--noout", file});
    if (format.startsWith(QLatin1String("php")))
        return exportfix::RunTool(QStringLiteral("php"), {"-l", file});
    if (format == QLatin1String("clips")) {
        exportfix::ToolRun r;
        const ClipsShellRun run = runClipsShell(text(file));
        r.available = run.available;
        static const QRegularExpression marker(QStringLiteral("\\[[A-Z]+[0-9]+\\]|ERROR:"));
        r.exitCode = marker.match(run.output).hasMatch() ? 1 : 0;
        r.output = run.output;
        return r;
    }
    exportfix::ToolRun none;
    none.available = true;
    none.exitCode = 0;
    return none;
}

class ExportCli : public ::testing::TestWithParam<QString> {};

TEST_P(ExportCli, EveryBaseIsWrittenAndAccepted)
{
    const QString format = GetParam();
    QTemporaryDir dir;
    QStringList inputs = exportfix::SampleFiles();
    ASSERT_FALSE(inputs.isEmpty());
    const QString hostile = dir.filePath(QStringLiteral("hostile.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*exportfix::HostileBase(), hostile), 0);
    inputs << hostile;
    for (const QString& in : inputs) {
        SCOPED_TRACE(in.toStdString());
        const bool tables = format == QLatin1String("dtables");
        const QString out = dir.filePath(QFileInfo(in).completeBaseName() + (tables ? QStringLiteral(".csv") : QLatin1Char('.') + format));
        const CliResult r = runCli({QStringLiteral("export"), format, in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (tables) {
            EXPECT_FALSE(QFile::exists(out));
            const QString stem = out.left(out.size() - 4);
            EXPECT_TRUE(QFile::exists(stem + QStringLiteral("-rules-0.csv")) || QFile::exists(stem + QStringLiteral("-facts-0.csv")));
            continue;
        }
        ASSERT_TRUE(QFile::exists(out));
        EXPECT_TOOL_ACCEPTS(judge(format, out), out.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportCli, ::testing::ValuesIn(kExports.begin(), kExports.end()),
                         [](const auto& info) { return info.param.toStdString(); });

std::unique_ptr<TKnowledgeBase> readBack(const QString& path)
{
    auto kb = fixture::base();
    EXPECT_EQ(ProjectFile::ReadQuiet(path, *kb), 0) << path.toStdString();
    return kb;
}

QStringList templateShapes(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates) {
        QStringList slots;
        for (const auto& s : *t->Slots)
            slots << s->ShortName;
        out << t->ShortName + QLatin1Char('(') + slots.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

TEST(ImportCli, ClipsExportReadsBackWithItsTemplatesFactsAndRules)
{
    QTemporaryDir dir;
    for (const QString& in : exportfix::SampleFiles()) {
        SCOPED_TRACE(in.toStdString());
        const QString clp = dir.filePath(QStringLiteral("x.clp")), back = dir.filePath(QStringLiteral("back.ekb"));
        ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("clips"), in, clp}).exitCode, 0);
        const CliResult r = runCli({QStringLiteral("import"), QStringLiteral("clips"), clp, back});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("\nskipped: "))) << r.out.toStdString();
        auto original = readBack(in);
        auto imported = readBack(back);
        EXPECT_EQ(templateShapes(*imported), templateShapes(*original));
        EXPECT_EQ(imported->Facts->Count(), original->Facts->Count());
        ASSERT_EQ(imported->Rules->Count(), original->Rules->Count());
        for (int i = 0; i < original->Rules->Count(); ++i) {
            EXPECT_EQ((*imported->Rules)[i]->Conditions->Count(), (*original->Rules)[i]->Conditions->Count());
            EXPECT_EQ((*imported->Rules)[i]->Actions->Count(), (*original->Rules)[i]->Actions->Count());
        }
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("templates: %1\nfacts: %2\n")
                                         .arg(original->Templates->Count())
                                         .arg(original->Facts->Count())))
            << r.out.toStdString();
    }
}

TEST(ImportCli, MdlExportReadsBackWithTemplatesSlotsAndRuleTemplates)
{
    QTemporaryDir dir;
    for (const QString& in : exportfix::SampleFiles()) {
        SCOPED_TRACE(in.toStdString());
        const QString mdl = dir.filePath(QStringLiteral("x.mdl")), back = dir.filePath(QStringLiteral("back.ekb"));
        ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("mdl"), in, mdl}).exitCode, 0);
        const CliResult r = runCli({QStringLiteral("import"), QStringLiteral("mdl"), mdl, back});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("\nskipped: 0\n"))) << r.out.toStdString();
        auto original = readBack(in);
        auto imported = readBack(back);
        QStringList names, importedNames;
        for (const auto& t : *original->Templates)
            names << t->Name;
        for (const auto& t : *imported->Templates)
            importedNames << t->Name;
        EXPECT_EQ(importedNames, names);
        // Rule templates of one action come back as they were (by their components' names).
        QStringList shapes, importedShapes;
        auto shape = [](const TGRule& g) {
            QStringList c, a;
            for (const auto& t : *g.Conditions)
                c << t->Name;
            for (const auto& t : *g.Actions)
                a << t->Name;
            return c.join(QLatin1Char('+')) + QStringLiteral(" > ") + a.join(QLatin1Char('+'));
        };
        for (const auto& g : *original->GRules)
            if (g->Actions->Count() == 1 && !g->Conditions->IsEmpty())
                shapes << shape(*g);
        for (const auto& g : *imported->GRules)
            importedShapes << shape(*g);
        for (const QString& s : shapes)
            EXPECT_TRUE(importedShapes.contains(s)) << s.toStdString();
    }
}

TEST(ImportCli, RealRoseModelsReportWhatTheyLeaveOut)
{
    const QString file = QStringLiteral(ORVX_SHARED_DIR "/realdata/mdl/emf_multipleInheritanceA.mdl");
    if (!QFile::exists(file))
        GTEST_SKIP() << "no real Rose files";
    QTemporaryDir dir;
    const CliResult r = runCli({QStringLiteral("import"), QStringLiteral("mdl"), file, dir.filePath(QStringLiteral("m.ekb"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("templates: 5\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nskipped: 6\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("  generalisation of class \"Type\" to \"Logical View::multiA::Package\": "
                                              "templates do not inherit\n")))
        << r.out.toStdString();
}

// The class models of other tools: every real file imports, and what it holds arrives.
TEST(ImportCli, RealStarUmlXmiAndCmapToolsFilesImport)
{
    const struct {
        const char* format;
        const char* folder;
        const char* extension;
    } kinds[] = {{"mdj", "mdj", "*.mdj"}, {"xmi", "xmi", "*.xmi"}, {"cxl", "cxl", "*.cxl"}};
    QTemporaryDir dir;
    int files = 0;
    for (const auto& k : kinds) {
        const QDir real(QStringLiteral(ORVX_SHARED_DIR "/realdata/") + QLatin1String(k.folder));
        for (const QString& name : real.entryList({QLatin1String(k.extension)}, QDir::Files, QDir::Name)) {
            SCOPED_TRACE(name.toStdString());
            ++files;
            const QString out = dir.filePath(name + QStringLiteral(".ekb"));
            const CliResult r = runCli({QStringLiteral("import"), QLatin1String(k.format), real.filePath(name), out});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const auto kb = readBack(out);
            EXPECT_FALSE(kb->Templates->IsEmpty());
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("templates: %1\n").arg(kb->Templates->Count()))) << r.out.toStdString();
        }
    }
    if (files == 0)
        GTEST_SKIP() << "no real model files";
}

// A StarUML export read back by the XMI importer keeps the templates and slots.
TEST(ExchangeCli, XmiExportReadsBackThroughTheImporter)
{
    QTemporaryDir dir;
    const QString sample = exportfix::SampleFiles().value(0);
    ASSERT_FALSE(sample.isEmpty());
    const QString xml = dir.filePath(QStringLiteral("m.xml"));
    const QString back = dir.filePath(QStringLiteral("back.ekb"));
    ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("xmi"), sample, xml}).exitCode, 0);
    const CliResult r = runCli({QStringLiteral("import"), QStringLiteral("xmi"), xml, back});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto original = readBack(sample);
    const auto imported = readBack(back);
    QStringList a, b;
    for (const auto& t : *original->Templates)
        a << QString(t->Name).remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('`')) + QString::number(t->SlotCount());
    for (const auto& t : *imported->Templates)
        b << t->Name + QString::number(t->SlotCount());
    EXPECT_EQ(b, a);
}

TEST(ExchangeCli, FailuresLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString sample = exportfix::SampleFiles().value(0);
    const QString out = dir.filePath(QStringLiteral("out.x"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.mdl"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("(object Petal (object Class \"unclosed");
    }
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"export", "cobol", sample, out}, "unknown export format"},
        {{"export", "owl", dir.filePath("missing.ekb"), out}, ""},
        {{"export", "owl", sample, dir.filePath("no/such/folder/out.owl")}, "Cannot write"},
        {{"export", "dtables", sample, dir.filePath("no/such/folder/out.csv")}, "Cannot write"},
        {{"import", "owl", garbage, out}, "unknown import format"},
        {{"import", "mdl", garbage, out}, "line 1"},
        {{"import", "mdl", dir.filePath("missing.mdl"), out}, "missing.mdl"},
        {{"import", "clips", dir.filePath("missing.clp"), out}, ""},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
    // A failed export leaves an existing file as it was.
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EXPECT_EQ(runCli({"export", "mdl", dir.filePath("missing.ekb"), out}).exitCode, 2);
    EXPECT_EQ(text(out), QStringLiteral("old"));
}

TEST(ExchangeCli, BothCommandsDescribeThemselves)
{
    const CliResult ex = runCli({"export", "--help"});
    EXPECT_EQ(ex.exitCode, 0);
    EXPECT_TRUE(ex.out.startsWith(QStringLiteral("usage: orvx-cli export FORMAT IN.ekb OUT")));
    EXPECT_TRUE(ex.out.contains(QStringLiteral("X-facts-N.csv")));
    const CliResult im = runCli({"import", "--help"});
    EXPECT_EQ(im.exitCode, 0);
    EXPECT_TRUE(im.out.contains(QStringLiteral("`skipped: N`")));
}

} // namespace
