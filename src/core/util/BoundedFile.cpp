#include "util/BoundedFile.h"

#include "util/Messages.h"

#include <QFile>
#include <algorithm>

// The checks are made on the descriptor itself (POSIX): the program runs on Linux.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

int fail(QString* failure, const QString& why)
{
    if (failure)
        *failure = why;
    return -1;
}

// The system's reason goes with the message: "no such file", "permission denied".
QString cannotOpen()
{
    const QString reason = qt_error_string(errno);
    return LS(QStringLiteral("Cannot open the file")) + QStringLiteral(" (") + reason + QLatin1Char(')');
}

QString notRegular()
{
    return LS(QStringLiteral("Not a regular file"));
}

QString tooLarge(qint64 maxBytes)
{
    return LS(QStringLiteral("The file is larger than")) + QLatin1Char(' ') + QString::number(maxBytes / (1024 * 1024))
        + QStringLiteral(" MB");
}

} // namespace

int Check(const QString& path, QString* failure, qint64 maxBytes)
{
    struct stat st {};
    if (path.isEmpty())
        errno = ENOENT;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return fail(failure, cannotOpen());
    if (!S_ISREG(st.st_mode))
        return fail(failure, notRegular());
    if (st.st_size > maxBytes)
        return fail(failure, tooLarge(maxBytes));
    return 0;
}

int Open(const QString& path, QString* failure, qint64 maxBytes)
{
    if (Check(path, failure, maxBytes) != 0)
        return -1;
    // O_NONBLOCK: should a FIFO have taken the file's place since the check, opening it
    // returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(failure, cannotOpen());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(failure, notRegular());
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(failure, tooLarge(maxBytes));
    }
    return fd;
}

int Read(const QString& path, QByteArray& bytes, QString* failure, qint64 maxBytes)
{
    bytes.clear();
    const int fd = Open(path, failure, maxBytes);
    if (fd < 0)
        return -1;
    struct stat st {};
    ::fstat(fd, &st);
    // Read one byte past the limit, so a file that grew after the check is caught.
    bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return fail(failure, cannotOpen());
        }
        if (n == 0)
            break;
        got += n;
        if (got == bytes.size() && got <= maxBytes)
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxBytes + 1));
    }
    ::close(fd);
    if (got > maxBytes) {
        bytes.clear();
        return fail(failure, tooLarge(maxBytes));
    }
    bytes.resize(got);
    return 0;
}

} // namespace BoundedFile
