/*
 * Checks the built program folder in three ways: that its expected entries exist, that a copy of
 * the whole tree still translates, runs a base and draws its window, and that the main program
 * started with no display ends on its own. Each test starts its tools as separate processes with
 * QProcess and judges them only by exit code, output and the files they leave.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Copies a folder tree, keeping symbolic links as links.
bool copyTree(const QString& from, const QString& to)
{
    QProcess cp;
    cp.start("cp", {"-a", from, to});
    // False on a timeout after 60 s or on a non-zero exit.
    return cp.waitForFinished(60000) && cp.exitCode() == 0;
}

TEST(ProgramFolder, HoldsItsParts)
{
    const QDir dir(QStringLiteral(ORVX_PROGRAM_DIR));
    // Checks existence only, so any of these may be a file or a folder.
    for (const char* part : {"ORVX", "orvx-cli", "orvx-engine", "lib", "Dll", "Config", "Lang/en", "Lang/ru", "Data", "Dic", "Models", "Reports", "Expert systems"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(part))) << part;
}

TEST(ProgramFolder, WorksAfterBeingCopiedElsewhere)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The blank in the name checks that paths with spaces work.
    const QString copy = tmp.filePath("moved program");
    ASSERT_TRUE(copyTree(QStringLiteral(ORVX_PROGRAM_DIR), copy));

    QProcess cli;
    cli.start(copy + "/orvx-cli", {"translit", "fl", QString::fromUtf8("Ёж")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), "Ezh\n");

    // A test run goes through the copied folder's own orvx-engine and inference library.
    QProcess run;
    // The copy's orvx-cli must run the base through the copy's own engine; any "fired: " line
    // shows that rules ran.
    run.start(copy + "/orvx-cli", {"run", copy + "/Data/car_diagnosis_en.ekb"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().contains("fired: "));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    const QString shot = tmp.filePath("shot.png");
    // The offscreen platform lets the window be drawn and saved with no display.
    app.start(copy + "/ORVX", {"--screenshot", shot});
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
}

TEST(ProgramFolder, StartsWithoutADisplayAndEnds)
{
    QTemporaryDir tmp;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the program must print its message and exit 0 within 60
    // s. TMPDIR sends its temporary files into tmp.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("TMPDIR", tmp.path());
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ORVX_APP), {});
    ASSERT_TRUE(app.waitForFinished(60000)) << "must not hang without a display";
    EXPECT_EQ(app.exitCode(), 0);
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    EXPECT_TRUE(out.contains("No display found")) << out.toStdString();
}

} // namespace
