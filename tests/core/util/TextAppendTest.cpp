// The program writers' appending and scanning helpers against the plain Qt and character-by-
// character forms they stand for.
#include "util/TextAppend.h"
#include "util/TextScan.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each piece of every length up to a few past the fast cases, put at every fill of the room
// the string has (so that some fit and some must grow it), and into a string another shares.
TEST(TextAppend, PutGivesWhatAppendGives)
{
    const QString source = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789") + QString(QChar(0x0416))
        + QString::fromUtf16(u"\U0001F600");
    for (qsizetype n = 0; n <= 20; ++n) {
        const QStringView piece = QStringView(source).mid(source.size() - n, n);
        for (qsizetype start = 0; start < 40; ++start) {
            QString out;
            out.reserve(32);
            out.fill(QLatin1Char('.'), start);
            QString expected = out;
            expected.append(piece);
            TextAppend::Put(out, piece);
            ASSERT_EQ(out, expected) << "length " << n << " after " << start;
            // The NUL after the characters, which constData() promises.
            ASSERT_EQ(out.constData()[out.size()], QChar(0)) << "length " << n << " after " << start;
        }
        QString shared = QStringLiteral("shared text");
        QString out = shared;
        TextAppend::Put(out, piece);
        EXPECT_EQ(shared, QStringLiteral("shared text"));
        EXPECT_EQ(out, QStringLiteral("shared text") + piece.toString());
    }
}

TEST(TextAppend, DecimalsAreWhatQStringNumberWrites)
{
    for (long long v : {0LL, 1LL, -1LL, 9LL, 10LL, -10LL, 99LL, 10000LL, -10000LL, 123456789LL, LLONG_MAX, LLONG_MIN}) {
        QString out = QStringLiteral("x");
        TextAppend::PutDecimal(out, v);
        EXPECT_EQ(out, QStringLiteral("x") + QString::number(v)) << v;
    }
}

// What the scan stops at, one character at a time.
const char16_t* slowPlainRun(const char16_t* from, const char16_t* end, char16_t stop1, char16_t stop2)
{
    while (from != end && *from >= 0x20 && *from < 0x7F && *from != stop1 && *from != stop2)
        ++from;
    return from;
}

// Every character that ends a run, or nearly does, at every place of texts a little longer
// than two steps of the scan, with and without characters to stop at.
TEST(TextScan, PlainRunEndsWhereTheCharacterByCharacterScanEnds)
{
    const char16_t specials[] = {0x00, 0x09, 0x1F, 0x20, u'"', u'\\', 0x7E, 0x7F, 0x80, 0xA0, 0x416,
                                 0x2028, 0x7FFF, 0x8000, 0xD83D, 0xFFFF};
    const std::pair<char16_t, char16_t> stops[] = {{TextScan::kNone, TextScan::kNone}, {u'"', u'\\'}, {u'\\', TextScan::kNone}};
    for (const auto& [stop1, stop2] : stops) {
        for (int length = 0; length <= 19; ++length) {
            for (int at = 0; at < length; ++at) {
                for (char16_t special : specials) {
                    std::u16string text(static_cast<size_t>(length), u'a');
                    text[static_cast<size_t>(at)] = special;
                    const char16_t* begin = text.data();
                    const char16_t* end = begin + text.size();
                    for (const char16_t* from = begin; from <= end; ++from)
                        ASSERT_EQ(TextScan::PlainRun(from, end, stop1, stop2) - begin,
                                  slowPlainRun(from, end, stop1, stop2) - begin)
                            << "character " << int(special) << " at " << at << " of " << length;
                }
            }
        }
    }
}

} // namespace
