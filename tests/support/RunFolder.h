#pragma once
// A program folder of its own for tests that run bases: the built run-time libraries and
// orvx-engine are linked in, and the run's files (Data/rrp.tmp and the traces) stay inside it, so tests
// running side by side never share them.
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RunFolder {
public:
    RunFolder()
    {
        EXPECT_TRUE(dir_.isValid());
        const QDir built(QStringLiteral(ORVX_PROGRAM_DIR));
        for (const char* sub : {"Dll", "lib", "orvx-engine"})
            EXPECT_TRUE(QFile::link(built.filePath(QLatin1String(sub)), dir_.filePath(QLatin1String(sub))));
        EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Data")));
        ProgramFolder::SetDir(dir_.path());
    }
    ~RunFolder() { ProgramFolder::SetDir(QString()); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    QString Path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }

    // Puts a shell script in the engine's place: an engine that crashes, hangs or lies.
    void FakeEngine(const QByteArray& script) const
    {
        const QString engine = Path(QStringLiteral("orvx-engine"));
        QFile::remove(engine);
        QFile f(engine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QTemporaryDir dir_;
};
