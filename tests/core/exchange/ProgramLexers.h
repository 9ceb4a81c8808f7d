/*
 * Two scanners read generated program text and report what the engine would see: the CLIPS scanner
 * walks the text once, tracking parenthesis depth and whether the next token heads a top-level
 * list, and the Java one only gathers identifier-like symbols. Both stop at the first error and
 * return what they gathered up to there, with ok cleared and the reason set. The tests compare the
 * heads and symbols they get against the ones the exporter meant to write, so a value that breaks
 * out of its string or comment shows up as an extra symbol or head.
 */
#pragma once
// Lexers that read generated program text the way its engine does, for the injection
// tests: CLIPS (a comment ends at LF or CR, a string at an unescaped quote, a NUL ends the
// input) and DRL (Java's strings and comments).
#include <QSet>
#include <QString>
#include <QStringList>

namespace lexer {

// After a failure, ok is false and why holds the reason, while heads and symbols keep everything
// read before the failing character.
struct Lexed {
    bool ok = true;
    QString why;
    QStringList heads;   // the first symbol of every top-level list
    QStringList symbols; // every symbol outside strings and comments
};

// These characters end a CLIPS symbol; any other non-space character starts one, digits and quotes
// within a word included.
inline bool isClipsDelimiter(QChar c)
{
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(';')
        || c == QLatin1Char('&') || c == QLatin1Char('|') || c == QLatin1Char('~') || c == QLatin1Char('<');
}

// orderedMarkIsCode: read ";@" as our reader does, the rest of its line being code.
inline Lexed Clips(const QString& text, bool orderedMarkIsCode = false)
{
    Lexed r;
    int depth = 0;
    bool wantHead = false;
    const qsizetype n = text.size();
    // The lambda returns a copy of r, so a failure still reports the symbols and heads gathered so
    // far.
    auto fail = [&](const QString& why) {
        r.ok = false;
        r.why = why;
        return r;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == QChar(0))
            return fail(QStringLiteral("a NUL ends the program early"));
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            // With the flag set, only the two characters ";@" are skipped, and whatever follows on
            // that line is lexed as ordinary code rather than as a comment.
            if (orderedMarkIsCode && i + 1 < n && text.at(i + 1) == QLatin1Char('@')) {
                i += 2;
                continue;
            }
            // The comment stops before the LF or CR without consuming it; the next pass then skips
            // it as whitespace.
            while (i < n && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i >= n)
                    return fail(QStringLiteral("a string runs to the end"));
                // A backslash skips the character after it, so \" does not close the string; a
                // backslash as the last character pushes i past n and the string fails as
                // unclosed.
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
                else if (text.at(i) == QLatin1Char('"'))
                    break;
            }
            ++i;
            // A string standing where a top-level head is expected records an empty head, so heads
            // keeps one entry per top-level list.
            if (wantHead)
                r.heads << QString();
            wantHead = false;
        } else if (c == QLatin1Char('(')) {
            if (wantHead)
                r.heads << QString();
            // Only an opening parenthesis that brings depth to 1 asks for a head: for "(a (b c))"
            // heads is ["a"] and symbols is ["a", "b", "c"]; for "((x))" the inner "(" records an
            // empty head.
            wantHead = ++depth == 1;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (wantHead)
                r.heads << QString();
            wantHead = false;
            // A closing parenthesis at depth 0 fails at once rather than at the end of the text.
            if (--depth < 0)
                return fail(QStringLiteral("a parenthesis closes what it did not open"));
            ++i;
        } else {
            qsizetype e = i + 1;
            while (e < n && !isClipsDelimiter(text.at(e)))
                ++e;
            const QString symbol = text.mid(i, e - i);
            r.symbols << symbol;
            if (wantHead)
                r.heads << symbol;
            wantHead = false;
            i = e;
        }
    }
    // For "(a (b" the loop ends at depth 2 and the reason reads "2 parentheses stay open".
    if (depth != 0)
        return fail(QStringLiteral("%1 parentheses stay open").arg(depth));
    return r;
}

// Digits count as identifier characters, so numbers and keywords land in symbols along with names.
inline bool isJavaIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

inline Lexed Drools(const QString& text)
{
    Lexed r;
    const qsizetype n = text.size();
    auto fail = [&](const QString& why) {
        r.ok = false;
        r.why = why;
        return r;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        // Comment openers are checked before quotes, so a quote inside a comment never opens a
        // string.
        if (text.mid(i, 2) == QLatin1String("//")) {
            while (i < n && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
                ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype e = text.indexOf(QLatin1String("*/"), i + 2);
            if (e < 0)
                return fail(QStringLiteral("a block comment runs to the end"));
            i = e + 2;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                // A Java string cannot span lines, so reaching LF, CR or the end of the text
                // before the closing quote fails.
                if (i >= n || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r'))
                    return fail(QStringLiteral("a string is not closed on its line"));
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
                else if (text.at(i) == QLatin1Char('"'))
                    break;
            }
            ++i;
        } else if (isJavaIdentifierChar(c)) {
            qsizetype e = i + 1;
            while (e < n && isJavaIdentifierChar(text.at(e)))
                ++e;
            r.symbols << text.mid(i, e - i);
            i = e;
        } else {
            // Whitespace, punctuation and operators are skipped without being recorded.
            ++i;
        }
    }
    return r;
}

} // namespace lexer
