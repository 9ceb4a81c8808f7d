#pragma once
// Splitting a line of delimited text the way the program has always read data files and
// names: the delimiter separates fields, and so does any run of blanks or control
// characters outside double quotes; leading blanks are skipped; a field may be enclosed in
// double quotes (a doubled quote inside stands for one); an empty field between two
// delimiters counts, and a delimiter at the very end adds an empty last field. A NUL
// character ends the text.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace DelimitedText {
QStringList Split(QStringView line, QChar delimiter);
} // namespace DelimitedText
