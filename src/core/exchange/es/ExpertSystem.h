#pragma once
// The stand-alone expert system of a task: a folder under the program folder's
// "Expert systems" holding a copy of the program and what Config/es_files_list.txt names,
// the base (as a project file or as CLIPS program text headed by the task lines) and a
// Config/orvx.cfg that starts the copy in expert-system mode.
#include "model/ModelFwd.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace ExpertSystem {

// Platforms of the description dialog, by selector index.
enum TPlatform { ProjectFilePlatform = 0, ClipsPlatform = 1 };
// The selector's texts, which become the task's Platfotm.
QString PlatformText(int platform);

// The task name as typed, made fit for a folder name: trimmed, blanks, "(" and ")" as "_".
QString AdjustedName(const QString& typed);
// Milliseconds from the start of the year of `now` (local time) to `now`.
qint64 MillisecondsOfYear(const QDateTime& now);
// The folder name: the milliseconds, "_" and the adjusted name with every path separator
// and every character a file name cannot hold as "_"; it always names an entry of the
// folder it is put in.
QString FolderName(qint64 milliseconds, const QString& adjustedName);

// Makes the expert-system folder in parent: FolderName(MillisecondsOfYear(now), name).
// parent must exist (it is never made). When a folder of that name is there already (two
// builds in one millisecond) the next millisecond is tried. The path, or empty with the
// reason in *failure.
QString MakeFolder(const QString& parent, const QString& adjustedName, const QDateTime& now, QString* failure);

// The bytes of a picture file, when path names a readable picture: a bounded regular file
// that isPicture accepts. Empty otherwise.
using TPictureCheck = std::function<bool(const QByteArray& bytes)>;
QByteArray PictureBytes(const QString& path, const TPictureCheck& isPicture);

struct TBuildOptions {
    QString Parent;       // where the folder is made: normally program folder + "/Expert systems"
    QString ProgramDir;   // where the program, the list and its entries are taken from
    int Platform = ProjectFilePlatform;
    QString Lang = QStringLiteral("en"); // "en" or "ru" for the copy's orvx.cfg
    QDateTime Now = QDateTime::currentDateTime();
    TPictureCheck IsPicture; // without one no logo is copied
    // Called with a percentage (0 to 100) as the build goes on.
    std::function<void(int percent)> Progress;
};

struct TBuildResult {
    QString Folder;       // the folder made (empty when none could be made)
    QStringList Failures; // one line per thing that went wrong
    QStringList Notes;    // what was left out on purpose (a logo that is no picture)
    bool Created() const { return !Folder.isEmpty() && Failures.isEmpty(); }
};

// Builds the expert system of task, a task of kb: the folder, the logo (only a readable
// picture is copied, as "logo"), the base, the files of the list, the program and the
// settings. Failures are collected, not shown. kb is written as it is, the task first among
// its tasks (an expert system opens on its first task); kb and task are left as they were.
TBuildResult Build(TKnowledgeBase& kb, TTask& task, const TBuildOptions& options);

// Fills folder from ProgramDir/Config/es_files_list.txt (lines starting with ";" and blank
// lines skipped; an entry with "." or naming a file of the program folder is a file to
// copy, any other a folder to make), copies the program (ORVX) and writes the copy's
// Config/orvx.cfg with lang and mode=es. Copies keep their permissions. Every failure is
// appended to failures. The number of entries done.
int FillFolder(const QString& folder, const TBuildOptions& options, QStringList& failures);

// The program text of kb through the CLIPS library, headed by the lines of task (none when
// null), CR LF after each line. 0, or -1 with the reason in *failure.
int WriteProgram(const TKnowledgeBase& kb, const TTask* task, const QString& path, QString* failure = nullptr);

// The expert-system folders in parent: the names of its folders that hold no ".", by name.
QStringList ListOfExpertSystems(const QString& parent);

} // namespace ExpertSystem
