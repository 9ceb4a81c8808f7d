#include "FakeMeasure.h"
#include "LoomFixtures.h"
#include "visual/LoomBoxes.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

using Rects = std::vector<TLoomFrameRect>;

QRect captionRect(const TLoomBox& b, size_t i)
{
    return b.Captions.at(i).Rect;
}

TEST(LoomBoxes, TemplateBoxFollowsTheLadder)
{
    FakeMeasure m;
    auto t = fixture::templ("T1", "Patient", {{"age", "30", "Number"}, {"name", "", ""}});
    const TLoomBox b = LoomBoxes::TemplateBox(*t, m);
    // Rung 140 ("age : Number = 30": 110 px); rows of 17; H = 17 + 2 + 34.
    EXPECT_EQ(b.Size, QSize(152, 65));
    EXPECT_EQ(b.Frame.Style, Qt::SolidLine);
    EXPECT_EQ(b.Frame.Width, 2);
    EXPECT_EQ(b.Frame.Rects, (Rects{{1, 1, 151, 64}, {5, 5, 147, 60}}));
    EXPECT_EQ(b.Frame.Lines, std::vector<QLine>{QLine(5, 23, 146, 23)});
    ASSERT_EQ(b.Captions.size(), 3u);
    EXPECT_EQ(captionRect(b, 0), QRect(6, 6, 139, 16));
    EXPECT_TRUE(b.Captions[0].Bold);
    EXPECT_EQ(b.Captions[1].Text, "age : Number = 30");
    EXPECT_EQ(captionRect(b, 1), QRect(10, 24, 132, 17));
    EXPECT_EQ(b.Captions[1].Align, Qt::AlignLeft);
    EXPECT_EQ(b.Captions[2].Text, "name : String");
    EXPECT_EQ(captionRect(b, 2), QRect(10, 41, 132, 17));
    EXPECT_EQ(t->Slot(1)->DataType, "String");
    EXPECT_EQ(LoomParams::Size(*t->DrawParams), QSize(152, 65));
}

TEST(LoomBoxes, CaptionsShowUnderscoresAsBlanks)
{
    FakeMeasure m;
    auto t = fixture::templ("T1", "blood_test", {{"sugar_level", "", "Number"}});
    const TLoomBox b = LoomBoxes::TemplateBox(*t, m);
    EXPECT_EQ(b.Captions[0].Text, "blood test");
    EXPECT_EQ(b.Captions[1].Text, "sugar level : Number");
}

TEST(LoomBoxes, ScaleBoxIsDottedWithFourCentredLines)
{
    FakeMeasure m;
    auto s = fixture::temperatureScale();
    const TLoomBox b = LoomBoxes::ScaleBox(*s, m);
    EXPECT_EQ(b.Size, QSize(144, 91));
    EXPECT_EQ(b.Frame.Style, Qt::DotLine);
    EXPECT_EQ(b.Frame.Width, 1);
    EXPECT_EQ(b.Frame.Rects, (Rects{{1, 1, 144, 91}}));
    EXPECT_EQ(b.Frame.Lines, std::vector<QLine>{QLine(1, 20, 144, 20)});
    ASSERT_EQ(b.Captions.size(), 5u);
    EXPECT_EQ(captionRect(b, 0), QRect(2, 2, 140, 17));
    const QStringList texts = {"[35; 42]", "{low; normal; high}", "C", "Tabular"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.Captions[static_cast<size_t>(i) + 1].Text, texts[i]);
        EXPECT_EQ(captionRect(b, static_cast<size_t>(i) + 1), QRect(6, 21 + 17 * i, 134, 17));
    }
}

TEST(LoomBoxes, TermBoxHasAKindCompartment)
{
    FakeMeasure m;
    auto s = fixture::temperatureScale();
    TFVar& low = *s->Term(0);
    const TLoomBox b = LoomBoxes::TermBox(low, m);
    EXPECT_EQ(b.Size, QSize(108, 40));
    EXPECT_EQ(b.Frame.Rects, (Rects{{1, 1, 108, 40}, {74, 1, 108, 21}}));
    EXPECT_EQ(b.Frame.Lines, std::vector<QLine>{QLine(1, 20, 74, 20)});
    EXPECT_EQ(captionRect(b, 0), QRect(2, 2, 70, 17));
    EXPECT_EQ(captionRect(b, 1), QRect(75, 2, 30, 17));
    EXPECT_EQ(b.Captions[1].Text, "T");
    EXPECT_EQ(b.Captions[2].Text, "{35/1; 37/0}");
    EXPECT_EQ(captionRect(b, 2), QRect(6, 21, 98, 17));
}

TEST(LoomBoxes, FactBoxKeepsItsTextSizeAndShowsTheCertaintyFactor)
{
    auto f = fixture::fact("F1", "patient", {{"name", "Ivanov"}, {"temperature", "HIGH"}, {"CF", "0.8"}, {"x", " "}});
    const TLoomBox b = LoomBoxes::FactBox(*f, 2);
    EXPECT_EQ(b.Size, QSize(178, 57));
    EXPECT_EQ(LoomParams::Size(*f->DrawParams), QSize(174, 53));
    EXPECT_EQ(b.Frame.Style, Qt::SolidLine);
    EXPECT_EQ(b.Frame.Width, 2);
    EXPECT_EQ(b.Frame.Rects, (Rects{{1, 1, 178, 57}, {144, 1, 178, 21}}));
    EXPECT_EQ(b.Frame.Lines, std::vector<QLine>{QLine(1, 20, 144, 20)});
    ASSERT_EQ(b.Captions.size(), 4u);
    EXPECT_EQ(captionRect(b, 0), QRect(2, 2, 140, 17));
    EXPECT_EQ(b.Captions[1].Text, "0,8");
    EXPECT_EQ(captionRect(b, 1), QRect(145, 2, 30, 17));
    EXPECT_EQ(b.Captions[2].Text, "name = ivanov");
    EXPECT_EQ(captionRect(b, 2), QRect(6, 21, 168, 17));
    EXPECT_EQ(b.Captions[3].Text, "temperature = high");
    EXPECT_EQ(captionRect(b, 3), QRect(6, 38, 168, 17));

    const TLoomBox condition = LoomBoxes::FactBox(*f, 1);
    EXPECT_EQ(condition.Frame.Style, Qt::DashLine);
    EXPECT_EQ(condition.Frame.Width, 1);
}

TEST(LoomBoxes, FactWithAWordForCertaintyShowsADash)
{
    auto f = fixture::fact("F1", "p", {{"КУ", "high"}});
    EXPECT_EQ(LoomBoxes::FactBox(*f, 2).Captions[1].Text, "-");
}

struct FactWidthCase {
    int nameLength;
    std::vector<int> lineLengths;
    int inner;
};

class FactWidths : public ::testing::TestWithParam<FactWidthCase> {};

TEST_P(FactWidths, AreChosenByCharacterCounts)
{
    QStringList lines;
    for (int n : GetParam().lineLengths)
        lines << QString(n, 'x');
    const auto w = LoomBoxes::FactWidths(QString(GetParam().nameLength, 'n'), lines);
    EXPECT_EQ(w.Inner, GetParam().inner);
    EXPECT_EQ(w.Text, GetParam().inner + 34);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactWidths,
    ::testing::Values(FactWidthCase{15, {17}, 140}, FactWidthCase{16, {}, 200}, FactWidthCase{33, {}, 200},
                      FactWidthCase{34, {}, 250}, FactWidthCase{5, {18}, 140}, FactWidthCase{5, {30}, 200},
                      FactWidthCase{5, {39}, 200}, FactWidthCase{5, {40}, 250}, FactWidthCase{20, {25}, 200},
                      FactWidthCase{5, {30, 20}, 200}, FactWidthCase{40, {18}, 250}));

TEST(FactHeights, AreEstimatedFromCharactersPerLine)
{
    EXPECT_EQ(LoomBoxes::FactTextHeight(QString(23, 'x'), 174, true), 13);
    EXPECT_EQ(LoomBoxes::FactTextHeight(QString(24, 'x'), 174, true), 26);
    EXPECT_EQ(LoomBoxes::FactTextHeight(QString(30, 'x'), 174, false), 26);
    EXPECT_EQ(LoomBoxes::FactTextHeight(QString(95, 'x'), 284, false), 39);
    EXPECT_EQ(LoomBoxes::FactTextHeight(QString(), 234, false), 0);
    EXPECT_EQ(LoomBoxes::FactBreakStep(234, true), 33);
    EXPECT_EQ(LoomBoxes::FactBreakStep(284, false), 49);
}

TEST(FactHeights, LongNamesGetBreakBlanks)
{
    // 60 characters: width 284, bold step 45: one blank at 45.
    auto f = fixture::fact("F1", "p", {{"a", "1"}}, QString(60, 'n'));
    const TLoomBox b = LoomBoxes::FactBox(*f, 2);
    EXPECT_EQ(b.Captions[0].Text, QString(44, 'n') + ' ' + QString(16, 'n'));
    EXPECT_EQ(b.Captions[0].Rect.width(), 250);
    // 61 characters at 38 a line: 2 lines.
    EXPECT_EQ(b.Captions[0].Rect.height(), 26 + 4);
}

struct RuleHeaderCase {
    bool ruleTemplate;
    int nameLength;
    bool tall;
    int state;
    int header;
};

class RuleHeaders : public ::testing::TestWithParam<RuleHeaderCase> {};

TEST_P(RuleHeaders, StartFromTheNameAndGrowWhenTall)
{
    FakeMeasure m;
    const auto& c = GetParam();
    if (c.tall)
        m.tall = [](const QString&) { return true; };
    const QString name(c.nameLength, 'r');
    const auto rh = c.ruleTemplate ? LoomBoxes::GRuleHeader(name, m) : LoomBoxes::RuleHeader(name, m);
    EXPECT_EQ(rh.State, c.state);
    EXPECT_EQ(rh.Header, c.header);
}

// Rules start at 140 and go by name length; rule templates start at 70 and step once
// when length x 7 + 10 exceeds the state (8 characters: 66; 9: 73; 30: one step to 140,
// then 210 px wrap into two lines, which is not tall).
INSTANTIATE_TEST_SUITE_P(Cases, RuleHeaders,
    ::testing::Values(RuleHeaderCase{false, 1, false, 140, 30}, RuleHeaderCase{false, 25, false, 140, 30},
                      RuleHeaderCase{false, 26, false, 200, 30}, RuleHeaderCase{false, 34, false, 250, 30},
                      RuleHeaderCase{false, 5, true, 250, 56}, RuleHeaderCase{true, 8, false, 70, 30},
                      RuleHeaderCase{true, 9, false, 140, 30}, RuleHeaderCase{true, 30, false, 140, 30},
                      RuleHeaderCase{true, 2, true, 250, 56}));

TEST(LoomBoxes, RuleBoxHasCertaintyAndPriorityCompartments)
{
    FakeMeasure m;
    auto r = fixture::rule("R1", "R");
    r->CF = "0.9";
    r->Salience = "5";
    const TLoomBox b = LoomBoxes::RuleBox(*r, m);
    EXPECT_EQ(b.Size, QSize(170, 34));
    EXPECT_EQ(b.Frame.Rects, (Rects{{1, 1, 170, 34}, {136, 1, 170, 19}, {136, 17, 170, 34}}));
    ASSERT_EQ(b.Captions.size(), 3u);
    EXPECT_EQ(captionRect(b, 0), QRect(2, 2, 133, 30));
    EXPECT_EQ(b.Captions[1].Text, "0.9");
    EXPECT_EQ(captionRect(b, 1), QRect(138, 2, 30, 14));
    EXPECT_EQ(b.Captions[2].Text, "5");
    EXPECT_EQ(captionRect(b, 2), QRect(138, 18, 30, 13));
    EXPECT_EQ(LoomParams::Size(*r->DrawParams), QSize(170, 34));

    r->CF.clear();
    r->Name = "A+B>C";
    const TLoomBox c = LoomBoxes::RuleBox(*r, m);
    EXPECT_EQ(c.Captions[0].Text, "A + B -> C");
    EXPECT_EQ(c.Captions[1].Text, "-");
}

TEST(LoomBoxes, RuleTemplateBoxShowsDashesInBothCompartments)
{
    FakeMeasure m;
    auto b = fixture::loomBase();
    const TLoomBox box = LoomBoxes::GRuleBox(*b.grule, m);
    EXPECT_EQ(box.Captions[0].Text, "patient + patient -> diagnosis");
    EXPECT_EQ(box.Captions[1].Text, "-");
    EXPECT_EQ(box.Captions[2].Text, "-");
    EXPECT_EQ(box.Kind, TElementKind::GRule);
}

} // namespace
