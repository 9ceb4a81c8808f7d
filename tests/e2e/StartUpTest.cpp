// ORVX started on a copied program folder: the files named on its command line are opened,
// and orvx.cfg is rewritten with exactly the language and the mode when it ends.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StartUp, OpensTheNamedFilesAndRewritesTheSettingsAtExit)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath("program");
    QProcess cp;
    cp.start("cp", {"-a", QStringLiteral(ORVX_PROGRAM_DIR), folder});
    ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0);
    {
        QFile cfg(folder + "/Config/orvx.cfg");
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("LANG=ru\r\ntessel_server_url=cloud.example.org\r\n");
    }
    const QString samples = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/");

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(folder + "/ORVX", {samples + "car_diagnosis_ru.ekb", samples + "patients_en.ekb", "--screenshot",
                                 tmp.filePath("shot.png")});
    ASSERT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    EXPECT_EQ(out.count("Open knowledge base: "), 2) << out.toStdString();
    EXPECT_TRUE(out.contains("car_diagnosis_ru.ekb)")) << out.toStdString();
    // The window came up with both bases in its tree, in Russian, with their groups counted.
    EXPECT_TRUE(out.contains(QString::fromUtf8("Project tree: Базы знаний (проекты) [2]"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("    Правила [15]"))) << out.toStdString();

    QFile cfg(folder + "/Config/orvx.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_EQ(cfg.readAll(), QByteArray("lang=ru\r\nmode=\r\ntessel_server_url=cloud.example.org\r\n"));
}

} // namespace
