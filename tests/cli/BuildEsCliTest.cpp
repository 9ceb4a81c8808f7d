// orvx-cli build-es: the folder's path on success, exit 2 with a message on every failure.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef ORVX_CLI_PICTURES
#include <QImage>
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCar = QStringLiteral(ORVX_PROGRAM_DIR "/Data/car_diagnosis_en.ekb");

// An expert system holds the workbench: without it (a build without windows) none is complete.
bool workbenchBuilt()
{
    return QFileInfo(QStringLiteral(ORVX_PROGRAM_DIR "/ORVX")).isExecutable();
}

TEST(CliBuildEs, PrintsTheFolderItMade)
{
    if (!workbenchBuilt())
        GTEST_SKIP() << "ORVX is not built";
    QTemporaryDir into;
    const CliResult r = runCli({"build-es", kCar, "P001", "--into", into.path(), "--name", "Car (demo)"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString folder = r.out.trimmed();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(into.path()).absolutePath());
    EXPECT_TRUE(QDir(folder).dirName().endsWith("_Car__demo_")) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QDir(folder).dirName() + ".ekb")).isFile());
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("ORVX")).isExecutable());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(CliBuildEs, Failures)
{
    QTemporaryDir into;
    const struct {
        const char* what;
        QStringList args;
        const char* message;
    } cases[] = {
        {"no such task", {"build-es", kCar, "P999", "--into", into.path()}, "has no task P999"},
        {"no such folder", {"build-es", kCar, "P001", "--into", into.filePath("missing")}, "no such folder"},
        {"a folder that cannot be written", {"build-es", kCar, "P001", "--into", "/proc"}, "cannot make the folder"},
        {"unknown platform", {"build-es", kCar, "P001", "--platform", "exe"}, "--platform takes ekb or clp"},
        {"no task", {"build-es", kCar}, "expected a project file and a task identifier"},
        {"unreadable base", {"build-es", into.filePath("none.ekb"), "P001", "--into", into.path()}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(into.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

#ifdef ORVX_CLI_PICTURES
// A logo is shipped when it is a picture, never when it is some other file.
TEST(CliBuildEs, LogoOnlyWhenItIsAPicture)
{
    if (!workbenchBuilt())
        GTEST_SKIP() << "ORVX is not built";
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("logo.png")));
    {
        QFile f(dir.filePath("key.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN PRIVATE KEY-----\n");
    }
    QFile sample(kCar);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray xml = sample.readAll();
    for (const char* logo : {"logo.png", "key.png"}) {
        SCOPED_TRACE(logo);
        const QString base = dir.filePath(QStringLiteral("car-%1.ekb").arg(logo));
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(xml).replace("<Logo_file/>", "<Logo_file>" + dir.filePath(logo).toUtf8() + "</Logo_file>"));
        f.close();
        QTemporaryDir into;
        const CliResult r = runCli({"build-es", base, "P001", "--into", into.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const bool shipped = QFileInfo::exists(QDir(r.out.trimmed()).filePath("logo"));
        EXPECT_EQ(shipped, qstrcmp(logo, "logo.png") == 0);
        EXPECT_EQ(r.err.contains("not a readable picture"), !shipped) << r.err.toStdString();
    }
}

#endif

} // namespace
