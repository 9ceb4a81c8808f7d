#pragma once
// Writing what an export made: whole files or nothing. Every file goes through a
// temporary beside its target and replaces the target only once complete, so a failed
// export leaves the previous file (or no file) behind, never a truncated one.
#include "exchange/Formats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

class QSaveFile;

namespace ExportFiles {
// The lines as UTF-8, each followed by CR LF.
QByteArray Lines(const QStringList& lines);
// A text's lines as Lines writes them: split at LF, one CR before each LF dropped, and the
// empty line after a final LF left out. The same bytes as splitting first, in one pass.
QByteArray TextLines(QStringView text);
// A text as UTF-8 with every line feed (and carriage return and line feed) as CR LF, and
// nothing added at its end.
QByteArray CrLfText(QStringView text);
// Writes bytes to path.
TFormatResult Write(const QString& path, const QByteArray& bytes);
// Writes TextLines(text) to path, encoding a piece at a time instead of all of it at once.
TFormatResult WriteTextLines(const QString& path, QStringView text);

// A text given a piece at a time, cut anywhere, written as TextLines writes it whole. As
// every export, the file is replaced only by Finish, once all of it was written; a file
// dropped before that leaves the previous one as it was.
class TLineFile {
public:
    explicit TLineFile(const QString& path);
    ~TLineFile();
    void Add(QStringView text);
    TFormatResult Finish();

private:
    void write(QStringView lines);
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    QString failure_;
    QString rest_;      // the last line so far, when it has no line feed yet
    QByteArray buffer_; // room for the bytes of the lines, kept from piece to piece
};
// Writes several files: when any of them cannot be written completely, none is replaced.
// Several files are not synced to disk one by one (a single file is).
// Should the system refuse a rename half-way, the files renamed by this call are removed
// again, so that no mixture of old and new tables is left.
TFormatResult WriteAll(const std::vector<std::pair<QString, QByteArray>>& files);
// "Cannot write the file PATH: WHY", translated.
QString CannotWrite(const QString& path, const QString& why);
} // namespace ExportFiles
