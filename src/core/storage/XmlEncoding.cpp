#include "storage/XmlEncoding.h"

#include "storage/TextDecoder.h"

#include <QStringDecoder>
#include <cstring>

namespace XmlEncoding {

namespace {

bool startsWith(const QByteArray& b, const char* prefix, qsizetype n)
{
    return b.size() >= n && std::memcmp(b.constData(), prefix, static_cast<size_t>(n)) == 0;
}

// Decodes the whole document and re-encodes it as UTF-8. The decoder drops a byte-order
// mark of its own encoding.
bool recode(QByteArray& bytes, QStringConverter::Encoding encoding, int* replaced)
{
    const TextDecoder::TDecoded d = TextDecoder::Decode(bytes, encoding);
    bytes = d.text.toUtf8();
    if (replaced)
        *replaced = d.replaced;
    return true;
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
        const int length = TextDecoder::Utf8SequenceAt(p, end);
        if (length == 0)
            return false;
        p += length;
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

int PlainUtf8Prefix(const QByteArray& head, bool whole)
{
    // The same decisions as ToUtf8, in the same order, on the first bytes alone.
    if (startsWith(head, "\xEF\xBB\xBF", 3))
        return 3;
    if (startsWith(head, "\xFF\xFE", 2) || startsWith(head, "\xFE\xFF", 2) || startsWith(head, "\x00\x00\xFE\xFF", 4))
        return -1;
    if (head.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
        if ((b[0] && !b[1]) || (!b[0] && b[1]) || (!b[0] && !b[1] && !b[2] && b[3]))
            return -1;
    } else if (!whole) {
        return -1;
    }
    // A declaration that does not end within the first bytes is left to the whole-document
    // reading.
    if (!whole && head.trimmed().startsWith("<?xml") && !head.contains("?>"))
        return -1;
    QByteArray name = DeclaredEncoding(head);
    if (isWideName(name))
        name.clear();
    return name.isEmpty() || TextDecoder::IsUtf8Name(name) ? 0 : -1;
}

bool ToUtf8(QByteArray& bytes, QString* why, int* replaced)
{
    if (replaced)
        *replaced = 0;
    // A byte-order mark decides, whatever the declaration says.
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        bytes.remove(0, 3);
        if (IsValidUtf8(bytes.constData(), bytes.size()))
            return true;
        return recode(bytes, QStringConverter::Utf8, replaced);
    }
    if (startsWith(bytes, "\xFF\xFE\x00\x00", 4))
        return recode(bytes, QStringConverter::Utf32LE, replaced);
    if (startsWith(bytes, "\x00\x00\xFE\xFF", 4))
        return recode(bytes, QStringConverter::Utf32BE, replaced);
    if (startsWith(bytes, "\xFF\xFE", 2))
        return recode(bytes, QStringConverter::Utf16LE, replaced);
    if (startsWith(bytes, "\xFE\xFF", 2))
        return recode(bytes, QStringConverter::Utf16BE, replaced);

    // Wide encodings without a mark: an XML document begins with an ASCII character,
    // so the zero bytes around it tell the width and the byte order.
    if (bytes.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
        if (b[0] && !b[1] && !b[2] && !b[3])
            return recode(bytes, QStringConverter::Utf32LE, replaced);
        if (!b[0] && !b[1] && !b[2] && b[3])
            return recode(bytes, QStringConverter::Utf32BE, replaced);
        if (b[0] && !b[1])
            return recode(bytes, QStringConverter::Utf16LE, replaced);
        if (!b[0] && b[1])
            return recode(bytes, QStringConverter::Utf16BE, replaced);
    }

    // An 8-bit document. A declaration that names a wide encoding cannot be true of
    // these bytes and is ignored. Valid UTF-8 that nothing contradicts passes as it is.
    QByteArray name = DeclaredEncoding(bytes);
    if (isWideName(name))
        name.clear();
    const bool utf8 = name.isEmpty() || TextDecoder::IsUtf8Name(name);
    if (utf8 && IsValidUtf8(bytes.constData(), bytes.size()))
        return true;
    const TextDecoder::TDecoded d = TextDecoder::EightBit(bytes, name);
    if (d.encoding == "unknown") {
        if (why)
            *why = QStringLiteral("unknown encoding '%1'").arg(QString::fromLatin1(name));
        return false;
    }
    bytes = d.text.toUtf8();
    if (replaced)
        *replaced = d.replaced;
    return true;
}

} // namespace XmlEncoding
