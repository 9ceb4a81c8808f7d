#pragma once
// Appending to a QString in the hot loops of the program writers, which put together texts of
// a hundred megabytes from millions of short pieces. A piece that fits in the room the string
// already has is copied straight in; anything else (a shared string, no room left) goes
// through QString::append, which grows the string as usual.
#include <QString>
#include <QStringView>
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
    if (n > 0)
        std::memcpy(to, piece.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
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

// A literal: Put(out, u" (").
template <size_t N>
inline void Put(QString& out, const char16_t (&literal)[N])
{
    Put(out, QStringView(literal, static_cast<qsizetype>(N - 1)));
}

} // namespace TextAppend
