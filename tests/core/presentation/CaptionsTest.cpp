/*
 * Tests the display captions of templates, facts, slots and tasks, how stored values are shown,
 * and which colour band a similarity score gets.
 */
#include "PresentationFixtures.h"
#include "presentation/Captions.h"
#include "reasoning/SimilarityColour.h"

#include <gtest/gtest.h>

namespace {

TEST(Captions, DescriptionInParenthesesUnlessEmptyButFactsTrimFirst)
{
    // A template keeps a blank description untrimmed in parentheses. A fact's description is
    // dropped when it trims to empty, yet a non-blank one is shown untrimmed, as in "( today )".
    // CheckFact never shows the description.
    auto t = fixture::templ("T001", "visit", {}, "Visit");
    auto f = fixture::fact("F001", "visit", {}, "Visit");
    t->Description = f->Description = QStringLiteral("  ");
    EXPECT_EQ(Captions::Of(*t), "[T001] Visit (  )");
    EXPECT_EQ(Captions::Of(*f), "[F001] Visit");
    f->Description = QStringLiteral(" today ");
    EXPECT_EQ(Captions::Of(*f), "[F001] Visit ( today )");
    EXPECT_EQ(Captions::CheckFact(*f), "[F001] Visit");
    t->Description.clear();
    EXPECT_EQ(Captions::Of(*t), "[T001] Visit");

    TSlot s;
    s.Name = QStringLiteral("age");
    EXPECT_EQ(Captions::Of(s), "age");
    s.Description = QStringLiteral(" ");
    EXPECT_EQ(Captions::Of(s), "age ( )");
    TTask task;
    task.ID = QStringLiteral("P001");
    EXPECT_EQ(Captions::Of(task), "P001");
}

struct ShownCase {
    const char* value;
    const char* shown;
};

class ShownValues : public ::testing::TestWithParam<ShownCase> {};

// A blank is added after each comma or semicolon that lacks one, and underscores become blanks
// without doubling, so "x,_y" becomes "x, y".
TEST_P(ShownValues, BlankAfterCommasAndSemicolonsBlanksForUnderscores)
{
    EXPECT_EQ(Captions::ShownValue(QString::fromUtf8(GetParam().value)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Presentation, ShownValues,
                         ::testing::Values(ShownCase{"a,b;c", "a, b; c"}, ShownCase{"a, b; c", "a, b; c"},
                                           ShownCase{"high_fever", "high fever"}, ShownCase{"x,_y", "x, y"},
                                           ShownCase{"1,5", "1, 5"}, ShownCase{"end;", "end; "},
                                           ShownCase{"", ""}));

struct ColourCase {
    const char* value;
    int colour;
};

// Packs red into the low byte, then green, then blue; for example, rgb(0, 255, 0) is 0xFF00.
constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

class SimilarityColours : public ::testing::TestWithParam<ColourCase> {};

// Boundary values: "0.9" and "0.895" land in the top band but "0.89" does not. Each lower band
// starts just above its boundary (0.75, 0.5, 0.2). Zero and unparsable text share the last band,
// and a decimal comma reads like a point.
TEST_P(SimilarityColours, BandsAt90_75_50And20Percent)
{
    EXPECT_EQ(GetColorForOutputResultsPublication(QString::fromLatin1(GetParam().value), 1), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(
    Presentation, SimilarityColours,
    ::testing::Values(ColourCase{"1", rgb(0, 255, 0)}, ColourCase{"0.9", rgb(0, 255, 0)},
                      ColourCase{"0.895", rgb(0, 255, 0)}, ColourCase{"0.89", rgb(192, 220, 192)},
                      ColourCase{"0.76", rgb(192, 220, 192)}, ColourCase{"0.75", rgb(166, 202, 240)},
                      ColourCase{"0.51", rgb(166, 202, 240)}, ColourCase{"0.5", rgb(255, 255, 0)},
                      ColourCase{"0.21", rgb(255, 255, 0)}, ColourCase{"0.2", rgb(240, 207, 200)},
                      ColourCase{"0", rgb(240, 207, 200)}, ColourCase{"nonsense", rgb(240, 207, 200)},
                      // a file from a locale with a decimal comma
                      ColourCase{"0,76", rgb(192, 220, 192)}, ColourCase{"0,9", rgb(0, 255, 0)}));

} // namespace
