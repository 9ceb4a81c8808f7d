// The update centre's window and its reading of the server setting.
#include "../GuiApp.h"
#include "../Screenshot.h"
#include "UpdateCentre.h"
#include "WaitUntil.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UpdateCentreWindow, ReadsTheServerFromTheSettings)
{
    EXPECT_EQ(TUpdateCentre::ServerBase("lang=ru\r\ntessel_server_url=127.0.0.1:9000\r\n"), "http://127.0.0.1:9000");
    EXPECT_EQ(TUpdateCentre::ServerBase("TESSEL_SERVER_URL=https://u.example.org/\r\n"), "https://u.example.org");
    EXPECT_EQ(TUpdateCentre::ServerBase("tessel_server_url=file:///etc\r\n"), "");
    EXPECT_EQ(TUpdateCentre::ServerBase("lang=en\r\n"), "");
}

TEST(UpdateCentreWindow, WithoutAServerEndsInTheErrorState)
{
    app();
    QTemporaryDir folder; // no Config/: no server, no key
    TUpdateCentre w(folder.path());
    EXPECT_EQ(w.size(), QSize(422, 109));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("ORVX: Центр обновления"));
    EXPECT_EQ(w.findChild<QProgressBar*>("Progress")->width(), 147);
    w.show();
    saveScreenshot(&w, "update-centre");
    // With no server the window shows its error status, then closes itself with Outcome 1.
    ASSERT_TRUE(WaitUntil([&] { return w.Status() == QString::fromUtf8("Ошибка"); }, 10000));
    saveScreenshot(&w, "update-centre-error");
    ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }, 10000));
    EXPECT_EQ(w.Outcome(), 1);
}

} // namespace
