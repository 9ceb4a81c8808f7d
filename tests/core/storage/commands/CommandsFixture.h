#pragma once
// A program folder of its own, the open-base list, the operations log and the project
// commands, with a user who answers from a script; English texts.
#include "../FileFixture.h"
#include "ModelBuilders.h"
#include "../StorageTestSupport.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/CommandUi.h"
#include "storage/commands/ProjectCommands.h"
#include "util/ProgramFolder.h"

#include <QStringList>
#include <deque>

class TScriptedUi : public TCommandUi {
public:
    std::deque<bool> answers;   // Yes/No, in order; "No" once they run out
    std::deque<QString> files;  // chosen files, in order; cancel once they run out
    QStringList questions;
    QStringList fileTitles;
    QStringList captions;
    int startDialogs = 0;
    std::vector<const TObject*> selected;

    // Told messages reach the test's message log like the core's own.
    void Tell(TMessageKind kind, const QString& text) override { Messages::Show(kind, text); }
    bool AskYesNo(const QString& text) override
    {
        questions.append(text);
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString ChooseFileToOpen(const QString& title, const QString&, const QString&) override { return next(title); }
    QString ChooseFileToSave(const QString& title, const QString&, const QString&) override { return next(title); }
    void ShowStartDialog() override { ++startDialogs; }
    void SetCaption(const QString& caption) override { captions.append(caption); }
    void Select(const TObject& element) override { selected.push_back(&element); }

private:
    QString next(const QString& title)
    {
        fileTitles.append(title);
        if (files.empty())
            return QString();
        const QString f = files.front();
        files.pop_front();
        return f;
    }
};

class CommandsFixture : public FileFixture {
protected:
    CommandsFixture()
    {
        previousLookup_ = Translation::SetLookup({});
        ProgramFolder::SetDir(path("program"));
        QDir().mkpath(path("program/Config"));
        QDir().mkpath(path("program/Data"));
        settings = std::make_unique<TAppSettings>();
        commands = std::make_unique<TProjectCommands>(*settings, bases, log, ui);
    }
    ~CommandsFixture() override
    {
        Translation::SetLookup(previousLookup_);
        ProgramFolder::SetDir(QString());
    }

    // A project file of a base with that ID and name, one template in it.
    QString baseFile(const QString& rel, const QString& id, const QString& name)
    {
        auto kb = fixture::base(name);
        kb->ID = id;
        kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("t")));
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        EXPECT_EQ(ProjectFile::WriteQuiet(*kb, p), 0);
        return p;
    }

    QStringList recent() const { return settings->RecentFiles.Entries(); }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto& m : messages.shown)
            out.append(m.second);
        return out;
    }

    storagetest::MessageLog messages;
    std::unique_ptr<TAppSettings> settings;
    TOpenBases bases;
    TOperationsLog log{bases};
    TScriptedUi ui;
    std::unique_ptr<TProjectCommands> commands;

private:
    Translation::Lookup previousLookup_;
};
