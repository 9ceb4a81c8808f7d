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
                      SymbolCase{"a::b", "a%3A%3Ab"}, SymbolCase{"№1", "%u21161"}, SymbolCase{"*g*", "%2Ag%2A"}));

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

} // namespace
