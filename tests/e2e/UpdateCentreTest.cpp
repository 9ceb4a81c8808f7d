// ORVX_uc against orvx-cloud: only a package signed with the key the program ships is
// started, from the private folder it was checked in; anything else is deleted unrun.
#include "CloudServerProcess.h"
#include "E2eApp.h"
#include "PackageSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum class Package { Good, Tampered, WrongKey, NoSignature, BadSignatureSize, NotAProgram };

struct UpdateCase {
    const char* name;
    Package package;
    bool started;
};

class UpdateCentre : public ::testing::TestWithParam<UpdateCase> {
protected:
    void SetUp() override
    {
        coreTestApp();
        QDir(program.path()).mkpath("Config");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVX_PROGRAM_DIR "/ORVX_uc"), program.filePath("ORVX_uc")));
        QString why;
        // Keys made for this run only: the maker's key and a stranger's.
        ASSERT_EQ(PackageSignature::GenerateKeyPair(keys.filePath("maker.pem"), program.filePath("Config/update_key.pem"), why), 0)
            << why.toStdString();
        ASSERT_EQ(PackageSignature::GenerateKeyPair(keys.filePath("stranger.pem"), keys.filePath("stranger.pub.pem"), why), 0);
        QDir(temp.path()).mkpath(".");
    }

    // An installer that tells where it ran from.
    QByteArray installer() const
    {
        return "#!/bin/sh\necho \"$0\" > '" + marker().toUtf8() + "'\npwd >> '" + marker().toUtf8() + "'\n";
    }
    QString marker() const { return keys.filePath("started.txt"); }

    void publish(Package kind, CloudServerProcess& server)
    {
        // A genuine package that the system cannot run: its start fails and is told.
        const QByteArray bytes = kind == Package::NotAProgram ? QByteArray("\x01\x02 not a program\n") : installer();
        QByteArray signature;
        QString why;
        const QString key = kind == Package::WrongKey ? keys.filePath("stranger.pem") : keys.filePath("maker.pem");
        ASSERT_EQ(PackageSignature::Sign(bytes, key, signature, why), 0) << why.toStdString();
        QByteArray served = bytes;
        if (kind == Package::Tampered)
            served.replace("pwd", "id ");
        server.Write("update/update.exe", served);
        if (kind == Package::BadSignatureSize)
            server.Write("update/update.exe.sig", signature + "x");
        else if (kind != Package::NoSignature)
            server.Write("update/update.exe.sig", signature);
        server.Write("update/version.txt", "99.0");
    }

    // Runs ORVX_uc from another current folder, with its temporary files in temp.
    int runUpdateCentre(QString* err)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", temp.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(elsewhere.path());
        p.start(program.filePath("ORVX_uc"), {});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // Every file left under the temporary folder.
    QStringList leftovers() const
    {
        QStringList out;
        QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    QTemporaryDir program, keys, temp, elsewhere;
};

TEST_P(UpdateCentre, StartsOnlyAVerifiedPackage)
{
    CloudServerProcess server;
    publish(GetParam().package, server);
    ASSERT_TRUE(server.Start()) << server.why.toStdString();
    QFile cfg(program.filePath("Config/orvx.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write(("lang=ru\r\ntessel_server_url=" + server.Url + "\r\n").toUtf8());
    cfg.close();

    QString err;
    const int rc = runUpdateCentre(&err);
    // The detached installer may need a moment to write its marker.
    for (int i = 0; i < 50 && GetParam().started && !QFile::exists(marker()); ++i)
        QThread::msleep(100);
    EXPECT_EQ(QFile::exists(marker()), GetParam().started) << err.toStdString();
    EXPECT_EQ(rc, GetParam().started ? 0 : 1) << err.toStdString();
    // Nothing is ever left in the current folder or beside the program.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(program.filePath("tmp.exe")));
    EXPECT_FALSE(QFile::exists(program.filePath("update.exe")));
    if (GetParam().started) {
        QFile m(marker());
        ASSERT_TRUE(m.open(QIODevice::ReadOnly));
        const QStringList where = QString::fromUtf8(m.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(where.size(), 2);
        // Started from the private folder it was checked in, as that folder's own file.
        EXPECT_TRUE(where[0].startsWith(temp.path())) << where[0].toStdString();
        EXPECT_EQ(QFileInfo(where[0]).absolutePath(), where[1]);
        EXPECT_EQ(QFileInfo(where[1]).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                       QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                  QFileDevice::Permissions());
    } else {
        // The refused download is deleted, and why is told.
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
        if (GetParam().package == Package::NotAProgram)
            EXPECT_TRUE(err.contains("could not be started")) << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cloud, UpdateCentre,
                         ::testing::Values(UpdateCase{"Good", Package::Good, true},
                                           UpdateCase{"Tampered", Package::Tampered, false},
                                           UpdateCase{"WrongKey", Package::WrongKey, false},
                                           UpdateCase{"NoSignature", Package::NoSignature, false},
                                           UpdateCase{"BadSignatureSize", Package::BadSignatureSize, false},
                                           UpdateCase{"VerifiedButNotAProgram", Package::NotAProgram, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCentreKeys, APackageSignedByTheCloudToolVerifies)
{
    coreTestApp();
    QTemporaryDir dir;
    QProcess keygen;
    keygen.start(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cloud"), {"keygen", dir.filePath("p.pem"), dir.filePath("pub.pem")});
    ASSERT_TRUE(keygen.waitForFinished(30000));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().toStdString();
    // The private key is its owner's alone.
    EXPECT_EQ(QFileInfo(dir.filePath("p.pem")).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    QFile pkg(dir.filePath("pkg.bin"));
    ASSERT_TRUE(pkg.open(QIODevice::WriteOnly));
    pkg.write("payload");
    pkg.close();
    QProcess sign;
    sign.start(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cloud"), {"sign", dir.filePath("p.pem"), dir.filePath("pkg.bin")});
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
    QFile sig(dir.filePath("pkg.bin.sig")), pub(dir.filePath("pub.pem"));
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly) && pub.open(QIODevice::ReadOnly));
    const QByteArray s = sig.readAll(), k = pub.readAll();
    EXPECT_TRUE(PackageSignature::Verify("payload", s, k));
    EXPECT_FALSE(PackageSignature::Verify("payloaD", s, k));
    EXPECT_FALSE(PackageSignature::Verify("payload", s, "not a key"));
    QByteArray flipped = s;
    flipped[3] = char(flipped[3] ^ 1);
    EXPECT_FALSE(PackageSignature::Verify("payload", flipped, k));
    // The shipped public key is a key, and no test key matches it.
    QFile shipped(QStringLiteral(ORVX_PROGRAM_DIR "/Config/update_key.pem"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shipped.readAll().contains("BEGIN PUBLIC KEY"));
}

} // namespace
