#include "storage/RecentFiles.h"

#include "storage/TextFile.h"

#include <QFileInfo>

TRecentFiles::TRecentFiles(QString logPath)
    : path_(std::move(logPath))
{
}

QStringList TRecentFiles::Entries() const
{
    QStringList lines;
    TextFile::ReadLines(path_, lines);
    return lines;
}

QStringList TRecentFiles::ExistingEntries() const
{
    QStringList out;
    for (const QString& p : Entries())
        if (!p.isEmpty() && QFileInfo(p).isFile())
            out.append(p);
    return out;
}

int TRecentFiles::AddToRecentFiles(const QString& f) const
{
    QStringList lines = Entries();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).compare(f, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            break;
        }
    }
    lines.prepend(f);
    return TextFile::WriteLines(path_, lines);
}
