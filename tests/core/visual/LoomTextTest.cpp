#include "QtPrinters.h"
#include "model/FScale.h"
#include "model/Slot.h"
#include "visual/LoomText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* in;
    const char* out;
};

class RuleDisplayName : public ::testing::TestWithParam<TextCase> {};
TEST_P(RuleDisplayName, SpreadsPlusAndArrow)
{
    EXPECT_EQ(LoomText::RuleDisplayName(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(Cases, RuleDisplayName,
    ::testing::Values(TextCase{"A+B>C", "A + B -> C"}, TextCase{"A + B>C", "A + B -> C"},
                      TextCase{"A + B -> C", "A + B -> C"}, TextCase{"A+B -> C>D", "A + B -> C>D"},
                      TextCase{"plain", "plain"}));

class Semicolons : public ::testing::TestWithParam<TextCase> {};
TEST_P(Semicolons, GetABlankWhenAnotherCharacterFollows)
{
    EXPECT_EQ(LoomText::BlankAfterSemicolons(GetParam().in), QString(GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(Cases, Semicolons,
    ::testing::Values(TextCase{"a;b;c", "a; b; c"}, TextCase{"a; b", "a; b"}, TextCase{"a;", "a;"},
                      TextCase{";;x", "; ; x"}));

class Certainty : public ::testing::TestWithParam<TextCase> {};
TEST_P(Certainty, ShowsCommaDecimalsOrADash)
{
    EXPECT_EQ(LoomText::CertaintyText(GetParam().in), QString(GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(Cases, Certainty,
    ::testing::Values(TextCase{"0.8", "0,8"}, TextCase{"0,5", "0,5"}, TextCase{"1", "1"},
                      TextCase{"word", "-"}, TextCase{"", "-"}));

TEST(LoomText, BreakBlanksGoAtEveryStepBelowTheOriginalLength)
{
    EXPECT_EQ(LoomText::WithBreakBlanks("abcdefghij", 4), "abc def ghij");
    EXPECT_EQ(LoomText::WithBreakBlanks("abcdefgh", 4), "abc defgh");
    EXPECT_EQ(LoomText::WithBreakBlanks("abc", 4), "abc");
}

TEST(LoomText, CertaintySlotsAreFoundByName)
{
    for (const char* name : {"CF", "cf", " КУ ", "Коэффициент уверенности эксперта"}) {
        TSlot s;
        s.Name = QString::fromUtf8(name);
        EXPECT_TRUE(LoomText::IsCertaintySlot(s)) << name;
    }
    TSlot other;
    other.Name = "CFX";
    EXPECT_FALSE(LoomText::IsCertaintySlot(other));
}

TEST(LoomText, TemplateSlotLineFillsAnEmptyDataType)
{
    TSlot s;
    s.Name = "colour";
    s.Value = "  red;green ";
    EXPECT_EQ(LoomText::TemplateSlotLine(s), "colour : String = red;green");
    EXPECT_EQ(s.DataType, "String");
    s.Value = " ";
    s.DataType = "Number";
    EXPECT_EQ(LoomText::TemplateSlotLine(s), "colour : Number");
}

TEST(LoomText, ScaleAndTermTexts)
{
    auto s = New<TFScale>();
    s->Min = "0";
    s->Max = "1";
    auto v = New<TFVar>();
    v->Name = "low";
    v->ListOfValues->SetText("0=1\r\n0.5=0");
    s->AddTerm(v);
    auto w = New<TFVar>();
    w->Name = "high";
    s->AddTerm(w);
    EXPECT_EQ(LoomText::ScaleLines(*s), QStringList({"[0; 1]", "{low; high}", "-", ""}));
    EXPECT_EQ(LoomText::TermPoints(*v), "{0/1; 0.5/0}");
    EXPECT_EQ(LoomText::TermPoints(*w), "{}");
    v->FType = "tabular";
    EXPECT_EQ(LoomText::TermKind(*v), "T");
    v->FType = "Analytical triangle";
    EXPECT_EQ(LoomText::TermKind(*v), "A");
}

TEST(LoomText, FactLinesShowTheSlotsOwnConstraint)
{
    TSlot s;
    s.Name = "age";
    s.Value = "SEVENTY";
    EXPECT_EQ(LoomText::FactShownLine(s), "age = seventy");
    s.Constraint = ">";
    EXPECT_EQ(LoomText::FactShownLine(s), "age>seventy");
    EXPECT_EQ(LoomText::FactMeasureLine(s), "age = seventy");
}

} // namespace
