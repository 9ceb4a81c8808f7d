#include "storage/TextFile.h"

#include "model/LineList.h"
#include "storage/TextDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

QString Decode(const QByteArray& bytes, int* replaced)
{
    TextDecoder::TDecoded d = TextDecoder::EightBit(bytes);
    if (d.text.startsWith(QChar(0xFEFF)))
        d.text.remove(0, 1);
    if (replaced)
        *replaced = d.replaced;
    return d.text;
}

QString DecodeWithMark(const QByteArray& bytes, int* replaced)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf16.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        if (replaced)
            *replaced = 0;
        return text;
    }
    return Decode(bytes, replaced);
}

int ReadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return -1;
    lines = TLineList::SplitLines(Decode(bytes));
    return 0;
}

int WriteLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    if (f.write(bytes) != bytes.size())
        return -1;
    return f.commit() ? 0 : -1;
}

} // namespace TextFile
