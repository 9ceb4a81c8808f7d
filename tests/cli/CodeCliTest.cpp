#include "ClipsShell.h"
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList samples()
{
    const QDir data(QStringLiteral(ORVX_PROGRAM_DIR "/Data"));
    QStringList out;
    for (const QString& f : data.entryList({QStringLiteral("*.ekb")}, QDir::Files, QDir::Name))
        out << data.filePath(f);
    return out;
}

TEST(CliCode, TheSamplesGiveClipsTextThatTheClipsShellLoadsWithoutError)
{
    const QStringList files = samples();
    ASSERT_GE(files.size(), 4);
    static const QRegularExpression marker(QStringLiteral("\\[[A-Z]+[0-9]+\\]|ERROR:"));
    for (const QString& ekb : files) {
        for (const QString& form : {QString(), QStringLiteral("--ordered")}) {
            QStringList args{QStringLiteral("code"), QStringLiteral("clips"), ekb};
            if (!form.isEmpty())
                args << form;
            const CliResult r = runCli(args);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("(deftemplate"))) << ekb.toStdString();
            const ClipsShellRun shell = runClipsShell(r.out);
            if (!shell.available)
                GTEST_SKIP() << "the clips shell is not installed";
            EXPECT_FALSE(marker.match(shell.output).hasMatch()) << ekb.toStdString() << "\n" << shell.output.toStdString();
        }
    }
}

TEST(CliCode, WritesDroolsAndFuzzyClipsToAFileWithCrLf)
{
    const QStringList files = samples();
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir dir;
    for (const char* lang : {"drools", "fuzzyclips"}) {
        const QString out = dir.filePath(QString::fromLatin1(lang) + QStringLiteral(".txt"));
        const CliResult r = runCli({QStringLiteral("code"), QString::fromLatin1(lang), files.first(), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains(lang[0] == 'd' ? "\r\ndeclare " : "\r\n(deftemplate ")) << lang;
        EXPECT_FALSE(text.contains("\n\n")) << "every line ends with CR LF";
    }
}

TEST(CliCode, BadArgumentsAndUnreadableFilesFail)
{
    EXPECT_EQ(runCli({QStringLiteral("code"), QStringLiteral("cobol"), QStringLiteral("x.ekb")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("code"), QStringLiteral("clips")}).exitCode, 2);
    const CliResult missing = runCli({QStringLiteral("code"), QStringLiteral("clips"), QStringLiteral("/nonexistent/x.ekb")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_FALSE(missing.err.isEmpty());
}

} // namespace
