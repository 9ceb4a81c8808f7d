#include "QtPrinters.h"
#include "FakeMeasure.h"
#include "visual/LoomLadder.h"

#include <gtest/gtest.h>

namespace {

struct LadderCase {
    QString name;
    QStringList lines;
    int lineExtra;
    int width;
};

class Ladder : public ::testing::TestWithParam<LadderCase> {};

TEST_P(Ladder, StepsUpUntilNameAndLinesFit)
{
    FakeMeasure m;
    const auto& c = GetParam();
    EXPECT_EQ(LoomLadder::Fit(c.name, c.lines, c.lineExtra, m).Width, c.width);
}

// Bold name: 7 px a character + 8; lines: 6 px + 8, trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, Ladder,
    ::testing::Values(LadderCase{"abc", {}, 0, 70},                    // 29 fits 70
                      LadderCase{"abcdefghi", {}, 0, 140},             // 71 > 70
                      LadderCase{"a", {QString(11, 'x')}, 0, 140},     // 74 > 70
                      LadderCase{"a", {"  " + QString(10, 'x') + "  "}, 0, 70}, // trimmed: 68
                      LadderCase{"a", {QString(33, 'x')}, 0, 250},     // 206 > 200
                      LadderCase{QString(80, 'n'), {}, 0, 250}, // top rung
                      LadderCase{"a", {QString(16, 'x')}, 34, 70},     // 104 fits 70 + 34
                      LadderCase{"a", {QString(17, 'x')}, 34, 140}));  // 110 > 104

TEST(LadderRows, HeaderAndLineRowsAreWrappedHeightsPlusFour)
{
    FakeMeasure m;
    // 20 x 6 = 120 px wrapped at 250 + 34 - 8 = 276: one line.
    const TLadderFit fit = LoomLadder::Fit("n", {QString(20, 'x'), QString(60, 'y')}, 34, m);
    EXPECT_EQ(fit.Width, 250);
    EXPECT_EQ(fit.Header, 17);
    ASSERT_EQ(fit.Rows.size(), 2u);
    EXPECT_EQ(fit.Rows[0], 17);
    EXPECT_EQ(fit.Rows[1], 30); // 360 px at 276: two lines
    EXPECT_EQ(fit.Height(), 17 + 2 + 17 + 30);
}

TEST(LadderRows, ATallRowStepsUpToTheTopRung)
{
    FakeMeasure m;
    m.tall = [](const QString& t) { return t == "tall"; };
    EXPECT_EQ(LoomLadder::Fit("tall", {}, 0, m).Width, 250);
    EXPECT_EQ(LoomLadder::Fit("n", {"tall"}, 0, m).Width, 250);
    EXPECT_EQ(LoomLadder::Fit("n", {"flat"}, 0, m).Width, 70);
}

TEST(LadderRows, ARowShorterThanTheLimitStopsTheSteps)
{
    FakeMeasure m;
    // 39 characters: 234 + 8 px, so the top rung; wrapped at 242 it takes one line.
    const TLadderFit fit = LoomLadder::Fit("n", {QString(39, 'x')}, 0, m);
    EXPECT_EQ(fit.Width, 250);
    EXPECT_EQ(fit.Rows[0], 17);
}

} // namespace
