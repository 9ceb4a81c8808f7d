#pragma once
// Appending to a QString in the hot loops of the program writers, which put together texts of
// a hundred megabytes from millions of short pieces. A piece that fits in the room the string
// already has is copied straight in; anything else (a shared string, no room left) goes
// through QString::append, which grows the string as usual.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace TextAppend {

inline void Put(QString& out, QStringView piece)
{
    auto& d = out.data_ptr();
    const qsizetype n = piece.size();
    // One more for the terminating NUL the string keeps after its characters.
    if (d.needsDetach() || d.freeSpaceAtEnd() <= n) {
        out.append(piece);
        return;
    }
    char16_t* to = d.data() + d.size;
    const char16_t* from = piece.utf16();
    // Most pieces are a few characters: copied here, two overlapping moves of a fixed size,
    // instead of a call.
    if (n >= 4 && n <= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 4, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 4, &tail, 8);
    } else if (n >= 2 && n < 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 2, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 2, &tail, 4);
    } else if (n == 1) {
        to[0] = from[0];
    } else if (n > 8) {
        std::memcpy(to, from, static_cast<size_t>(n) * sizeof(char16_t));
    }
    d.size += n;
    to[n] = u'\0';
}

inline void Put(QString& out, const QString& piece)
{
    Put(out, QStringView(piece));
}

inline void Put(QString& out, char16_t c)
{
    auto& d = out.data_ptr();
    if (d.needsDetach() || d.freeSpaceAtEnd() <= 1) {
        out.append(QChar(c));
        return;
    }
    char16_t* to = d.data() + d.size;
    to[0] = c;
    to[1] = u'\0';
    ++d.size;
}

inline void Put(QString& out, QChar c)
{
    Put(out, c.unicode());
}

// The decimal digits of v, as QString::number(v) writes them.
inline void PutDecimal(QString& out, long long v)
{
    char16_t reversed[20];
    int n = 0;
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        reversed[n++] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u > 0);
    char16_t digits[21];
    int k = 0;
    if (v < 0)
        digits[k++] = u'-';
    while (n > 0)
        digits[k++] = reversed[--n];
    Put(out, QStringView(digits, k));
}

// A literal: Put(out, u" (").
template <size_t N>
inline void Put(QString& out, const char16_t (&literal)[N])
{
    Put(out, QStringView(literal, static_cast<qsizetype>(N - 1)));
}

} // namespace TextAppend
