#include "QtPrinters.h"
#include "model/Object.h"
#include "visual/LoomParams.h"

#include <gtest/gtest.h>

namespace {

TLineList params(const char* text)
{
    TLineList p;
    p.SetText(QString::fromUtf8(text));
    return p;
}

TEST(LoomParams, ReadsKeyedPositionsAndTheUnkeyedSize)
{
    const TLineList p = params("xR12=15\r\nyR12=40\r\nw=174\r\nh=36\r\nxT1=3\r\nyT1=4");
    EXPECT_EQ(LoomParams::Box(p, "R12"), QRect(15, 40, 174, 36));
    EXPECT_EQ(LoomParams::Position(p, "T1"), QPoint(3, 4));
}

TEST(LoomParams, MissingOrNonNumericLinesFail)
{
    EXPECT_THROW(LoomParams::Position(params("xR1=5"), "R1"), EConvertError);
    EXPECT_THROW(LoomParams::Position(params("xR1=5\r\nyR1=abc"), "R1"), EConvertError);
    EXPECT_THROW(LoomParams::Size(params("w=\r\nh=1")), EConvertError);
}

TEST(LoomParams, MissingPositionsAreAddedAndExistingOnesKept)
{
    TLineList p = params("yR1=99");
    EXPECT_TRUE(LoomParams::SetMissingPosition(p, "R1", 15, 15));
    EXPECT_EQ(LoomParams::Position(p, "R1"), QPoint(15, 99));
    EXPECT_FALSE(LoomParams::SetMissingPosition(p, "R1", 1, 1));
    EXPECT_EQ(LoomParams::Position(p, "R1"), QPoint(15, 99));
}

TEST(LoomParams, SizeIsRewrittenInPlace)
{
    TLineList p = params("w=1\r\nxA=2\r\nh=3");
    LoomParams::SetSize(p, QSize(70, 80));
    EXPECT_EQ(p.Text(), "w=70\r\nxA=2\r\nh=80\r\n");
}

TEST(LoomParams, DuplicateKeysKeepTheFirstLineInOrder)
{
    TLineList p = params("xR1=1\r\nw=5\r\nxR1=2\r\nyR1=3\r\nw=6\r\nyR1=4\r\nh=7");
    LoomParams::RemoveDuplicateKeys(p);
    EXPECT_EQ(p.Text(), "xR1=1\r\nw=5\r\nyR1=3\r\nh=7\r\n");
}

TEST(LoomParams, DedupRunsWhenTheScopeIsLeftByAFailure)
{
    TLineList p = params("w=1\r\nw=2");
    try {
        LoomParams::TDedupOnExit guard(p);
        LoomParams::Read(p, "missing");
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(p.Text(), "w=1\r\n");
}

} // namespace
