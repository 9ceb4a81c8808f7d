#pragma once
// A program folder of its own for tests that run bases: the built run-time libraries are
// linked in, and the run's files (Data/rrp.tmp and the traces) stay inside it, so tests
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
        for (const char* sub : {"Dll", "lib"})
            EXPECT_TRUE(QFile::link(built.filePath(QLatin1String(sub)), dir_.filePath(QLatin1String(sub))));
        EXPECT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Data")));
        ProgramFolder::SetDir(dir_.path());
    }
    ~RunFolder() { ProgramFolder::SetDir(QString()); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    QString Path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }

private:
    QTemporaryDir dir_;
};
