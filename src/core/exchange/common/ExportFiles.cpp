#include "exchange/common/ExportFiles.h"

#include "util/Messages.h"

#include <QFile>
#include <QSaveFile>
#include <memory>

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
