/*
 * Builds a stand-alone expert-system folder for a task and lists such folders. Build runs the
 * steps in order: MakeFolder finds a free time-stamped name, PictureBytes and writeBytes ship a
 * checked logo, and the base is written either as a project file or through WriteProgram as CLIPS
 * text. FillFolder then copies the listed entries and the program, and rewrites orvx.cfg. While
 * the base is written, TTaskFirst puts the task first under the shipped logo name and restores
 * both when its scope ends. Failures are gathered as text lines and do not stop the build.
 */
#include "exchange/es/ExpertSystem.h"

#include "exchange/Formats.h"
#include "exchange/cfm/Cfm.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "storage/ProjectFile.h"
#include "storage/TextFile.h"
#include "util/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace ExpertSystem {

namespace {

// At most this many successive milliseconds are tried as folder names, so up to 1000 builds
// stamped with the same time still get distinct folders.
constexpr int kFolderTries = 1000;

// The task's fields that the build changes in what it writes, given back afterwards.
class TTaskFirst {
public:
    // from_ is the task's index before the move. An index of 0 (already first) or a negative one
    // (not found) means nothing is moved, so the destructor has nothing to undo either.
    TTaskFirst(TKnowledgeBase& kb, TTask& task, const QString& logo)
        : kb_(kb)
        , task_(task)
        , logo_(task.Logo_file)
        , from_(kb.Tasks->IndexOf(&task))
    {
        task_.Logo_file = logo;
        if (from_ > 0)
            kb_.Tasks->Move(from_, 0);
    }
    // Runs whenever the scope is left, early exits included, so kb's order of tasks and the logo
    // name are always those from before the build.
    ~TTaskFirst()
    {
        task_.Logo_file = logo_;
        if (from_ > 0)
            kb_.Tasks->Move(0, from_);
    }
    TTaskFirst(const TTaskFirst&) = delete;
    TTaskFirst& operator=(const TTaskFirst&) = delete;

private:
    TKnowledgeBase& kb_;
    TTask& task_;
    QString logo_;
    int from_;
};

// An entry of the list as a path below folder; empty when it would leave it.
QString below(const QString& folder, const QString& entry)
{
    // Backslashes count as separators, and cleanPath folds "." and inner ".." away, so
    // "Config\..\x" becomes "x". A ".." that survives folding, as in "../x", would climb out and
    // is refused.
    const QString relative = QDir::cleanPath(QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return {};
    // Empty parts are dropped by the split, so a leading slash cannot make the entry absolute:
    // "/etc/a" becomes folder/etc/a.
    return QDir(folder).filePath(parts.join(QLatin1Char('/')));
}

// Copies a file, failing when the target exists; the copy keeps the source's permissions
// (run bits included).
bool copyFile(const QString& from, const QString& to, QString* why)
{
    if (!QFileInfo(from).isFile()) {
        *why = QStringLiteral("no such file");
        return false;
    }
    if (QFileInfo::exists(to)) {
        *why = QStringLiteral("already there");
        return false;
    }
    QFile source(from);
    if (!source.copy(to)) {
        *why = source.errorString();
        return false;
    }
    if (!QFile::setPermissions(to, QFileInfo(from).permissions())) {
        *why = QStringLiteral("cannot set its permissions");
        return false;
    }
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // An existing file is never replaced. QSaveFile only puts the file in place on commit, so a
    // short write or a failed commit leaves no partial logo behind.
    if (QFileInfo::exists(path))
        return false;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Sets key=value in the lines (the first line of that key, letter case aside), else
// appends it.
void setKey(QStringList& lines, const QString& key, const QString& value)
{
    // Matching ignores letter case, but the line is rewritten in the key's own case: with key
    // lang, a line "LANG=ru" becomes "lang=en".
    const QString prefix = key + QLatin1Char('=');
    for (QString& line : lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            line = prefix + value;
            return;
        }
    lines.append(prefix + value);
}

} // namespace

QString PlatformText(int platform)
{
    return platform == ClipsPlatform ? QStringLiteral("Windows / CLIPS-ORVX") : QStringLiteral("Windows / ORVX");
}

QString AdjustedName(const QString& typed)
{
    // Only the ends are trimmed, and each inner blank or parenthesis becomes its own "_": " My
    // (Car) " gives "My__Car_".
    QString name = typed.trimmed();
    for (QChar& c : name)
        if (c == u' ' || c == u'(' || c == u')')
            c = QLatin1Char('_');
    return name;
}

qint64 MillisecondsOfYear(const QDateTime& now)
{
    // The start of the year takes now's own time spec, so both ends are measured alike. One and a
    // half seconds into January 1 gives 1500.
    const QDateTime start(QDate(now.date().year(), 1, 1), QTime(0, 0), now.timeSpec());
    return std::max<qint64>(0, start.msecsTo(now));
}

QString FolderName(qint64 milliseconds, const QString& adjustedName)
{
    // The number in front keeps the name from ever being "." or "..".
    return QString::number(milliseconds) + QLatin1Char('_') + Cfm::SafeFileName(AdjustedName(adjustedName));
}

QString MakeFolder(const QString& parent, const QString& adjustedName, const QDateTime& now, QString* failure)
{
    const QDir dir(parent);
    if (!QFileInfo(parent).isDir()) {
        *failure = QStringLiteral("%1: no such folder").arg(parent);
        return {};
    }
    const qint64 ms = MillisecondsOfYear(now);
    // Names run from ms to ms+999: when "1500_Car" is taken, "1501_Car" is tried next.
    for (int i = 0; i < kFolderTries; ++i) {
        const QString name = FolderName(ms + i, adjustedName);
        if (dir.exists(name))
            continue; // an earlier build of the same millisecond
        if (dir.mkdir(name))
            return dir.filePath(name);
        // mkdir can fail because the same name appeared just then. If the folder now exists, the
        // next number is tried; otherwise the failure is final.
        if (!dir.exists(name)) {
            *failure = QStringLiteral("%1: cannot make the folder").arg(dir.filePath(name));
            return {};
        }
    }
    *failure = QStringLiteral("%1: no free folder name").arg(dir.filePath(FolderName(ms, adjustedName)));
    return {};
}

QByteArray PictureBytes(const QString& path, const TPictureCheck& isPicture)
{
    QByteArray bytes;
    // A missing check, a nonzero result from BoundedFile::Read or an empty file each give empty
    // bytes, and isPicture is never called for them.
    if (path.trimmed().isEmpty() || !isPicture || BoundedFile::Read(path.trimmed(), bytes) != 0 || bytes.isEmpty())
        return {};
    return isPicture(bytes) ? bytes : QByteArray();
}

int WriteProgram(const TKnowledgeBase& kb, const TTask* task, const QString& path, QString* failure)
{
    // When the format table has no kClips entry or that entry has no Text writer, the call fails
    // with a reason rather than an exception.
    const TFormat* clips = Formats::Find(Formats::kClips);
    QString text;
    const TFormatResult made = clips && clips->Text ? clips->Text(kb, text) : TFormatResult::Fail(QStringLiteral("no CLIPS library"));
    if (!made) {
        if (failure)
            *failure = made.Failure;
        return -1;
    }
    TLineList lines;
    lines.SetText(text);
    if (task)
        task->SaveMetaInfotoFile(lines);
    QStringList out;
    out.reserve(lines.Count());
    for (int i = 0; i < lines.Count(); ++i)
        out.append(lines.Strings(i));
    if (TextFile::WriteLines(path, out) != 0) {
        if (failure)
            *failure = QStringLiteral("%1: cannot write the file").arg(path);
        return -1;
    }
    return 0;
}

int FillFolder(const QString& folder, const TBuildOptions& options, QStringList& failures)
{
    const QDir program(options.ProgramDir);
    // The list is read from ProgramDir. An unreadable list ends the fill at once: the program copy
    // and the settings are skipped too.
    const QString listPath = program.filePath(QStringLiteral("Config/es_files_list.txt"));
    QStringList lines;
    if (!QFileInfo(listPath).isFile() || TextFile::ReadLines(listPath, lines) != 0) {
        failures << QStringLiteral("%1: cannot read the list").arg(listPath);
        return 0;
    }
    QStringList entries;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char(';')))
            entries << line.trimmed();
    int done = 0;
    for (int k = 0; k < entries.size(); ++k) {
        const QString& entry = entries.at(k);
        // Progress is reported before each entry is handled: with 4 entries this gives 25, 50, 75
        // and 100. The 64-bit product keeps long lists from overflowing.
        if (options.Progress)
            options.Progress(std::min(100, int((k + 1) * 100LL / entries.size())));
        // below rejects an entry regardless of the folder it is given, so an empty target also
        // means an empty source, and one test covers both.
        const QString target = below(folder, entry);
        const QString source = below(options.ProgramDir, entry);
        if (target.isEmpty()) {
            failures << QStringLiteral("%1: not a path inside the folder").arg(entry);
            continue;
        }
        QString why;
        // Programs here have no extension: a name of a file in the program folder is a file too.
        if (entry.contains(QLatin1Char('.')) || QFileInfo(source).isFile()) {
            if (copyFile(source, target, &why))
                ++done;
            else
                failures << QStringLiteral("%1: %2").arg(entry, why);
        } else if (QDir().mkdir(target)) {
            ++done;
        } else {
            failures << QStringLiteral("%1: cannot make the folder").arg(entry);
        }
    }

    // The program itself, unless the list brought it.
    const QString self = QDir(folder).filePath(QStringLiteral("ORVX"));
    QString why;
    if (!QFileInfo::exists(self) && !copyFile(program.filePath(QStringLiteral("ORVX")), self, &why))
        failures << QStringLiteral("ORVX: %1").arg(why);

    // The copy's settings: the designer's language, expert-system mode. The Administrator
    // keyword stays with the designer.
    const QString config = QDir(folder).filePath(QStringLiteral("Config/orvx.cfg"));
    QStringList settings;
    // Settings start from any orvx.cfg the list copied; without one, the file holds just lang and
    // mode.
    if (QFileInfo::exists(config))
        TextFile::ReadLines(config, settings);
    settings.erase(std::remove_if(settings.begin(), settings.end(),
                                  [](const QString& l) { return l.startsWith(QStringLiteral("admin_keyword="), Qt::CaseInsensitive); }),
                   settings.end());
    // Only the first two letters of Lang are written, so "en_US" becomes "en".
    setKey(settings, QStringLiteral("lang"), options.Lang.left(2));
    setKey(settings, QStringLiteral("mode"), QStringLiteral("es"));
    if (!QDir(folder).mkpath(QStringLiteral("Config")) || TextFile::WriteLines(config, settings) != 0)
        failures << QStringLiteral("Config/orvx.cfg: cannot write the file");
    // The count covers list entries only; the program copy and the settings add nothing to it.
    return done;
}

TBuildResult Build(TKnowledgeBase& kb, TTask& task, const TBuildOptions& options)
{
    TBuildResult r;
    const auto progress = [&](int percent) {
        if (options.Progress)
            options.Progress(percent);
    };
    QString why;
    r.Folder = MakeFolder(options.Parent, task.Name, options.Now, &why);
    if (r.Folder.isEmpty()) {
        r.Failures << why;
        return r;
    }
    const QDir folder(r.Folder);
    // The folder's own name also names the base file, for example 1500_Car.ekb or 1500_Car.clp.
    const QString name = folder.dirName();

    // Only a readable picture is shipped; the bytes checked are the bytes written.
    QString logo;
    // The logo is written before the base so the base can name it. The task's logo becomes "logo"
    // only once that file is in the folder; otherwise the base is written with an empty logo name.
    if (!task.Logo_file.trimmed().isEmpty()) {
        const QByteArray picture = PictureBytes(task.Logo_file, options.IsPicture);
        if (picture.isEmpty())
            r.Notes << QStringLiteral("%1: not a readable picture; the logo is left out").arg(task.Logo_file.trimmed());
        else if (!writeBytes(folder.filePath(QStringLiteral("logo")), picture))
            r.Failures << QStringLiteral("logo: cannot write the file");
        else
            logo = QStringLiteral("logo");
    }

    progress(5);
    {
        // The scope closes before FillFolder, so kb and task are restored as soon as the base is
        // written, whether or not that write succeeded.
        TTaskFirst first(kb, task, logo);
        if (options.Platform == ProjectFilePlatform) {
            ProjectFile::Failure failure;
            if (ProjectFile::WriteQuiet(kb, folder.filePath(name + QStringLiteral(".ekb")), &failure) != 0)
                r.Failures << failure.message + (failure.detail.isEmpty() ? QString() : QStringLiteral(": ") + failure.detail);
        } else if (options.Platform == ClipsPlatform) {
            if (WriteProgram(kb, &task, folder.filePath(name + QStringLiteral(".clp")), &why) != 0)
                r.Failures << why;
        } else {
            r.Failures << QStringLiteral("unknown platform %1").arg(options.Platform);
        }
    }
    // The files are copied even when the base failed. Every problem ends up in Failures, and
    // Created() is true only when none arose.
    FillFolder(r.Folder, options, r.Failures);
    progress(100);
    return r;
}

QStringList ListOfExpertSystems(const QString& parent)
{
    QStringList names;
    for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!name.contains(QLatin1Char('.')))
            names << name;
    return names;
}

} // namespace ExpertSystem
