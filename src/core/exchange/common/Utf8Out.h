#pragma once
// Text written as UTF-8 straight into room the caller reserved: the bytes of
// QString::toUtf8, a lone surrogate becoming "?".
#include <QChar>
#include <QStringView>

namespace Utf8Out {

// The most bytes Put writes for text of this many UTF-16 units (a pair of surrogates gives
// four bytes for two units, a doubled quote two for one).
constexpr qsizetype MostBytes(qsizetype units)
{
    return 3 * units;
}

// Writes text at o and returns the end of what it wrote. With DoubleQuotes every '"' is
// written twice, as inside a quoted CSV field.
template <bool DoubleQuotes = false>
inline char* Put(QStringView text, char* o)
{
    const char16_t* p = text.utf16();
    const char16_t* const e = p + text.size();
    while (p < e) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if constexpr (DoubleQuotes)
                if (c == u'"')
                    *o++ = '"';
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < e && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *o++ = static_cast<char>(0xF0 | (u >> 18));
            *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = '?';
        }
    }
    return o;
}

} // namespace Utf8Out
