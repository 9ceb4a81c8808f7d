// orvx-cli finds its languages and formats in the program's format table: a format added to
// the table is listed by `formats` and used by `code`. The commands run in process here so
// the test can change the table they see.
#include "Cli.h"
#include "CliTestSupport.h"
#include "FormatScope.h"
#include "plugins/PluginHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEngine = QStringLiteral(ORVX_SOURCE_DIR "/tests/cli/fixtures/engine.ekb");

struct InProcess {
    QString out, err;
    QTextStream outStream{&out};
    QTextStream errStream{&err};
    Cli::Context ctx{outStream, errStream, QStringLiteral("en"), {}};

    int run(int (*command)(const QStringList&, Cli::Context&), const QStringList& args)
    {
        const int rc = command(args, ctx);
        outStream.flush();
        errStream.flush();
        return rc;
    }
};

TEST(FormatTable, TheBuiltInLanguagesAreListed)
{
    InProcess cli;
    ASSERT_EQ(cli.run(&RunFormats, {}), Cli::Ok);
    const QStringList lines = cli.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& l : lines)
        keys << l.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(keys.mid(0, 3), (QStringList{"clips", "drools", "fuzzyclips"}));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\t.clp\texport, import\tDll/cs"))) << lines.first().toStdString();
}

TEST(FormatTable, ARegisteredFormatIsListedAndUsedByCode)
{
    int calls = 0;
    FormatScope fake(FakeProgramFormat(QStringLiteral("fakelang"), QStringLiteral("(fake program)\n"), &calls));
    InProcess list;
    ASSERT_EQ(list.run(&RunFormats, {}), Cli::Ok);
    EXPECT_TRUE(list.out.contains(QStringLiteral("fakelang\tFake fakelang\t.fake\texport\n"))) << list.out.toStdString();

    InProcess code;
    ASSERT_EQ(code.run(&RunCode, {QStringLiteral("fakelang"), kEngine}), Cli::Ok) << code.err.toStdString();
    EXPECT_EQ(code.out, QStringLiteral("(fake program)\n"));
    EXPECT_EQ(calls, 1);

    InProcess write;
    QTemporaryDir dir;
    EXPECT_EQ(write.run(&RunCode, {QStringLiteral("fakelang"), kEngine, dir.filePath(QStringLiteral("x.fake"))}),
              Cli::Failure)
        << "a format without a writer is refused, not reported as written";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.fake"))));
}

TEST(FormatTable, AFormatRemovedFromTheTableIsNoLongerALanguage)
{
    {
        FormatScope fake(FakeProgramFormat(QStringLiteral("gone"), QStringLiteral("x")));
    }
    InProcess code;
    EXPECT_EQ(code.run(&RunCode, {QStringLiteral("gone"), kEngine}), Cli::Failure);
    EXPECT_TRUE(code.err.contains(QStringLiteral("unknown language 'gone'")));
}

TEST(FormatTable, TheProgramListsTheSameTable)
{
    const CliResult r = runCli({QStringLiteral("formats")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The program adds the formats of the plug-ins in its Dll folder at start.
    Plugins::RegisterPluginFormats(QStringLiteral(ORVX_PROGRAM_DIR "/Dll"));
    InProcess cli;
    cli.run(&RunFormats, {});
    EXPECT_EQ(r.out, cli.out);
}

} // namespace
