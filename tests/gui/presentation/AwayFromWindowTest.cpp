// Work taken off the window's thread: the event loop keeps turning while it runs, and what
// the work returns or throws reaches the caller.
#include "GuiTestApp.h"
#include "gui/presentation/AwayFromWindow.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST(AwayFromWindow, TheEventLoopTurnsWhileTheWorkRuns)
{
    guiTestApp();
    // The work waits for a timer of the window's thread: run on that thread, it would
    // wait out its whole deadline and see nothing.
    std::atomic<bool> turned{false};
    QTimer::singleShot(0, [&] { turned = true; });
    const bool sawTurn = AwayFromWindow::Run([&] {
        const QDeadlineTimer deadline(10000);
        while (!turned && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return turned.load();
    });
    EXPECT_TRUE(sawTurn);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is taken back";
}

TEST(AwayFromWindow, WhatTheWorkReturnsOrThrowsReachesTheCaller)
{
    guiTestApp();
    EXPECT_EQ(AwayFromWindow::Run([] { return QString("written"); }), "written");
    EXPECT_THROW(AwayFromWindow::Run([]() -> int { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
