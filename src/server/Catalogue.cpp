/*
 * Builds the server's published lists and downloads from files under one root folder. refresh
 * rescans bases/ and rebuilds entries_ only when the names, sizes or modification times of its
 * files change. BasesList and ExportBase both call refresh first, so the base numbers they use
 * come from the same scan. Every file is read through a size cap, and a curated list file, when
 * present and not blank, is served instead of a generated list.
 */
#include "Catalogue.h"

#include "exchange/Formats.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Caps for the curated list files (1 MiB) and for a base file read as a project (64 MiB); a larger
// base is treated as unreadable.
constexpr qint64 kMaxListFile = 1024 * 1024;
constexpr qint64 kMaxBaseFile = 64 * 1024 * 1024;

// Reads only when the file opens and fits the cap; an open failure and an oversized file both give
// empty bytes with *ok false, so a caller can tell them from an empty file.
QByteArray readCapped(const QString& path, qint64 cap, bool* ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly) && f.size() <= cap;
    if (ok)
        *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

} // namespace

TCatalogue::TCatalogue(QString root)
    : root_(std::move(root))
{
}

// A value of a list field: the separators of the list format and line breaks become blanks,
// so no name can add a field or a record.
QByteArray TCatalogue::field(const QString& value)
{
    QString v = value;
    // Example: "a;b\nc" becomes "a b c"; the replaced characters turn into blanks, and
    // simplified() then collapses every whitespace run and trims the ends.
    for (QChar& c : v)
        if (c == QLatin1Char(';') || c == QLatin1Char('~') || c == QLatin1Char('"') || c == QLatin1Char('=') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return v.simplified().toUtf8();
}

void TCatalogue::refresh()
{
    const QFileInfoList files = QDir(root_ + QStringLiteral("/bases"))
                                    .entryInfoList({QStringLiteral("*.ekb"), QStringLiteral("*.txt")},
                                                   QDir::Files | QDir::Readable, QDir::Name);
    // The stamp covers the .txt files too, so editing a base's author or subject file also leads
    // to a rescan.
    QString stamp;
    for (const QFileInfo& fi : files)
        stamp += fi.fileName() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|') +
                 QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
    // An empty stamp never counts as a match, so a folder without files is rescanned on each call.
    if (stamp == stamp_ && !stamp_.isEmpty())
        return;
    stamp_ = stamp;
    // Clearing also drops every cached CLIPS text, so after a change ExportBase converts again.
    entries_.clear();
    for (const QFileInfo& fi : files) {
        if (fi.suffix() != QLatin1String("ekb"))
            continue;
        TEntry e;
        e.File = fi.absoluteFilePath();
        e.Size = fi.size();
        e.Modified = fi.lastModified();
        TKnowledgeBase kb;
        kb.Init();
        // A base that is too large or fails to read still gets an entry, named after its file,
        // with Readable false, so it keeps its number.
        if (fi.size() <= kMaxBaseFile && ProjectFile::ReadQuiet(e.File, kb) == 0) {
            e.Readable = true;
            e.Name = kb.Name.trimmed().isEmpty() ? fi.completeBaseName() : kb.Name;
            e.Description = kb.Description;
        } else {
            e.Name = fi.completeBaseName();
        }
        QStringList meta;
        // Example: bases/demo.ekb takes its lines from bases/demo.txt; "author=X" gives Author "X"
        // (7 characters cut), and a later matching line replaces an earlier one.
        if (TextFile::ReadLines(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".txt"),
                                meta) == 0)
            for (const QString& line : meta) {
                if (line.startsWith(QLatin1String("author=")))
                    e.Author = line.mid(7);
                else if (line.startsWith(QLatin1String("subject_domain=")))
                    e.SubjectDomain = line.mid(15);
            }
        entries_.push_back(std::move(e));
    }
}

QByteArray TCatalogue::ModulesList()
{
    bool ok = false;
    const QByteArray curated = readCapped(root_ + QStringLiteral("/modules.list"), kMaxListFile, &ok);
    // "false" stands for no modules, whether the file is missing, over the cap or blank.
    return ok && !curated.trimmed().isEmpty() ? curated : QByteArray("false");
}

QByteArray TCatalogue::BasesList()
{
    bool ok = false;
    const QByteArray curated = readCapped(root_ + QStringLiteral("/knowledge-bases.list"), kMaxListFile, &ok);
    if (ok && !curated.trimmed().isEmpty())
        return curated;
    refresh();
    QByteArray out;
    // Records are joined by '~' and fields by ';'; type is the 1-based position, the number
    // ExportBase takes. Example: the second base gives
    // "id=demo;name=…;description=…;type=2;status=1".
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TEntry& e = entries_[i];
        if (!out.isEmpty())
            out += '~';
        out += "id=" + field(QFileInfo(e.File).completeBaseName()) + ";name=" + field(e.Name) +
               ";description=" + field(e.Description) + ";type=" + QByteArray::number(static_cast<int>(i + 1)) +
               ";status=" + (e.Readable ? "1" : "0");
        if (!e.Author.isEmpty())
            out += ";author=" + field(e.Author);
        if (!e.SubjectDomain.isEmpty())
            out += ";subject_domain=" + field(e.SubjectDomain);
    }
    return out.isEmpty() ? QByteArray("false") : out;
}

int TCatalogue::ExportBase(int n, QByteArray& text, QString& why)
{
    refresh();
    // n counts from 1; 0 or a number past the last entry gives -1.
    if (n < 1 || n > static_cast<int>(entries_.size()))
        return -1;
    TEntry& e = entries_[static_cast<size_t>(n - 1)];
    // The cached text is reused until a rescan rebuilds entries_.
    if (!e.Clips.isEmpty()) {
        text = e.Clips;
        return 0;
    }
    TKnowledgeBase kb;
    kb.Init();
    ProjectFile::Failure failure;
    if (e.Size > kMaxBaseFile || ProjectFile::ReadQuiet(e.File, kb, &failure) != 0) {
        why = QStringLiteral("cannot read ") + QFileInfo(e.File).fileName();
        return -2;
    }
    // The same text the CLIPS export writes.
    const TFormat* clips = Formats::Find(QStringLiteral("clips"));
    QString program;
    if (!clips || !clips->Text || !clips->Text(kb, program) || program.trimmed().isEmpty()) {
        why = QStringLiteral("the CLIPS library made no program text");
        return -2;
    }
    e.Clips = program.toUtf8();
    text = e.Clips;
    return 0;
}

bool TCatalogue::UpdateFile(const QString& name, QByteArray& bytes) const
{
    // Only the three names the routes know reach here; the folder is fixed.
    static const QStringList known{QStringLiteral("version.txt"), QStringLiteral("update.exe"),
                                   QStringLiteral("update.exe.sig")};
    if (!known.contains(name))
        return false;
    bool ok = false;
    // Update files, the package included, may be up to 512 MiB.
    bytes = readCapped(root_ + QStringLiteral("/update/") + name, 512LL * 1024 * 1024, &ok);
    return ok;
}
