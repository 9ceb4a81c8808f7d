#pragma once
// Config/recent.log: one project file path per line, most recent first, no length limit.
#include <QString>
#include <QStringList>

class TRecentFiles {
public:
    explicit TRecentFiles(QString logPath);

    const QString& Path() const { return path_; }
    // The paths as listed; empty when the file is missing.
    QStringList Entries() const;
    // The listed paths that exist as files, in order: the items of the "Recent Files" menu.
    // An entry for a deleted file is left out here but stays in the log.
    QStringList ExistingEntries() const;
    // Loads the log, removes an entry equal to f ignoring letter case, puts f first and
    // saves. 0, or -1 when the log cannot be written.
    int AddToRecentFiles(const QString& f) const;

private:
    QString path_;
};
