#pragma once
// Files named by a project file (a task's logo) are hostile paths: a FIFO or a device
// would block the reader for ever, and a huge file would fill memory. They are opened only
// when they name a regular file of bounded size.
#include <QByteArray>
#include <QString>

namespace BoundedFile {

constexpr qint64 kDefaultLimit = 16 * 1024 * 1024;

// 0 when path names a regular file (a symbolic link to one counts) of at most maxBytes;
// -1 otherwise, with the reason in *failure (without the path: the caller names it).
// Nothing is opened.
int Check(const QString& path, QString* failure = nullptr, qint64 maxBytes = kDefaultLimit);

// A descriptor open for reading on the file, when Check passes, checked again once open as
// Read does; -1 otherwise, with the reason in *failure. The caller closes it.
int Open(const QString& path, QString* failure = nullptr, qint64 maxBytes = kDefaultLimit);

// The whole file, when Check passes. It is opened without blocking and checked again once
// open, so a FIFO swapped in after the check is refused too. 0, or -1 with the reason in
// *failure (bytes is then empty).
int Read(const QString& path, QByteArray& bytes, QString* failure = nullptr, qint64 maxBytes = kDefaultLimit);

} // namespace BoundedFile
