#include "exchange/common/ExportFiles.h"

#include "util/Messages.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Many files (a decision table each, thousands for a large base): each is written to a
// temporary beside its target and renamed over it once all are complete. Unlike QSaveFile
// this does not wait for every file to reach the disk, which for thousands of small files
// costs more than making them.
TFormatResult writeMany(const std::vector<std::pair<QString, QByteArray>>& files)
{
    std::vector<QString> temporaries;
    auto dropTemporaries = [&] {
        for (const QString& t : temporaries)
            QFile::remove(t);
    };
    for (const auto& [path, bytes] : files) {
        const QString temporary = path + QStringLiteral(".orvx-part");
        QFile f(temporary);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            dropTemporaries();
            return TFormatResult::Fail(ExportFiles::CannotWrite(path, f.errorString()));
        }
        temporaries.push_back(temporary);
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            const QString why = f.errorString();
            f.close();
            dropTemporaries();
            return TFormatResult::Fail(ExportFiles::CannotWrite(path, why));
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        // rename(2) replaces an existing target in one step.
        if (std::rename(QFile::encodeName(temporaries[i]).constData(), QFile::encodeName(files[i].first).constData()) == 0)
            continue;
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        for (size_t k = 0; k < i; ++k)
            QFile::remove(files[k].first);
        for (size_t k = i; k < temporaries.size(); ++k)
            QFile::remove(temporaries[k]);
        return TFormatResult::Fail(ExportFiles::CannotWrite(files[i].first, why));
    }
    return TFormatResult::Success();
}

} // namespace

namespace ExportFiles {

QByteArray Lines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size + size / 8);
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

QString CannotWrite(const QString& path, const QString& why)
{
    QString text = LS(QStringLiteral("Cannot write the file")) + QLatin1Char(' ') + path;
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    return text;
}

TFormatResult Write(const QString& path, const QByteArray& bytes)
{
    return WriteAll({{path, bytes}});
}

TFormatResult WriteAll(const std::vector<std::pair<QString, QByteArray>>& files)
{
    if (files.size() > 1)
        return writeMany(files);
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& [path, bytes] : files) {
        auto f = std::make_unique<QSaveFile>(path);
        if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size()) {
            const QString why = f->errorString();
            for (auto& p : pending)
                p->cancelWriting();
            f->cancelWriting();
            return TFormatResult::Fail(CannotWrite(path, why));
        }
        pending.push_back(std::move(f));
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i]->commit())
            continue;
        const QString why = pending[i]->errorString();
        for (size_t k = 0; k < i; ++k)
            QFile::remove(files[k].first);
        for (size_t k = i + 1; k < pending.size(); ++k)
            pending[k]->cancelWriting();
        return TFormatResult::Fail(CannotWrite(files[i].first, why));
    }
    return TFormatResult::Success();
}

} // namespace ExportFiles
