#pragma once
// Reading and writing the program's own text files (settings, language files, lists).
// Files made on Windows arrive in windows-1251; everything the program writes is UTF-8
// with CR LF after every line.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextFile {
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped) or nearly
// so (the few bad bytes become U+FFFD, counted in *replaced), else windows-1251
// (TextDecoder::EightBit without a declaration).
QString Decode(const QByteArray& bytes, int* replaced = nullptr);
// As Decode, and UTF-16 of either byte order when a byte-order mark says so (files of
// modelling tools on Windows).
QString DecodeWithMark(const QByteArray& bytes, int* replaced = nullptr);
// The lines of a file, split at CR LF, lone CR and lone LF. 0, or -1 when the file
// cannot be read (lines is then empty).
int ReadLines(const QString& path, QStringList& lines);
// Writes every line followed by CR LF. The old file is replaced only once the new one is
// complete. 0, or -1 on failure.
int WriteLines(const QString& path, const QStringList& lines);
} // namespace TextFile
