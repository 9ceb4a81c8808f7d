/*
 * Spells model text in CLIPS syntax and reads it back. A name becomes a symbol by percent-escaping
 * the characters a symbol may not hold, and also the first character of a reserved word or a
 * system function name; DecodeSymbol undoes this. Text becomes a string literal with backslash
 * escapes. Number tokens are recognised by hand, and a single decimal comma is accepted. Comment
 * text gets escapes that UncommentText reverses, and the only shared state is the function-name
 * set built on first use.
 */
#include "exchange/clips/ClipsSyntax.h"

#include "util/OneLine.h"
#include "util/TextAppend.h"
#include "util/TextScan.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iterator>

namespace ClipsSyntax {

using TextAppend::Put;

namespace {

// Words with a meaning of their own where CLIPS expects a name (constructs, conditional
// elements, the built-in initial fact).
constexpr QLatin1StringView kReservedWords[] = {
    QLatin1StringView("and"),     QLatin1StringView("or"),      QLatin1StringView("not"),
    QLatin1StringView("test"),    QLatin1StringView("exists"),  QLatin1StringView("forall"),
    QLatin1StringView("logical"), QLatin1StringView("object"),  QLatin1StringView("declare"),
    QLatin1StringView("initial-fact"), QLatin1StringView("nil"),
};

// The functions of CLIPS 6.30 (get-function-list); a deffunction may not replace them.
const char* const kSystemFunctions[] = {
#include "exchange/clips/ClipsFunctions.inc"
};

// Surrogate halves count as no letters, so a character beyond the BMP is escaped as two halves.
bool isLetter(QChar c)
{
    return c.isLetter() && !c.isSurrogate();
}

// ASCII and other letters may stand anywhere. Digits, '-', '_' and '.' may not start a name, so
// "1a" and "-x" need escaping.
bool allowed(QChar c, bool first)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
        return true;
    if (u >= 0x80 && isLetter(c))
        return true;
    if (first)
        return false;
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
        || c == QLatin1Char('.');
}

// E.g. a space gives "%20" and U+20AC gives "%u20AC". '%' itself is never allowed, so it becomes
// "%25", and every '%' in an encoded symbol starts an escape.
void escapeInto(QString& out, QChar c)
{
    const ushort u = c.unicode();
    if (u <= 0xFF)
        out += QLatin1Char('%') + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    else
        out += QLatin1String("%u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

QString encode(const QString& name, bool encodeFirst)
{
    // A lone "%" stands for the empty name, and DecodeSymbol maps it back.
    if (name.isEmpty())
        return QStringLiteral("%");
    QString out;
    out.reserve(name.size() + 8);
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // encodeFirst escapes the first character even when it is allowed: "or" gives "%6Fr".
        if (allowed(c, i == 0) && !(i == 0 && encodeFirst))
            out += c;
        else
            escapeInto(out, c);
    }
    return out;
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads the digits most significant first, and gives -1 when the text ends early or a digit is not
// hex.
int hexAt(const QString& s, int pos, int digits)
{
    if (pos + digits > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = hexValue(s.at(pos + i));
        if (h < 0)
            return -1;
        v = v * 16 + h;
    }
    return v;
}

void unicodeEscapeInto(QString& out, QChar c)
{
    out += QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

} // namespace

namespace {

// Whether the name is one of the reserved words. Asked of every name written: the length
// and first letter rule nearly all names out before any comparison (and without hashing).
bool isReserved(const QString& name)
{
    // 2 and 12 are the lengths of the shortest and longest reserved words, and the letters below
    // are their first letters. The match is case-sensitive, so "AND" is not reserved.
    const qsizetype n = name.size();
    if (n < 2 || n > 12)
        return false;
    const char16_t first = name.front().unicode();
    if (first != u'a' && first != u'o' && first != u'n' && first != u't' && first != u'e' && first != u'f'
        && first != u'l' && first != u'd' && first != u'i')
        return false;
    for (const QLatin1StringView w : kReservedWords)
        if (w.size() == n && name == w)
            return true;
    return false;
}

} // namespace

// A name that passes this test is written unchanged.
bool IsPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (!allowed(name.at(i), i == 0))
            return false;
    return !isReserved(name);
}

QString Symbol(const QString& name)
{
    if (IsPlainName(name))
        return name;
    // A reserved word consists of allowed characters only, so only its first character is escaped.
    return encode(name, isReserved(name));
}

void AppendSymbol(QString& out, const QString& name)
{
    if (IsPlainName(name))
        Put(out, name);
    else
        Put(out, encode(name, isReserved(name)));
}

bool IsSystemFunction(const QString& name)
{
    // The set is built once, on the first call.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char* n : kSystemFunctions)
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names.contains(name);
}

QString FunctionSymbol(const QString& name)
{
    const QString s = Symbol(name);
    // The check is made on the symbol; on a clash the name's first character is escaped as well.
    return IsSystemFunction(s) ? encode(name, true) : s;
}

// %uXXXX is tried before %XX. Any other '%' stays as it is, except that the symbol "%" alone is
// the empty name. E.g. "%6Fr" gives "or".
QString DecodeSymbol(const QString& symbol)
{
    if (!symbol.contains(QLatin1Char('%')))
        return symbol;
    QString out;
    out.reserve(symbol.size());
    for (int i = 0; i < symbol.size(); ++i) {
        const QChar c = symbol.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < symbol.size() && symbol.at(i + 1) == QLatin1Char('u')) {
            const int v = hexAt(symbol, i + 2, 4);
            if (v >= 0) {
                // i lands on the last hex digit, which the loop's ++i then passes.
                out += QChar(static_cast<ushort>(v));
                i += 5;
                continue;
            }
        }
        const int v = hexAt(symbol, i + 1, 2);
        if (v >= 0) {
            out += QChar(static_cast<ushort>(v));
            i += 2;
            continue;
        }
        if (symbol.size() == 1)
            return QString(); // the empty name
        out += c;
    }
    return out;
}

bool IsControl(QChar c)
{
    return OneLine::IsControl(c);
}

namespace {

// The characters most texts consist of: none of them is a control character, a quote or
// a backslash. Asked first, so the full test runs for few characters.
inline bool plainCharacter(char16_t u)
{
    return (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\') || (u >= 0xA0 && u < 0x2028);
}

} // namespace

void AppendString(QString& out, QStringView text)
{
    Put(out, u'"');
    const char16_t* data = text.utf16();
    const qsizetype n = text.size();
    qsizetype run = 0; // where the run of characters taken as they are began
    for (qsizetype i = 0; i < n; ++i) {
        i = TextScan::PlainRun(data + i, data + n, u'"', u'\\') - data;
        if (i == n)
            break;
        const QChar c(data[i]);
        if (plainCharacter(c.unicode()))
            continue;
        const bool control = IsControl(c);
        // Characters outside the plain ranges that are neither a control character, a quote nor a
        // backslash stay in the run.
        if (!control && c != QLatin1Char('"') && c != QLatin1Char('\\'))
            continue;
        Put(out, text.mid(run, i - run));
        run = i + 1;
        if (control) {
            unicodeEscapeInto(out, c);
            continue;
        }
        Put(out, u'\\');
        Put(out, c);
    }
    Put(out, text.mid(run, n - run));
    Put(out, u'"');
}

QString String(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    AppendString(out, text);
    return out;
}

int StringEscapeAt(const QString& body, qsizetype pos)
{
    if (pos + 1 >= body.size() || body.at(pos) != QLatin1Char('\\') || body.at(pos + 1) != QLatin1Char('u'))
        return -1;
    const int v = hexAt(body, static_cast<int>(pos + 2), 4);
    return v >= 0 && IsControl(QChar(static_cast<char16_t>(v))) ? v : -1;
}

// E.g. "5.", ".5" and "+1.5E-3" pass; ".", "1e" and the empty text fail.
bool IsNumberToken(const QString& token)
{
    // [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?  -- scanned by hand: the
    // generators ask this of every value.
    const qsizetype n = token.size();
    qsizetype i = 0;
    auto digit = [&](qsizetype k) { return k < n && token.at(k) >= QLatin1Char('0') && token.at(k) <= QLatin1Char('9'); };
    auto digits = [&]() {
        const qsizetype from = i;
        while (digit(i))
            ++i;
        return i - from;
    };
    if (i < n && (token.at(i) == QLatin1Char('+') || token.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype whole = digits();
    qsizetype fraction = 0;
    if (i < n && token.at(i) == QLatin1Char('.')) {
        ++i;
        fraction = digits();
    }
    if (whole == 0 && fraction == 0)
        return false;
    if (i < n && (token.at(i) == QLatin1Char('e') || token.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (token.at(i) == QLatin1Char('+') || token.at(i) == QLatin1Char('-')))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

namespace {

// A value with "," for its decimal point as a number token, or an empty text.
QString withDecimalComma(const QString& value)
{
    // Takes exactly one comma and no dot: "1,5" gives "1.5", while "1,0,5" and "1.0,5" give an
    // empty text.
    if (value.count(QLatin1Char(',')) != 1 || value.contains(QLatin1Char('.')))
        return QString();
    QString v = value;
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    return IsNumberToken(v) ? v : QString();
}

} // namespace

// A number token holds no ",": one that reads as it is needs no more looking at.
QString Number(const QString& value)
{
    return IsNumberToken(value) ? value : withDecimalComma(value);
}

bool AppendNumber(QString& out, const QString& value)
{
    if (IsNumberToken(value)) {
        Put(out, value);
        return true;
    }
    const QString v = withDecimalComma(value);
    // Nothing is appended for a non-number, and the call returns false.
    out += v;
    return !v.isEmpty();
}

bool IsNumber(const QString& value)
{
    return IsNumberToken(value) || !withDecimalComma(value).isEmpty();
}

// ';' comments, which run to the line end, and string literals, where a backslash skips a
// character, are not counted. An unterminated string fails, and so does a ')' without its '(' at
// once: "(a))(" fails even though its counts match.
bool IsBalanced(const QString& code)
{
    int depth = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';')) {
            while (i < code.size() && code.at(i) != QLatin1Char('\n') && code.at(i) != QLatin1Char('\r'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i >= code.size())
                    return false;
                if (code.at(i) == QLatin1Char('\\'))
                    ++i;
                else if (code.at(i) == QLatin1Char('"'))
                    break;
            }
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

namespace {

// Most texts hold nothing to escape in a comment: they stand as they are.
bool commentAsIs(const QString& text)
{
    // Only the characters where PlainRun stops are checked; one below U+00A0 or from U+2028 on
    // needs escaping.
    const char16_t* end = QStringView(text).utf16() + text.size();
    for (const char16_t* p = QStringView(text).utf16(); (p = TextScan::PlainRun(p, end, u'\\')) != end; ++p)
        if (*p < 0xA0 || *p >= 0x2028)
            return false;
    return true;
}

// Backslashes are doubled so that UncommentText can tell them from the escapes written here.
void appendEscapedComment(QString& out, const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (IsControl(c))
            unicodeEscapeInto(out, c);
        else
            out += c;
    }
}

} // namespace

QString CommentText(const QString& text)
{
    if (commentAsIs(text))
        return text;
    QString out;
    out.reserve(text.size());
    appendEscapedComment(out, text);
    return out;
}

void AppendCommentText(QString& out, const QString& text)
{
    if (commentAsIs(text))
        Put(out, text);
    else
        appendEscapedComment(out, text);
}

QString UncommentText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        if (const int v = text.at(i + 1) == QLatin1Char('u') ? hexAt(text, i + 2, 4) : -1; v >= 0) {
            out += QChar(static_cast<char16_t>(v));
            i += 5;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += n;
    }
    return out;
}

} // namespace ClipsSyntax
