#pragma once
// Bytes to text for files that may come from anywhere: UTF-8, windows-1251 made on Windows,
// or a mix that a stray byte or a wrong declaration produced. The bytes decide where a
// declaration is plainly wrong, and every character that cannot be decoded is counted, so
// no text is lost without the reader saying so.
#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace TextDecoder {

struct TDecoded {
    QString text;
    // Characters that could not be decoded and stand as U+FFFD in text.
    int replaced = 0;
    // What the bytes were read as, e.g. "UTF-8" or "windows-1251".
    QByteArray encoding;
};

// What the bytes say about themselves as UTF-8.
struct TUtf8Evidence {
    qsizetype valid = 0;    // well-formed sequences of two to four bytes
    qsizetype invalid = 0;  // bytes that belong to no well-formed sequence
    qsizetype cyrillic = 0; // of those, windows-1251 letters next to another such letter
};
TUtf8Evidence Utf8Evidence(const QByteArray& bytes);
// The length of the well-formed UTF-8 sequence of two to four bytes at p (before end), or 0.
// Inline: the validity scan of every file read runs it once per letter.
inline int Utf8SequenceAt(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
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
        return 0;
    }
    if (end - p <= extra)
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Text in a single-byte or UTF-8 form, with no byte-order mark of a wide encoding.
// `declared` is the encoding the file names for itself, empty when it names none.
// - Valid UTF-8 is UTF-8, whatever else the file declares, when it holds any sequence of
//   more than one byte: text in a legacy code page practically never is valid UTF-8.
// - UTF-8 with invalid bytes, declared so or undeclared, stays UTF-8 with just those bytes
//   replaced when well-formed sequences are at least as many as bad bytes.
// - Otherwise an undeclared text is windows-1251 (files made on Windows), and so is one
//   declared UTF-8 when most of its bad bytes are windows-1251 letters in words; one that
//   is not stays UTF-8 with its bad bytes replaced.
// - A declared legacy encoding is used as declared.
// encoding is "unknown" and text empty when a declared encoding has no decoder.
TDecoded EightBit(const QByteArray& bytes, const QByteArray& declared = QByteArray());

// The whole of bytes in one encoding, counting what could not be decoded.
TDecoded Decode(const QByteArray& bytes, QStringConverter::Encoding encoding);

// windows-1251 by a fixed table (the result does not depend on how Qt was built).
QString Cp1251(const QByteArray& bytes);

bool IsUtf8Name(const QByteArray& name);

} // namespace TextDecoder
