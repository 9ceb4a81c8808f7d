#pragma once
// Texts kept on one line of a "key=value" file that is read line by line (the task lines
// on top of an expert system's program): a line break in a value must not start a line
// of its own, which in a program file would be live code.
#include <QString>

namespace OneLine {
// C0 and C1 control characters, DEL and the Unicode line and paragraph separators: the
// characters that never stand raw in generated text (every line break is one of them).
bool IsControl(QChar c);
// Control characters (line breaks included) as \uXXXX. A backslash is escaped (\u005C)
// only where it would read as such an escape, so a text without control characters is
// written exactly as it is.
QString Escape(const QString& text);
// The inverse of Escape.
QString Unescape(const QString& text);
} // namespace OneLine
