/*
 * Implements the main window's project commands over the open-base list, the operations log and
 * the dialogs of TCommandUi. Opening reads a file into a new base, offers the path to the recent
 * files, then adds the base inside a logged edit. The count of characters the reader replaced is
 * kept by base ID in replaced_ until a successful write clears it, and saves of project files ask
 * about that count first. Closing goes through CloseBase and CloseAll. Start-up through LoadParams
 * opens command-line files, the expert-system base or program beside the program, or the start
 * dialog.
 */
#include "storage/commands/ProjectCommands.h"

#include "exchange/Formats.h"
#include "exchange/es/ExpertSystem.h"
#include "model/Task.h"
#include "reasoning/RuleRun.h"
#include "storage/AppSettings.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/TextFile.h"
#include "storage/commands/CommandUi.h"
#include "util/Application.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
// Used both to complete save paths and to recognise project files with contains(), so a path
// holding ".ekb" anywhere counts as one.
const QString kEkb = QStringLiteral(".ekb");
} // namespace

TProjectCommands::TProjectCommands(TAppSettings& settings, TOpenBases& bases, TOperationsLog& log, TCommandUi& ui)
    : settings_(settings)
    , bases_(bases)
    , log_(log)
    , ui_(ui)
    , scratch_(New<TKnowledgeBase>())
{
    // For example "Knowledge base " followed by the new base's ID; only Load reads into this base.
    scratch_->Name = LS(QStringLiteral("Knowledge base")) + QLatin1Char(' ') + scratch_->ID;
    scratch_->Kind = 0;
}

TProjectCommands::~TProjectCommands() = default;

QString TProjectCommands::DialogTitle(const QString& command)
{
    return Application::Title() + QStringLiteral(": ") + command;
}

QString TProjectCommands::ProjectFilter()
{
    return QStringLiteral("EKB files |*.ekb|") + LS(QStringLiteral("All")) + QStringLiteral("|*.*");
}

QString TProjectCommands::DataFolder()
{
    return ProgramFolder::Path(QStringLiteral("Data"));
}

// An empty path, as from a cancelled dialog, never reaches the recent list or the signal.
void TProjectCommands::addToRecent(const QString& path)
{
    if (path.isEmpty())
        return;
    settings_.RecentFiles.AddToRecentFiles(path);
    Q_EMIT RecentFilesChanged();
}

int TProjectCommands::Open()
{
    const QString path = ui_.ChooseFileToOpen(DialogTitle(LS(QStringLiteral("Open"))), ProjectFilter(), DataFolder());
    if (path.isEmpty())
        return NotAdded;
    return OpenFile(path, TRecent::Join);
}

int TProjectCommands::OpenRecent(const QString& caption)
{
    QString path = caption;
    path.remove(QLatin1Char('&'));
    return OpenFile(path, TRecent::Join);
}

// ReadFailed when the reader failed (it has told the user why), else Added or NotAdded from
// addOpened. The ID is taken here because kb is moved inside the lambda. The replacement count is
// remembered only for a base actually added, so reopening an open file leaves the open base's
// count alone.
int TProjectCommands::OpenFile(const QString& path, TRecent recent)
{
    auto kb = New<TKnowledgeBase>();
    kb->FileName = path;
    int replaced = 0;
    if (read(path, *kb, &replaced) != 0)
        return ReadFailed;
    // Only a file that could be read is worth offering again; one that is already open
    // still joins the list, before the check below.
    if (recent != TRecent::Never)
        addToRecent(path);
    const QString id = kb->ID;
    int added = NotAdded;
    // The lambda's result tells the runner whether the logged Open took place.
    TEditRunner(log_).Run(LS(QStringLiteral("Open: knowledge base")), TOperationsLog::Open, [&] {
        added = addOpened(std::move(kb));
        return added == Added;
    });
    if (added == Added)
        remember(id, replaced);
    return added;
}

// A matching ID refuses outright, while a matching name only asks, so two bases of one name but
// different IDs can be open together.
int TProjectCommands::addOpened(std::shared_ptr<TKnowledgeBase> kb)
{
    if (bases_.IndexOfKBbyID(kb->ID) >= 0) {
        ui_.Tell(TMessageKind::Information, LS(QStringLiteral("The knowledge base is already open")));
        return NotAdded;
    }
    if (bases_.IndexOfKBbyName(kb->Name) >= 0 &&
        !ui_.AskYesNo(LS(QStringLiteral("The Knowledge base with the same name is already open. Still open?"))))
        return NotAdded;
    bases_.Add(std::move(kb));
    return Added;
}

// Returns -2 when cancelled, -1 when reading failed, else 0. Every Load reads into the same
// scratch base. The replacement count is not remembered, and nothing joins the recent files.
int TProjectCommands::Load()
{
    const QString path = ui_.ChooseFileToOpen(DialogTitle(LS(QStringLiteral("Open"))), ProjectFilter(), DataFolder());
    if (path.isEmpty())
        return -2;
    int replaced = 0;
    if (read(path, *scratch_, &replaced) != 0)
        return -1;
    if (ChooseLoaded) {
        ChooseLoaded(path);
        return 0;
    }
    // Without a chooser the user is told what was read and that nothing was added.
    ui_.Tell(TMessageKind::Information, LoadReport(*scratch_));
    return 0;
}

QString TProjectCommands::LoadReport(const TKnowledgeBase& loaded)
{
    return LS(QStringLiteral("The file was read, but nothing was added to the open knowledge bases")) +
           QStringLiteral(": ") + loaded.Name + QLatin1Char('\n') + LS(QStringLiteral("Templates")) +
           QStringLiteral(": ") + QString::number(loaded.Templates->Count()) + QStringLiteral(", ") +
           LS(QStringLiteral("Facts")) + QStringLiteral(": ") + QString::number(loaded.Facts->Count()) +
           QStringLiteral(", ") + LS(QStringLiteral("Rules")) + QStringLiteral(": ") +
           QString::number(loaded.Rules->Count()) + QLatin1Char('\n') +
           LS(QStringLiteral("Copying chosen elements of a loaded file into an open knowledge base is not "
                             "available yet. To work with the file, open it."));
}

// Null means no node is selected. After this question SaveBase may still ask about replaced
// characters and a file name. A saved path always joins the recent files.
int TProjectCommands::Save(TKnowledgeBase* kb)
{
    if (!kb) {
        ui_.Tell(TMessageKind::Information, LS(QStringLiteral("Select the knowledge base for saving")));
        return -1;
    }
    if (!ui_.AskYesNo(LS(QStringLiteral("Save the knowledge base?"))))
        return -2;
    return SaveBase(*kb, true);
}

// QHash::value gives 0 for an ID never remembered, so a base read without replacements, or saved
// since, reports 0.
int TProjectCommands::ReadReplacements(const TKnowledgeBase& kb) const
{
    return replaced_.value(kb.ID);
}

// ReadQuiet shows nothing itself: a failure is shown here as a plain message, and the warning only
// when characters were replaced. On failure *replaced is not written.
int TProjectCommands::read(const QString& path, TKnowledgeBase& kb, int* replaced)
{
    ProjectFile::Failure failure;
    ProjectFile::Warning warning;
    if (ProjectFile::ReadQuiet(path, kb, &failure, &warning) != 0) {
        ui_.Tell(TMessageKind::Plain, ProjectFile::FailureReport(path, failure));
        return -1;
    }
    if (warning.replaced > 0)
        ui_.Tell(TMessageKind::Warning, warning.message);
    *replaced = warning.replaced;
    return 0;
}

// A count of 0 removes the entry, so a clean reading under an ID clears an older count kept for
// it.
void TProjectCommands::remember(const QString& id, int replaced)
{
    if (replaced > 0)
        replaced_.insert(id, replaced);
    else
        replaced_.remove(id);
}

// No question is asked when n is 0; otherwise the user may refuse, which callers treat as a
// cancel.
bool TProjectCommands::confirmReplacements(const TKnowledgeBase& kb)
{
    const int n = ReadReplacements(kb);
    return n == 0 || ui_.AskYesNo(ProjectFile::ReplacementSaveQuestion(n));
}

// The entry is removed only after a successful write, so a failed write keeps the replacement
// question for the next save.
int TProjectCommands::write(TKnowledgeBase& kb, const QString& path)
{
    ProjectFile::Failure failure;
    if (ProjectFile::WriteQuiet(kb, path, &failure) != 0) {
        ui_.Tell(TMessageKind::Error, ProjectFile::FailureReport(path, failure));
        return -1;
    }
    ui_.Tell(TMessageKind::Information, ProjectFile::WriteSuccessText(kb));
    replaced_.remove(kb.ID); // the file holds what the base holds now
    return 0;
}

// -2 when the replacement question is refused or the file dialog cancelled, -1 when writing fails,
// 0 when written. A chosen path is stored in FileName before writing, so it stays on the base even
// if the write fails.
int TProjectCommands::SaveBase(TKnowledgeBase& kb, bool recent)
{
    if (!confirmReplacements(kb))
        return -2;
    if (kb.FileName.isEmpty()) {
        QString path = ui_.ChooseFileToSave(DialogTitle(LS(QStringLiteral("Save"))), ProjectFilter(), DataFolder());
        if (path.isEmpty())
            return -2;
        // For example "notes" becomes "notes.ekb", while "a.ekb.bak" is kept as typed.
        if (!path.contains(kEkb))
            path += kEkb;
        kb.FileName = path;
    }
    if (write(kb, kb.FileName) != 0)
        return -1;
    if (recent)
        addToRecent(kb.FileName);
    return 0;
}

// Unlike SaveBase, the new path becomes FileName only after a successful write, so a failed
// save-as keeps the old one.
int TProjectCommands::SaveAs(TKnowledgeBase* kb)
{
    if (!kb) {
        ui_.Tell(TMessageKind::Information, LS(QStringLiteral("Please, select the knowledge base for saving")));
        return -1;
    }
    if (!confirmReplacements(*kb))
        return -2;
    if (SaveCopy)
        return SaveCopy(*kb);
    // Without the window's chooser, save as asks for a file name and writes the whole base.
    QString path = ui_.ChooseFileToSave(DialogTitle(LS(QStringLiteral("Save"))), ProjectFilter(), DataFolder());
    if (path.isEmpty())
        return -2;
    if (!path.contains(kEkb))
        path += kEkb;
    if (write(*kb, path) != 0)
        return -1;
    kb->FileName = path;
    addToRecent(path);
    return 0;
}

// -1 for null or when the runner reports the close as not applied. Inside the edit, declining the
// save still closes the base, and so does a SaveBase result of -2 (a refused replacement question
// or cancelled dialog); only -1 keeps the base open.
int TProjectCommands::CloseBase(TKnowledgeBase* kb)
{
    if (!kb)
        return -1;
    if (!ui_.AskYesNo(LS(QStringLiteral("Close the knowledge base?"))))
        return -2;
    const TEditOutcome closed = TEditRunner(log_).Run(
        LS(QStringLiteral("Close")) + QLatin1Char(' ') + LS(QStringLiteral("базы знаний: ")) + kb->Name,
        TOperationsLog::Delete, [&] {
            // A save the user asked for that fails keeps the base open rather than losing it.
            if (ui_.AskYesNo(LS(QStringLiteral("Save the knowledge base?"))) && SaveBase(*kb, true) == -1)
                return false;
            bases_.RemoveByID(kb->ID);
            return true;
        });
    return closed == TEditOutcome::Applied ? 0 : -1;
}

bool TProjectCommands::Exit()
{
    return ui_.AskYesNo(LS(QStringLiteral("Exit")));
}

// Bases are taken last to first. In expert-system mode nothing is asked per base. A project file
// is written only when Platform contains "ORVX" and the replacement question, if any, is accepted;
// refusing skips the write without stopping. Otherwise each base is selected and offered, with
// recent false so the recent list stays as it was. Only a -1 stops the loop.
bool TProjectCommands::CloseAll()
{
    const bool expertSystem = settings_.Config.ExpertSystemMode();
    for (int i = bases_.Count() - 1; i >= 0; --i) {
        TKnowledgeBase& kb = *bases_[i];
        if (expertSystem) {
            // Each kind of file is written only in its own form: a project file is never
            // overwritten by program text, nor a program by a project file.
            if (kb.FileName.contains(kEkb) && Platform.contains(QStringLiteral("ORVX")) && confirmReplacements(kb) &&
                write(kb, kb.FileName) != 0)
                return false;
            if (kb.FileName.contains(QStringLiteral(".clp")) && Platform.contains(QStringLiteral("CLIPS")) &&
                saveAsProgram(kb) != 0) {
                ui_.Tell(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")));
                return false;
            }
            continue;
        }
        ui_.Select(kb);
        if (ui_.AskYesNo(LS(QStringLiteral("Save the knowledge base")) + QStringLiteral(": ") + kb.Name +
                         QLatin1Char('?')) &&
            SaveBase(kb, false) == -1)
            return false;
    }
    return true;
}

// -1 when no readable CLIPS format exists or reading fails; the reader's notes are shown as
// warnings. completeBaseName drops only the last suffix, so "a.b.clp" gives the name "a.b".
int TProjectCommands::startFromProgram(const QString& clp)
{
    const TFormat* clips = Formats::Find(Formats::kClips);
    if (!clips || !clips->CanRead())
        return -1;
    auto kb = New<TKnowledgeBase>();
    const TFormatResult read = clips->Read(clp, *kb);
    if (!read) {
        ui_.Tell(TMessageKind::Error, read.Failure);
        return -1;
    }
    for (const QString& note : read.Notes)
        ui_.Tell(TMessageKind::Warning, note);
    kb->FileName = clp;
    if (kb->Name.isEmpty())
        kb->Name = QFileInfo(clp).completeBaseName();
    // Defaults are set first so that LoadMetaInfo can override them from the program's lines; the
    // result of ReadLines is not checked.
    QStringList lines;
    TextFile::ReadLines(clp, lines);
    auto task = New<TTask>();
    const QString now = RuleRun::DateText(QDateTime::currentDateTime());
    task->Authors = QStringLiteral("Unknown");
    task->Creation_date = now;
    task->Modification_date = now;
    task->task_Ver = QStringLiteral("1");
    task->Platfotm = QStringLiteral("Windows/CLIPS-ORVX");
    task->Description = QDir::currentPath();
    task->LoadMetaInfo(lines);
    // Without its lines the task is named after the folder, e.g. "Advisor_P001".
    const QStringList parts = QFileInfo(QDir::currentPath()).fileName().split(QLatin1Char('_'));
    if (task->ID.isEmpty())
        task->ID = parts.value(1);
    if (task->Name.isEmpty())
        task->Name = parts.value(0);
    // The task points at its base before the base is moved into the list. Platform, taken from the
    // task, later decides in CloseAll how this base is written back.
    task->K1 = kb.get();
    kb->Tasks->Add(task);
    Platform = task->Platfotm;
    bases_.Add(std::move(kb));
    ui_.Select(*task);
    ui_.SetCaption(LS(QStringLiteral("Expert system: ")) + task->Name + QStringLiteral(" v.") + task->task_Ver);
    return 0;
}

int TProjectCommands::saveAsProgram(const TKnowledgeBase& kb)
{
    // The first task's lines go on top, or none when the base has no tasks.
    return ExpertSystem::WriteProgram(kb, kb.Tasks->IsEmpty() ? nullptr : kb.Tasks->Items(0), kb.FileName);
}

// Any argument containing ".ekb" is read as a project file and the rest are ignored. These bases
// skip addOpened's duplicate checks and never join the recent files. The result is 0 even when
// every reading failed.
int TProjectCommands::LoadParams(const QStringList& args)
{
    QStringList files;
    for (const QString& a : args)
        if (a.contains(kEkb))
            files.append(a);
    if (!files.isEmpty()) {
        for (const QString& path : files) {
            auto kb = New<TKnowledgeBase>();
            kb->FileName = path;
            int replaced = 0;
            if (read(path, *kb, &replaced) != 0)
                continue; // the reader has said why
            remember(kb->ID, replaced);
            TEditRunner(log_).Run(LS(QStringLiteral("Open: knowledge base")), TOperationsLog::Open, [&] {
                bases_.Add(std::move(kb));
                return true;
            });
        }
        return 0;
    }
    if (settings_.Config.ExpertSystemMode())
        return startExpertSystem();
    ui_.ShowStartDialog();
    return 0;
}

// The program folder's files are listed by name, and for each extension the first non-empty file
// whose name contains it is taken.
int TProjectCommands::startExpertSystem()
{
    const QDir folder(ProgramFolder::Dir());
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name);
    const auto firstNonEmpty = [&](const QString& part) {
        for (const QFileInfo& fi : entries)
            if (fi.fileName().contains(part) && fi.size() > 0)
                return fi.absoluteFilePath();
        return QString();
    };
    const QString ekb = firstNonEmpty(kEkb);
    const QString clp = firstNonEmpty(QStringLiteral(".clp"));
    if (ekb.isEmpty() && clp.isEmpty()) {
        ui_.Tell(TMessageKind::Error, LS(QStringLiteral("Error: Knobledge base file is missing")));
        return -1;
    }
    // A folder holds one or the other; a program read into the base read from the project
    // file would replace its elements, so the program is read only when there is no base.
    if (ekb.isEmpty())
        return startFromProgram(clp);
    auto kb = New<TKnowledgeBase>();
    kb->FileName = ekb;
    int replaced = 0;
    if (read(ekb, *kb, &replaced) != 0)
        return -1;
    remember(kb->ID, replaced);
    // The reference is taken before the move, after which kb is empty. Unlike LoadParams' files,
    // this base is added without a logged edit.
    TKnowledgeBase& added = *kb;
    bases_.Add(std::move(kb));
    // A base without tasks is only added; otherwise its first task is selected and named in the
    // caption.
    if (added.Tasks->IsEmpty())
        return 0;
    const TTask& task = *added.Tasks->Items(0);
    ui_.Select(task);
    ui_.SetCaption(LS(QStringLiteral("Expert system: ")) + task.Name + QStringLiteral(" v.") + task.task_Ver);
    return 0;
}
