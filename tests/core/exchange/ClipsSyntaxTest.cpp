#include "exchange/clips/ClipsSyntax.h"

#include <gtest/gtest.h>

namespace {

struct SymbolCase {
    const char* name;
    const char* symbol;
};

class ClipsSymbol : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(ClipsSymbol, EncodesTheSameWayEveryTimeAndDecodesBack)
{
    const QString name = QString::fromUtf8(GetParam().name);
    const QString symbol = ClipsSyntax::Symbol(name);
    EXPECT_EQ(symbol, QString::fromUtf8(GetParam().symbol));
    EXPECT_EQ(ClipsSyntax::DecodeSymbol(symbol), name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClipsSymbol,
    ::testing::Values(SymbolCase{"engine", "engine"}, SymbolCase{"oil-level_2.b", "oil-level_2.b"},
                      SymbolCase{"Давление", "Давление"}, SymbolCase{"", "%"},
                      SymbolCase{"Davlenie-(mm)", "Davlenie-%28mm%29"}, SymbolCase{"1st", "%31st"},
                      SymbolCase{"-5", "%2D5"}, SymbolCase{"a b", "a%20b"}, SymbolCase{"100%", "%3100%25"},
                      SymbolCase{"and", "%61nd"}, SymbolCase{"initial-fact", "%69nitial-fact"},
                      SymbolCase{"x\"y);(z", "x%22y%29%3B%28z"}, SymbolCase{"?var", "%3Fvar"},
                      SymbolCase{"a::b", "a%3A%3Ab"}, SymbolCase{"№1", "%u21161"}, SymbolCase{"*g*", "%2Ag%2A"},
                      // every reserved word, and names that only look like one
                      SymbolCase{"or", "%6Fr"}, SymbolCase{"not", "%6Eot"}, SymbolCase{"test", "%74est"},
                      SymbolCase{"exists", "%65xists"}, SymbolCase{"forall", "%66orall"},
                      SymbolCase{"logical", "%6Cogical"}, SymbolCase{"object", "%6Fbject"},
                      SymbolCase{"declare", "%64eclare"}, SymbolCase{"nil", "%6Eil"}, SymbolCase{"nils", "nils"},
                      SymbolCase{"And", "And"}, SymbolCase{"o", "o"}, SymbolCase{"initial-facts", "initial-facts"},
                      SymbolCase{"tests", "tests"}, SymbolCase{"an", "an"}));

TEST(ClipsSymbol, FunctionNamesAvoidTheFunctionsOfClips)
{
    EXPECT_EQ(ClipsSyntax::FunctionSymbol(QStringLiteral("max")), QStringLiteral("%6Dax"));
    EXPECT_EQ(ClipsSyntax::FunctionSymbol(QStringLiteral("assert")), QStringLiteral("%61ssert"));
    EXPECT_EQ(ClipsSyntax::FunctionSymbol(QStringLiteral("to-celsius")), QStringLiteral("to-celsius"));
    EXPECT_EQ(ClipsSyntax::DecodeSymbol(QStringLiteral("%6Dax")), QStringLiteral("max"));
}

TEST(ClipsLiterals, StringsEscapeQuotesAndBackslashes)
{
    EXPECT_EQ(ClipsSyntax::String(QStringLiteral("say \"hi\" \\ ;)")), QStringLiteral("\"say \\\"hi\\\" \\\\ ;)\""));
}

TEST(ClipsLiterals, StringsCarryNoControlCharacterAndOurReaderTakesThemBack)
{
    EXPECT_EQ(ClipsSyntax::String(QStringLiteral("a\nb\r") + QChar(0) + QChar(0x2028)),
              QStringLiteral("\"a\\u000Ab\\u000D\\u0000\\u2028\""));
    // Only the escapes of control characters read back; anything else after "\\" means to
    // us what it means to CLIPS.
    EXPECT_EQ(ClipsSyntax::StringEscapeAt(QStringLiteral("x\\u000A"), 1), 0x0A);
    EXPECT_EQ(ClipsSyntax::StringEscapeAt(QStringLiteral("\\u0000"), 0), 0);
    EXPECT_EQ(ClipsSyntax::StringEscapeAt(QStringLiteral("\\u0041"), 0), -1);
    EXPECT_EQ(ClipsSyntax::StringEscapeAt(QStringLiteral("\\u00"), 0), -1);
    EXPECT_EQ(ClipsSyntax::StringEscapeAt(QStringLiteral("\\n"), 0), -1);
}

TEST(ClipsLiterals, NumbersAcceptDecimalCommaAndRejectTheRest)
{
    EXPECT_EQ(ClipsSyntax::Number(QStringLiteral("3,5")), QStringLiteral("3.5"));
    EXPECT_EQ(ClipsSyntax::Number(QStringLiteral("-12")), QStringLiteral("-12"));
    EXPECT_EQ(ClipsSyntax::Number(QStringLiteral("1.5e-3")), QStringLiteral("1.5e-3"));
    EXPECT_TRUE(ClipsSyntax::Number(QStringLiteral("12 ")).isEmpty());
    EXPECT_TRUE(ClipsSyntax::Number(QStringLiteral("1,000.5")).isEmpty());
    EXPECT_TRUE(ClipsSyntax::Number(QStringLiteral("high")).isEmpty());
    for (const char* yes : {"1.", ".5", "+3", "2E+10", "0"})
        EXPECT_TRUE(ClipsSyntax::IsNumberToken(QString::fromLatin1(yes))) << yes;
    for (const char* no : {".", "-", "1e", "e5", "1.2.3", "--1", "1e+", ""})
        EXPECT_FALSE(ClipsSyntax::IsNumberToken(QString::fromLatin1(no))) << no;
}

TEST(ClipsLiterals, BalancedCodeIgnoresParenthesesInStringsAndComments)
{
    EXPECT_TRUE(ClipsSyntax::IsBalanced(QStringLiteral("(+ 1 2) ; )))")));
    EXPECT_TRUE(ClipsSyntax::IsBalanced(QStringLiteral("(str-cat \")(\" \"\\\"\")")));
    EXPECT_FALSE(ClipsSyntax::IsBalanced(QStringLiteral("1) (defrule evil =>")));
    EXPECT_FALSE(ClipsSyntax::IsBalanced(QStringLiteral("(+ 1 2")));
    EXPECT_FALSE(ClipsSyntax::IsBalanced(QStringLiteral("\"open")));
}

TEST(ClipsLiterals, CommentTextKeepsLineBreaksOnOneLine)
{
    const QString text = QStringLiteral("a\nb\\n\r");
    const QString c = ClipsSyntax::CommentText(text);
    EXPECT_FALSE(c.contains(QLatin1Char('\n')));
    EXPECT_EQ(ClipsSyntax::UncommentText(c), text);
}

TEST(ClipsLiterals, CommentTextCarriesNoControlCharacterAtAll)
{
    const QString text = QStringLiteral("a\nb\\n\r\t\\u000A") + QChar(0) + QChar(0x85) + QStringLiteral("\\");
    const QString c = ClipsSyntax::CommentText(text);
    for (QChar ch : c)
        EXPECT_FALSE(ClipsSyntax::IsControl(ch)) << c.toStdString();
    EXPECT_EQ(ClipsSyntax::UncommentText(c), text);
}

} // namespace
