#include "QtPrinters.h"
#include "visual/LoomArrows.h"

#include "model/LineList.h"
#include "model/Object.h"

#include <gtest/gtest.h>

namespace {

TLineList box(int x, int y, int w, int h)
{
    TLineList p;
    p.SetText(QStringLiteral("xD=%1\r\nyD=%2\r\nw=%3\r\nh=%4").arg(x).arg(y).arg(w).arg(h));
    return p;
}

TEST(LoomConnector, RunsBetweenTheFacingEdgesOfBoxesSideBySide)
{
    TLoomArrowCanvas canvas;
    Loom::DrawConnector(box(0, 0, 100, 50), box(200, 0, 100, 50), "D", canvas, Qt::DotLine, 128, 0, 0);
    ASSERT_EQ(canvas.Arrows.size(), 1u);
    const TLoomArrow& a = canvas.Arrows[0];
    EXPECT_EQ(a.Start, QPoint(100, 25));
    EXPECT_EQ(a.End, QPoint(200, 25));
    // Wings of 12 at pi +- 0.322 from the direction of the line.
    EXPECT_EQ(a.Wing1, QPoint(189, 29));
    EXPECT_EQ(a.Wing2, QPoint(189, 21));
    EXPECT_EQ(a.Style, Qt::DotLine);
    EXPECT_EQ(a.Colour, 128);
    EXPECT_FALSE(a.HasLabel);
}

TEST(LoomConnector, RunsBetweenTheFacingEdgesOfBoxesAboveEachOther)
{
    TLoomArrowCanvas canvas;
    Loom::DrawConnector(box(0, 0, 100, 50), box(0, 200, 100, 50), "D", canvas, Qt::SolidLine, 128, 0, 0);
    EXPECT_EQ(canvas.Arrows[0].Start, QPoint(50, 50));
    EXPECT_EQ(canvas.Arrows[0].End, QPoint(50, 200));
}

TEST(LoomConnector, ScrollOffsetsShiftEveryPoint)
{
    TLoomArrowCanvas canvas;
    Loom::DrawConnector(box(0, 0, 100, 50), box(200, 0, 100, 50), "D", canvas, Qt::SolidLine, 128, 7, -3, "add");
    const TLoomArrow& a = canvas.Arrows[0];
    EXPECT_EQ(a.Start, QPoint(107, 22));
    EXPECT_EQ(a.End, QPoint(207, 22));
    EXPECT_EQ(a.Wing1, QPoint(196, 26));
    EXPECT_EQ(a.LabelCentre, QPoint(152, 22));
}

struct LabelCase {
    const char* op;
    const char* text;
};

class LoomConnectorLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LoomConnectorLabel, SitsOnTheGrownTargetBoxWithAPlusOnlyForAdd)
{
    TLoomArrowCanvas canvas;
    Loom::DrawConnector(box(0, 0, 100, 50), box(200, 0, 100, 50), "D", canvas, Qt::SolidLine, 128, 0, 0,
                        QString(GetParam().op));
    const TLoomArrow& a = canvas.Arrows[0];
    EXPECT_TRUE(a.HasLabel);
    // Segment of 100: the target box grown by 55 is crossed at x = 145.
    EXPECT_EQ(a.LabelCentre, QPoint(145, 25));
    EXPECT_EQ(a.LabelText, QString(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoomConnectorLabel,
    ::testing::Values(LabelCase{"add", "+"}, LabelCase{"rem", ""}, LabelCase{"mdf", ""}, LabelCase{"", ""}));

TEST(LoomConnector, OverlappingBoxesJoinTheirCentres)
{
    TLoomArrowCanvas canvas;
    Loom::DrawConnector(box(0, 0, 100, 50), box(0, 0, 100, 50), "D", canvas, Qt::SolidLine, 128, 0, 0);
    EXPECT_EQ(canvas.Arrows[0].Start, QPoint(50, 25));
    EXPECT_EQ(canvas.Arrows[0].End, QPoint(50, 25));
}

TEST(LoomConnector, AMissingPositionFails)
{
    TLoomArrowCanvas canvas;
    TLineList unplaced;
    unplaced.SetText("w=1\r\nh=1");
    EXPECT_THROW(Loom::DrawConnector(box(0, 0, 1, 1), unplaced, "D", canvas, Qt::SolidLine, 128, 0, 0),
                 EConvertError);
    EXPECT_TRUE(canvas.Arrows.empty());
}

TEST(LoomConnectorGeometry, EdgesAreTriedTopLeftRightBottom)
{
    // Through the top-left corner: the top edge wins.
    const auto p = Loom::ConnectorGeometry::EdgeCrossing(QRect(10, 10, 20, 20), QPointF(0, 0), QPointF(20, 20));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, QPoint(10, 10));
    EXPECT_FALSE(Loom::ConnectorGeometry::EdgeCrossing(QRect(10, 10, 20, 20), QPointF(0, 0), QPointF(5, 5)));
}

} // namespace
