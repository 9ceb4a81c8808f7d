#pragma once
// The car sample and a case base read from the bundled files, English texts, a program
// folder of the test's own for the runs, and the message boxes answered and recorded.
#include "../GuiApp.h"
#include "LanguageScope.h"
#include "RunFolder.h"
#include "model/KnowledgeBase.h"
#include "gui/shell/MessageBox.h"
#include "storage/ProjectFile.h"
#include "util/Messages.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class RunPageFixture : public ::testing::Test {
protected:
    QApplication& application = app(); // before any widget
    LanguageScope english;
    RunFolder folder;
    std::shared_ptr<TKnowledgeBase> car = read("car_diagnosis_en.ekb");
    std::shared_ptr<TKnowledgeBase> patients = read("patients_en.ekb");
    QStringList boxes;    // every message box text, in order
    QStringList messages; // what the core reported

    void SetUp() override
    {
        previousBoxes_ = SetMessageBoxAnswerer([this](int, int, const QString& text) {
            boxes << text;
            return 0;
        });
        previousHandler_ = Messages::SetHandler([this](TMessageKind, const QString& t) { messages << t; });
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(std::move(previousBoxes_));
        Messages::SetHandler(std::move(previousHandler_));
    }

    static std::shared_ptr<TKnowledgeBase> read(const char* file)
    {
        auto kb = New<TKnowledgeBase>();
        EXPECT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/") + file, *kb), 0) << file;
        return kb;
    }

    // Every label text under w, joined by newlines.
    static QString textsIn(const QWidget* w)
    {
        QStringList out;
        for (const QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        return out.join('\n');
    }

private:
    TMessageBoxAnswerer previousBoxes_;
    Messages::Handler previousHandler_;
};
