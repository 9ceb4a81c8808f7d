#include "TicketStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

TTicketStore::TTicketStore(QString folder)
    : folder_(std::move(folder))
{
}

qint64 TTicketStore::Store(const QString& text, const QString& from)
{
    if (!QDir().mkpath(folder_))
        return -1;
    if (next_ == 0) {
        // Go on after the highest number already there.
        next_ = 1;
        const QStringList names = QDir(folder_).entryList({QStringLiteral("*.txt")}, QDir::Files);
        for (const QString& n : names) {
            bool ok = false;
            const qint64 k = n.chopped(4).toLongLong(&ok);
            if (ok && k >= next_)
                next_ = k + 1;
        }
    }
    QTemporaryFile tmp(folder_ + QStringLiteral("/.incoming-XXXXXX"));
    if (!tmp.open())
        return -1;
    const QByteArray body = (QStringLiteral("time=") + QDateTime::currentDateTimeUtc().toString(Qt::ISODate) +
                             QStringLiteral("\r\nfrom=") + from + QStringLiteral("\r\n\r\n") + text + QStringLiteral("\r\n"))
                                .toUtf8();
    if (tmp.write(body) != body.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        return -1;
    const QByteArray tmpPath = QFile::encodeName(tmp.fileName());
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const qint64 number = next_++;
        const QByteArray target =
            QFile::encodeName(folder_ + QLatin1Char('/') + QStringLiteral("%1.txt").arg(number, 8, 10, QLatin1Char('0')));
        if (::link(tmpPath.constData(), target.constData()) == 0)
            return number; // the temporary name goes with tmp
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}
