#include "GuiApp.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(MainWindow, IsTitledOrvex)
{
    app();
    TMainForm w;
    EXPECT_EQ(w.windowTitle(), "Orvex");
}

TEST(Fonts, CyrillicGlyphsAreAvailable)
{
    app();
    QFontMetrics fm(QApplication::font());
    EXPECT_TRUE(fm.inFont(QChar(0x411))) << "install fonts-dejavu-core";
}

} // namespace
