// orvx-cli report on the bundled samples, judged from outside: every part is well-formed
// XML, and LibreOffice reads the document with every template, fact and rule in it.
#include "CliTestSupport.h"
#include "DocxText.h"
#include "ExportFixtures.h"
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReportCli, SampleReportsAreWellFormedAndLibreOfficeReadsEveryElement)
{
    const QStringList samples = exportfix::SampleFiles();
    ASSERT_FALSE(samples.isEmpty());
    QTemporaryDir dir;
    QStringList reports;
    for (const QString& in : samples) {
        const QString out = dir.filePath(QFileInfo(in).completeBaseName() + ".docx");
        const CliResult r = runCli({"report", in, out});
        ASSERT_EQ(r.exitCode, 0) << in.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(docx::IllFormedParts(out), QStringList()) << in.toStdString();
        reports << out;
    }
    // One LibreOffice start converts them all; its profile stays in the test's folder.
    const exportfix::ToolRun soffice = exportfix::RunTool(
        "soffice", QStringList{"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"),
                               "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.filePath("text")} + reports);
    if (!soffice.available)
        GTEST_SKIP() << "soffice is not installed (scripts/install-deps.sh brings it)";
    ASSERT_EQ(soffice.exitCode, 0) << soffice.output.toStdString();
    for (const QString& in : samples) {
        SCOPED_TRACE(in.toStdString());
        QFile f(dir.filePath("text/" + QFileInfo(in).completeBaseName() + ".txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << soffice.output.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        auto kb = fixture::base();
        ASSERT_EQ(ProjectFile::ReadQuiet(in, *kb), 0);
        // Templates and rules by name; facts by identifier, which their table rows show.
        for (const auto& t : *kb->Templates)
            EXPECT_TRUE(text.contains("Name: " + t->Name)) << t->Name.toStdString();
        for (const auto& f : *kb->Facts)
            EXPECT_TRUE(text.contains(f->ID)) << f->ID.toStdString();
        for (const auto& r : *kb->Rules) {
            EXPECT_TRUE(text.contains("Name: " + r->Name)) << r->Name.toStdString();
            for (const auto& c : *r->Conditions)
                EXPECT_TRUE(text.contains("Name: " + c->Fact->Name)) << c->Fact->Name.toStdString();
        }
        EXPECT_TRUE(text.contains("Knowledge base: ")) << text.left(400).toStdString();
    }
}

} // namespace
