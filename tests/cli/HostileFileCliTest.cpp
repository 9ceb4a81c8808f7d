// What orvx-cli prints of a hostile project file: names with line breaks cannot add or
// rewrite lines, and bytes that could not be decoded are told, and not saved silently.
#include "CliTestSupport.h"
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class HostileFileCli : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// Names made to look like more output: the lines a reader of the output relies on, a
// terminal escape, and a backslash that would make "\\n" ambiguous.
TEST_F(HostileFileCli, InfoShowsEveryNameOnItsOwnLine)
{
    const QString path = write(QStringLiteral("forged.ekb"),
                               "<Structure><KnowledgeBase><ID>1</ID><Name>Plain&#10;kind: 0&#13;&#10;templates: 999&#27;[2K\\</Name>"
                               "<ShortName>short&#10;rules: 7</ShortName><Kind>0</Kind></KnowledgeBase></Structure>");
    const CliResult r = runCli({"info", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("name: Plain\\nkind: 0\\r\\ntemplates: 999\\x1b[2K\\\\"));
    EXPECT_EQ(lines[1], QStringLiteral("shortname: short\\nrules: 7"));
    EXPECT_EQ(lines[2], QStringLiteral("kind: 0"));
    EXPECT_EQ(lines[3], QStringLiteral("templates: 0"));
    EXPECT_FALSE(r.out.contains(QLatin1Char('\r')));
}

TEST_F(HostileFileCli, CheckShowsEveryMessageOnItsOwnLine)
{
    auto kb = fixture::base();
    // A fact of a missing template whose name is made to look like a second message.
    kb->Facts->Add(fixture::fact(QStringLiteral("F001"), QStringLiteral("ghost\n2. [T999]: forged")));
    const QString path = dir_.filePath(QStringLiteral("forged.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, path), 0);
    const CliResult r = runCli({"check", path});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // Every line is one numbered message; the forged number is inside the first one.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("%1. [").arg(i + 1))) << lines[i].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1. [F001]: ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ghost\\n2. [T999]: forged"))) << lines[0].toStdString();
}

TEST_F(HostileFileCli, TheReadersDetailCannotForgeLinesEither)
{
    const QString path = write(QStringLiteral("charset.ekb"), "<?xml version=\"1.0\" encoding=\"x\ny: forged\"?><Structure/>");
    const CliResult r = runCli({"info", path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("x\\ny: forged"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("\ny: forged")));
}

// A UTF-8 base with one stray byte in its name.
QByteArray strayByteBase()
{
    QByteArray name = QString::fromUtf8("Сад и огород").toUtf8();
    name.insert(2, '\xFF');
    return "<Structure><KnowledgeBase><ID>1</ID><Name>" + name + "</Name><Kind>0</Kind></KnowledgeBase></Structure>";
}

TEST_F(HostileFileCli, ReplacedCharactersAreToldOnStderrWithTheUsualExitCodes)
{
    const QString path = write(QStringLiteral("stray.ekb"), strayByteBase());
    const QString warning = ProjectFile::ReplacementWarningText(1);
    const CliResult info = runCli({"info", path});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.startsWith(QString::fromUtf8("name: С\uFFFDад и огород\n"))) << info.out.toStdString();
    EXPECT_TRUE(info.err.contains(warning)) << info.err.toStdString();
    const CliResult check = runCli({"check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.err.contains(warning)) << check.err.toStdString();
}

TEST_F(HostileFileCli, SaveRefusesToMakeTheLossPermanentUnlessForced)
{
    const QString path = write(QStringLiteral("stray.ekb"), strayByteBase());
    const QString out = dir_.filePath(QStringLiteral("out.ekb"));
    const CliResult refused = runCli({"save", path, out});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(ProjectFile::ReplacementWarningText(1))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    const CliResult forced = runCli({"save", path, out, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains(ProjectFile::ReplacementWarningText(1)));
    EXPECT_TRUE(read(out).contains(QString::fromUtf8("С\uFFFDад").toUtf8()));

    // A clean file saves as before, silently.
    const CliResult clean = runCli({"save", out, dir_.filePath(QStringLiteral("again.ekb"))});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
}

} // namespace
