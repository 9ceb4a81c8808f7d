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
// As Symbol(), and a name that would replace a CLIPS function is encoded as well: the name
// of a deffunction.
QString FunctionSymbol(const QString& name);
// The name a symbol stands for (inverse of Symbol(); text that was not encoded is kept).
QString DecodeSymbol(const QString& symbol);
// True when Symbol(name) == name.
bool IsPlainName(const QString& name);
bool IsSystemFunction(const QString& name);

// A CLIPS string literal: quotes and backslashes escaped.
QString String(const QString& text);

// The value as a CLIPS number literal ("," taken as the decimal separator), or an empty
// text when it does not read as one.
QString Number(const QString& value);
bool IsNumberToken(const QString& token);

// True when the text reads as CLIPS code that closes every parenthesis and string it
// opens and never closes more than it opened: it cannot break out of the construct that
// holds it.
bool IsBalanced(const QString& code);

// Texts inside one comment line: "\" "\n" and "\r" escaped, so that any text fits.
QString CommentText(const QString& text);
QString UncommentText(const QString& text);

} // namespace ClipsSyntax
