#pragma once
// Lexical forms of CLIPS program text: names as symbols, texts as strings, numbers, and the
// escaped texts our annotation comments carry. Every name goes through Symbol() so that no
// name can break out of its place in the program, and it is encoded the same way every time.
#include <QString>

namespace ClipsSyntax {

// A name as a CLIPS symbol. A plain name (a letter, then letters, digits, "-", "_", ".")
// that is not a reserved word stands as it is; otherwise every character that cannot stand
// in its place, and "%" itself, becomes %XX (or %uXXXX above U+00FF). An empty name is "%".
QString Symbol(const QString& name);
// Symbol(name) appended to out.
void AppendSymbol(QString& out, const QString& name);
// As Symbol(), and a name that would replace a CLIPS function is encoded as well: the name
// of a deffunction.
QString FunctionSymbol(const QString& name);
// The name a symbol stands for (inverse of Symbol(); text that was not encoded is kept).
QString DecodeSymbol(const QString& symbol);
// True when Symbol(name) == name.
bool IsPlainName(const QString& name);
bool IsSystemFunction(const QString& name);

// Characters that never stand raw in generated program text: C0 and C1 controls, DEL and
// the Unicode line and paragraph separators. Every line break is one of them.
bool IsControl(QChar c);

// A CLIPS string literal: quotes and backslashes escaped, and every control character as
// \uXXXX. CLIPS has no escape of its own for them (it reads "\u000A" as "u000A"), but a
// raw line break would end the ";@" comment an ordered template is kept in; our reader
// takes the \uXXXX back.
QString String(const QString& text);
// String(text) appended to out.
void AppendString(QString& out, QStringView text);
// The character code a "\uXXXX" escape at pos of a string literal's body stands for, or -1
// when there is no such escape there (only control characters are read back: any other
// "\u" means what it means to CLIPS).
int StringEscapeAt(const QString& body, qsizetype pos);

// The value as a CLIPS number literal ("," taken as the decimal separator), or an empty
// text when it does not read as one.
QString Number(const QString& value);
// Number(value) appended to out; false (and nothing appended) when it does not read as one.
bool AppendNumber(QString& out, const QString& value);
// !Number(value).isEmpty()
bool IsNumber(const QString& value);
bool IsNumberToken(const QString& token);

// True when the text reads as CLIPS code that closes every parenthesis and string it
// opens and never closes more than it opened: it cannot break out of the construct that
// holds it.
bool IsBalanced(const QString& code);

// Texts inside one comment line: "\\", "\n", "\r", "\t" and every other control character
// as \uXXXX, so that any text fits and none ends the comment.
QString CommentText(const QString& text);
// CommentText(text) appended to out.
void AppendCommentText(QString& out, const QString& text);
QString UncommentText(const QString& text);

} // namespace ClipsSyntax
