#include "util/OneLine.h"

namespace OneLine {

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029;
}

namespace {

int hexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code of "\uXXXX" at pos when it is one Escape writes, else -1.
int escapeAt(const QString& text, qsizetype pos)
{
    if (pos + 6 > text.size() || text.at(pos) != QLatin1Char('\\') || text.at(pos + 1) != QLatin1Char('u'))
        return -1;
    int v = 0;
    for (qsizetype k = pos + 2; k < pos + 6; ++k) {
        const int digit = hexDigit(text.at(k).unicode());
        if (digit < 0)
            return -1;
        v = v * 16 + digit;
    }
    return IsControl(QChar(static_cast<char16_t>(v))) || v == '\\' ? v : -1;
}

void escapeInto(QString& out, char16_t u)
{
    out += QLatin1String("\\u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

} // namespace

QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (IsControl(text.at(i)) || (u == '\\' && escapeAt(text, i) >= 0))
            escapeInto(out, u);
        else
            out += text.at(i);
    }
    return out;
}

QString Unescape(const QString& text)
{
    if (!text.contains(QLatin1String("\\u")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const int v = escapeAt(text, i); v >= 0) {
            out += QChar(static_cast<char16_t>(v));
            i += 5;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace OneLine
