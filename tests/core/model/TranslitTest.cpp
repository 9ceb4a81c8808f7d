#include "model/Translit.h"

#include <gtest/gtest.h>

namespace {

struct TransCase {
    const char* direction;
    const char* input;
    const char* expected;
};

class Transliteration : public ::testing::TestWithParam<TransCase> {};

TEST_P(Transliteration, GivesExpectedText)
{
    const TTranslit& tr = TTranslit::Instance();
    const TransCase& c = GetParam();
    const TLineList& table = QString(c.direction) == "fl" ? tr.FL : tr.BL;
    EXPECT_EQ(tr.Trans(QString::fromUtf8(c.input), table).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, Transliteration, ::testing::Values(
    TransCase{"fl", "Щука и ёж", "Shchuka-i-ezh"},
    TransCase{"fl", "Давление", "Davlenie"},
    TransCase{"fl", "ЪЬъь", ""},
    TransCase{"fl", "Жук_№1 #5 50%", "Zhuk--1--5-50"},
    TransCase{"fl", "\"Ёлка\"", "Elka"},
    TransCase{"fl", "Latin stays", "Latin-stays"},
    TransCase{"fl", "ХЦЧШЩЭЮЯ", "KhTsChShShchEYuYa"},
    TransCase{"fl", "", ""},
    TransCase{"bl", "Shchi-i-kasha", "Щи и каша"},
    TransCase{"bl", "Luna", "Люна"},
    TransCase{"bl", "zhuk", "жюк"},
    TransCase{"bl", "Khokhloma", "Хохлома"},
    TransCase{"bl", "Yashcha", "Яща"},
    TransCase{"bl", "tsar", "цар"},
    TransCase{"bl", "Qq", "Qq"},
    TransCase{"bl", "xylophone", "хйлопхоне"}));

TEST(Translit, TablesHoldTheLinesInTheirOrder)
{
    const TTranslit& tr = TTranslit::Instance();
    ASSERT_EQ(tr.FL.Count(), 66 + 6);
    EXPECT_EQ(tr.FL.Strings(0), QString::fromUtf8("а=a"));
    EXPECT_EQ(tr.FL.Strings(1), QString::fromUtf8("А=A"));
    EXPECT_EQ(tr.FL.Strings(2), QString::fromUtf8("б=b"));
    EXPECT_EQ(tr.FL.Strings(54), QString::fromUtf8("ъ="));
    EXPECT_EQ(tr.FL.Strings(65), QString::fromUtf8("Я=Ya"));
    EXPECT_EQ(tr.FL.Strings(66), " =-");
    EXPECT_EQ(tr.FL.Strings(67), "_=-");
    EXPECT_EQ(tr.FL.Strings(68), QString::fromUtf8("№=-"));
    EXPECT_EQ(tr.FL.Strings(69), "\"=");
    EXPECT_EQ(tr.FL.Strings(70), "#=-");
    EXPECT_EQ(tr.FL.Strings(71), "%=");

    ASSERT_EQ(tr.BL.Count(), 16 + 48 + 1);
    EXPECT_EQ(tr.BL.Strings(0), QString::fromUtf8("zh=ж"));
    EXPECT_EQ(tr.BL.Strings(2), QString::fromUtf8("shch=щ"));
    EXPECT_EQ(tr.BL.Strings(15), QString::fromUtf8("Ch=Ч"));
    EXPECT_EQ(tr.BL.Strings(16), QString::fromUtf8("a=а"));
    EXPECT_EQ(tr.BL.Strings(tr.BL.Count() - 1), "-= ");
}

TEST(Translit, SequentialAndOnePassAgreeOnFL)
{
    // The one-pass path must give what applying the lines in order gives.
    const TTranslit& tr = TTranslit::Instance();
    TLineList copy;
    copy.Assign(tr.FL);
    const QString text = QString::fromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю #1 №2 \"x\" 5%_");
    QString expected = text;
    for (int i = 0; i < copy.Count(); ++i)
        expected.replace(copy.Names(i), copy.ValueFromIndex(i));
    EXPECT_EQ(tr.Trans(text, tr.FL), expected);
    EXPECT_EQ(tr.Trans(text, copy), expected);
}

TEST(Translit, AnyTableAppliesLinesInOrder)
{
    TLineList table;
    table.Add("ab=x");
    table.Add("x=y");
    table.Add("=ignored");
    EXPECT_EQ(TTranslit::Instance().Trans("abab xa", table), "yy ya");
}

} // namespace
