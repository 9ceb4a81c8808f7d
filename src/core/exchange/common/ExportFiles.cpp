#include "exchange/common/ExportFiles.h"

#include "exchange/common/Utf8Out.h"
#include "util/Messages.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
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

// Lines encoded straight into room reserved for the worst case, CR LF after each (Add). A lone
// surrogate becomes "?", as QString::toUtf8 writes it, so the bytes are those of converting
// line by line.
class TLineWriter {
public:
    TLineWriter(qsizetype characters, qsizetype lines) : TLineWriter(own_, characters, lines) {}
    // Into out, whose room is kept from one use to the next.
    TLineWriter(QByteArray& out, qsizetype characters, qsizetype lines) : out_(out)
    {
        out_.resize(3 * characters + 2 * lines);
        end_ = out_.data();
    }
    void Add(QStringView line)
    {
        Put(line);
        *end_++ = '\r';
        *end_++ = '\n';
    }
    void Put(QStringView text) { end_ = Utf8Out::Put(text, end_); }
    QByteArray Take()
    {
        out_.truncate(end_ - out_.constData());
        return std::move(out_);
    }
    // The bytes written, left in the buffer.
    QByteArrayView Written() const { return QByteArrayView(out_.constData(), end_ - out_.constData()); }

private:
    QByteArray own_;
    QByteArray& out_;
    char* end_ = nullptr;
};

// TextLines' bytes of text, into out.
void addLines(TLineWriter& out, QStringView text)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        const bool last = to < 0;
        if (last)
            to = text.size();
        QStringView line = text.sliced(from, to - from);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out.Add(line);
        from = to + 1;
    }
}

} // namespace

namespace ExportFiles {

QByteArray Lines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size();
    TLineWriter out(size, lines.size());
    for (const QString& l : lines)
        out.Add(l);
    return out.Take();
}

QByteArray CrLfText(QStringView text)
{
    TLineWriter out(text.size(), text.count(QLatin1Char('\n')));
    qsizetype from = 0;
    for (;;) {
        const qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0) {
            out.Put(text.sliced(from));
            return out.Take();
        }
        QStringView line = text.sliced(from, to - from);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out.Add(line);
        from = to + 1;
    }
}

QByteArray TextLines(QStringView text)
{
    TLineWriter out(text.size(), text.count(QLatin1Char('\n')) + 1);
    addLines(out, text);
    return out.Take();
}

TLineFile::TLineFile(const QString& path) : path_(path), file_(std::make_unique<QSaveFile>(path))
{
    if (!file_->open(QIODevice::WriteOnly))
        failure_ = CannotWrite(path_, file_->errorString());
}

TLineFile::~TLineFile() = default;

void TLineFile::Add(QStringView text)
{
    // Whole lines are written; the part after the last line feed waits for the rest of its line.
    const qsizetype last = text.lastIndexOf(QLatin1Char('\n'));
    if (last < 0) {
        rest_ += text;
        return;
    }
    if (rest_.isEmpty()) {
        write(text.first(last + 1));
    } else {
        rest_ += text.first(last + 1);
        write(rest_);
        rest_.clear();
    }
    rest_ += text.sliced(last + 1);
}

void TLineFile::write(QStringView lines)
{
    if (!failure_.isEmpty() || lines.isEmpty())
        return;
    // Each line feed has the room of a character, three bytes, for the two of CR LF: room for
    // one more line end covers a last line without one, and the text needn't be counted first.
    TLineWriter out(buffer_, lines.size(), 1);
    addLines(out, lines);
    const QByteArrayView bytes = out.Written();
    if (file_->write(bytes.data(), bytes.size()) != bytes.size())
        failure_ = CannotWrite(path_, file_->errorString());
}

TFormatResult TLineFile::Finish()
{
    write(rest_);
    rest_.clear();
    if (failure_.isEmpty() && !file_->commit())
        failure_ = CannotWrite(path_, file_->errorString());
    if (!failure_.isEmpty()) {
        file_->cancelWriting();
        return TFormatResult::Fail(failure_);
    }
    return TFormatResult::Success();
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

TFormatResult WriteTextLines(const QString& path, QStringView text)
{
    TLineFile out(path);
    constexpr qsizetype kPiece = 1 << 20;
    for (qsizetype from = 0; from < text.size(); from += kPiece)
        out.Add(text.sliced(from, std::min(kPiece, text.size() - from)));
    return out.Finish();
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
