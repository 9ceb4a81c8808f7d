#include "storage/TextDecoder.h"

#include "storage/XmlEncoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace TextDecoder {

namespace {

// Upper half of windows-1251 (0x80..0xFF); 0x98 is unassigned and kept as U+FFFD.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

bool cp1251Letter(unsigned char b)
{
    return b >= 0x80 && QChar(kCp1251High[b - 0x80]).isLetter();
}

// U+FFFD that the bytes spell out themselves, as opposed to those a decoder put in.
qsizetype literalReplacements(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    auto aligned = [&](const char* unit, int width) {
        qsizetype n = 0;
        for (qsizetype i = 0; i + width <= bytes.size(); i += width)
            if (std::memcmp(bytes.constData() + i, unit, static_cast<size_t>(width)) == 0)
                ++n;
        return n;
    };
    switch (encoding) {
    case QStringConverter::Utf8:
        return bytes.count("\xEF\xBF\xBD");
    case QStringConverter::Utf16LE:
        return aligned("\xFD\xFF", 2);
    case QStringConverter::Utf16BE:
        return aligned("\xFF\xFD", 2);
    case QStringConverter::Utf32LE:
        return aligned("\xFD\xFF\x00\x00", 4);
    case QStringConverter::Utf32BE:
        return aligned("\x00\x00\xFF\xFD", 4);
    default:
        return 0;
    }
}

// Qt's UTF-16 decoders keep a surrogate that has no partner, and turning the text into
// UTF-8 would then make a "?" of it: it is replaced and counted like any other bad unit.
int replaceLoneSurrogates(QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar(0xFFFD);
            ++n;
        }
    }
    return n;
}

int replacementsIn(const QString& text)
{
    return static_cast<int>(text.count(QChar(0xFFFD)));
}

TDecoded utf8(const QByteArray& bytes)
{
    return Decode(bytes, QStringConverter::Utf8);
}

TDecoded cp1251(const QByteArray& bytes)
{
    TDecoded d{Cp1251(bytes), 0, QByteArrayLiteral("windows-1251")};
    d.replaced = static_cast<int>(bytes.count('\x98'));
    return d;
}

} // namespace

bool IsUtf8Name(const QByteArray& name)
{
    const QByteArray n = name.toLower();
    return n == "utf-8" || n == "utf8";
}

TUtf8Evidence Utf8Evidence(const QByteArray& bytes)
{
    TUtf8Evidence e;
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char* end = begin + bytes.size();
    for (const unsigned char* p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (const int n = Utf8SequenceAt(p, end)) {
            ++e.valid;
            p += n;
            continue;
        }
        ++e.invalid;
        if (cp1251Letter(*p) && ((p > begin && cp1251Letter(p[-1])) || (p + 1 < end && cp1251Letter(p[1]))))
            ++e.cyrillic;
        ++p;
    }
    return e;
}

TDecoded Decode(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    TDecoded d;
    d.text = decoder.decode(bytes);
    d.encoding = QStringConverter::nameForEncoding(encoding);
    d.replaced = std::max(0, replacementsIn(d.text) - static_cast<int>(literalReplacements(bytes, encoding)));
    d.replaced += replaceLoneSurrogates(d.text);
    return d;
}

QString Cp1251(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(kCp1251High[b - 0x80]));
    }
    return out;
}

TDecoded EightBit(const QByteArray& bytes, const QByteArray& declared)
{
    const bool declaredUtf8 = IsUtf8Name(declared);
    if (XmlEncoding::IsValidUtf8(bytes.constData(), bytes.size())) {
        const bool legacy = !declared.isEmpty() && !declaredUtf8;
        if (!legacy || Utf8Evidence(bytes).valid > 0)
            return TDecoded{QString::fromUtf8(bytes), 0, QByteArrayLiteral("UTF-8")};
    } else if (declared.isEmpty() || declaredUtf8) {
        const TUtf8Evidence e = Utf8Evidence(bytes);
        if (e.valid >= e.invalid)
            return utf8(bytes);
        if (declared.isEmpty() || e.cyrillic * 2 >= e.invalid)
            return cp1251(bytes);
        return utf8(bytes);
    }
    if (declared.toLower() == "windows-1251" || declared.toLower() == "cp1251")
        return cp1251(bytes);
    QStringDecoder decoder(declared.constData());
    if (!decoder.isValid())
        return TDecoded{QString(), 0, QByteArrayLiteral("unknown")};
    TDecoded d;
    d.text = decoder.decode(bytes);
    d.replaced = replacementsIn(d.text);
    d.encoding = declared;
    return d;
}

} // namespace TextDecoder
