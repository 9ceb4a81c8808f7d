#include "exchange/drools/DroolsText.h"

#include "exchange/clips/ClipsSyntax.h"
#include "util/TextScan.h"

#include <algorithm>
#include <charconv>

namespace {

// Where the run of characters from `from` that go into a Java string or a comment as they
// are ends: printable ASCII other than the backslash, and in a string other than the quote.
template <bool InString>
const char16_t* plainRun(const char16_t* from, const char16_t* end)
{
    return TextScan::PlainRun(from, end, u'\\', InString ? u'"' : TextScan::kNone);
}

} // namespace

TDrlText::TDrlText(qsizetype capacity)
{
    grow(std::max<qsizetype>(capacity, 16));
}

void TDrlText::grow(qsizetype n)
{
    const qsizetype used = Size();
    const qsizetype capacity = std::max(text_.size() * 2, used + n);
    // The characters past the size of a string that grows are left as they are: only what is
    // written counts, and Take() cuts the rest off.
    text_.resize(capacity);
    p_ = begin() + used;
    end_ = begin() + capacity;
}

void TDrlText::PutNumber(long long n)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    Put(QLatin1StringView(digits, r.ptr - digits));
}

void TDrlText::putEscaped(char16_t c)
{
    switch (c) {
    case u'"':
        Put(QLatin1StringView("\\\""));
        break;
    case u'\\':
        Put(QLatin1StringView("\\\\"));
        break;
    case u'\n':
        Put(QLatin1StringView("\\n"));
        break;
    case u'\r':
        Put(QLatin1StringView("\\r"));
        break;
    case u'\t':
        Put(QLatin1StringView("\\t"));
        break;
    default:
        if (ClipsSyntax::IsControl(QChar(c))) {
            static const char hex[] = "0123456789abcdef";
            const char code[] = {'\\', 'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
            Put(QLatin1StringView(code, sizeof code));
        } else {
            Put(c);
        }
    }
}

void TDrlText::PutJavaString(QStringView text)
{
    // Printable ASCII other than a quote or backslash goes as it is, a run at a time.
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    reserve(text.size() + 2);
    Put(u'"');
    while (from != end) {
        const char16_t* const run = plainRun<true>(from, end);
        put(from, run - from);
        if (run == end)
            break;
        putEscaped(*run);
        from = run + 1;
    }
    Put(u'"');
}

void TDrlText::PutCommentText(QStringView text)
{
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    reserve(text.size());
    while (from != end) {
        const char16_t* const run = plainRun<false>(from, end);
        put(from, run - from);
        if (run == end)
            break;
        const char16_t c = *run;
        Put(ClipsSyntax::IsControl(QChar(c)) ? u' ' : c == u'\\' ? u'/' : c);
        from = run + 1;
    }
}

QString TDrlText::Take()
{
    text_.truncate(Size());
    QString out = std::move(text_);
    text_ = QString();
    p_ = end_ = nullptr;
    return out;
}
