#include "storage/XmlEncoding.h"

#include <QStringDecoder>
#include <cstring>

namespace XmlEncoding {

namespace {

bool startsWith(const QByteArray& b, const char* prefix, qsizetype n)
{
    return b.size() >= n && std::memcmp(b.constData(), prefix, static_cast<size_t>(n)) == 0;
}

// Decodes the whole document with Qt's decoder and re-encodes it as UTF-8. The decoder
// drops a byte-order mark of its own encoding.
bool recode(QByteArray& bytes, QStringDecoder decoder, QString* why, const QByteArray& name)
{
    if (!decoder.isValid()) {
        if (why)
            *why = QStringLiteral("unknown encoding '%1'").arg(QString::fromLatin1(name));
        return false;
    }
    const QString text = decoder.decode(bytes);
    bytes = text.toUtf8();
    return true;
}

bool isUtf8Name(const QByteArray& name)
{
    const QByteArray n = name.toLower();
    return n == "utf-8" || n == "utf8";
}

bool isWideName(const QByteArray& name)
{
    const QByteArray n = name.toLower();
    return n.startsWith("utf-16") || n.startsWith("utf16") || n.startsWith("utf-32") || n.startsWith("utf32")
        || n.startsWith("ucs-2") || n.startsWith("ucs-4") || n == "unicode";
}

} // namespace

bool IsValidUtf8(const char* data, qsizetype n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + n;
    while (p < end) {
        // Runs of ASCII 32 bytes at a time.
        while (end - p >= 32) {
            quint64 w[4];
            std::memcpy(w, p, 32);
            if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL)
                break;
            p += 32;
        }
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QByteArray DeclaredEncoding(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (bytes.mid(i, 5) != "<?xml")
        return {};
    const qsizetype close = bytes.indexOf("?>", i);
    if (close < 0)
        return {};
    const QByteArray decl = bytes.mid(i + 5, close - i - 5);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || decl[at] != '=')
        return {};
    ++at;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\''))
        return {};
    const char quote = decl[at];
    const qsizetype endQuote = decl.indexOf(quote, at + 1);
    if (endQuote < 0)
        return {};
    return decl.mid(at + 1, endQuote - at - 1).trimmed();
}

bool ToUtf8(QByteArray& bytes, QString* why)
{
    // A byte-order mark decides, whatever the declaration says.
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        bytes.remove(0, 3);
        return true;
    }
    if (startsWith(bytes, "\xFF\xFE\x00\x00", 4))
        return recode(bytes, QStringDecoder(QStringConverter::Utf32LE), why, "UTF-32LE");
    if (startsWith(bytes, "\x00\x00\xFE\xFF", 4))
        return recode(bytes, QStringDecoder(QStringConverter::Utf32BE), why, "UTF-32BE");
    if (startsWith(bytes, "\xFF\xFE", 2))
        return recode(bytes, QStringDecoder(QStringConverter::Utf16LE), why, "UTF-16LE");
    if (startsWith(bytes, "\xFE\xFF", 2))
        return recode(bytes, QStringDecoder(QStringConverter::Utf16BE), why, "UTF-16BE");

    // Wide encodings without a mark: an XML document begins with an ASCII character,
    // so the zero bytes around it tell the width and the byte order.
    if (bytes.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
        if (b[0] && !b[1] && !b[2] && !b[3])
            return recode(bytes, QStringDecoder(QStringConverter::Utf32LE), why, "UTF-32LE");
        if (!b[0] && !b[1] && !b[2] && b[3])
            return recode(bytes, QStringDecoder(QStringConverter::Utf32BE), why, "UTF-32BE");
        if (b[0] && !b[1])
            return recode(bytes, QStringDecoder(QStringConverter::Utf16LE), why, "UTF-16LE");
        if (!b[0] && b[1])
            return recode(bytes, QStringDecoder(QStringConverter::Utf16BE), why, "UTF-16BE");
    }

    // An 8-bit document. A declaration that names a wide encoding cannot be true of
    // these bytes and is ignored.
    const QByteArray name = DeclaredEncoding(bytes);
    if (!name.isEmpty() && !isUtf8Name(name) && !isWideName(name))
        return recode(bytes, QStringDecoder(name.constData()), why, name);
    if (name.isEmpty() && !IsValidUtf8(bytes.constData(), bytes.size())) {
        QStringDecoder legacy("windows-1251");
        if (legacy.isValid())
            return recode(bytes, std::move(legacy), why, "windows-1251");
    }
    return true;
}

} // namespace XmlEncoding
