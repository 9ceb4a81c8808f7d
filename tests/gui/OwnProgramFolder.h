#pragma once
// Windows tested on a program folder of their own (settings written there stay there), with
// the texts as their keys, i.e. in English.
#include "GuiApp.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OwnProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        previous = Translation::SetLookup({});
        ProgramFolder::SetDir(dir.path());
        QDir(dir.path()).mkpath("Config");
    }
    void TearDown() override
    {
        Translation::SetLookup(previous);
        ProgramFolder::SetDir(QString());
    }
    // The built language and inference libraries and the engine, for windows that generate
    // code or run.
    void linkLibraries()
    {
        QFile::link(QStringLiteral(ORVX_PROGRAM_DIR "/Dll"), dir.filePath("Dll"));
        QFile::link(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-engine"), dir.filePath("orvx-engine"));
    }

    QTemporaryDir dir;
    Translation::Lookup previous;
};
