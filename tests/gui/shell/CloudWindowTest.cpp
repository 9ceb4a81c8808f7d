// The main window against a running orvx-cloud: the lists fill the cloud menus in the
// background, a chosen base opens in the import dialog, the update notice offers what the
// server announces.
#include "../OwnProgramFolder.h"
#include "../ScriptedBoxes.h"
#include "../Screenshot.h"
#include "CloudServerProcess.h"
#include "WaitUntil.h"
#include "gui/dialogs/TransferDialog.h"
#include "gui/shell/CloudShell.h"
#include "gui/shell/MainWindow.h"
#include "model/KnowledgeBase.h"
#include "storage/AppSettings.h"
#include "gui/shell/MainMenus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The texts of a menu's actions in menu order. A separator would give an empty string.
QStringList captions(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

// Each test gets its own program folder and linked libraries, plus a server with two bases
// published before it starts. Tests that write no bases list of their own still find two bases in
// the menu.
class CloudWindow : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        linkLibraries();
        server.Publish("car_diagnosis_en.ekb", "1 cars.ekb");
        server.Publish("patients_en.ekb", "2 patients.ekb");
    }
    bool start()
    {
        // The reason for a failed start is in server.why. Callers ASSERT on the result to stop the
        // test.
        if (!server.Start()) {
            ADD_FAILURE() << server.why.toStdString();
            return false;
        }
        return true;
    }
    // A window pointed at the server whose start-up fetch has ended.
    std::unique_ptr<TMainForm> fetchedWindow()
    {
        // A fresh window, pointed at this test's server before any fetch.
        auto w = std::make_unique<TMainForm>();
        w->Settings().Config.TesselServerUrl = server.Url;
        // The spy exists before StartFetch, so a Fetched signal sent early is not missed.
        QSignalSpy fetched(&w->Cloud(), &TCloudShell::Fetched);
        w->Cloud().StartFetch();
        // Waits up to 30000 ms. This is EXPECT, so the window is still returned after a timeout.
        EXPECT_TRUE(WaitUntil([&] { return fetched.count() > 0; }, 30000));
        return w;
    }

    CloudServerProcess server;
};

TEST_F(CloudWindow, ListsFillTheMenusWithoutBlockingTheWindow)
{
    // Records are split by "~" and fields by ";". The first record has no type, and the test below
    // expects its kbType to be 0.
    server.Write("knowledge-bases.list", "id=a;name=Three word name;status=1~id=b;name=Cars;type=1;status=1");
    // The module with status 0 is left out of the menu.
    server.Write("modules.list", "name=Fuzzy sets;status=1~name=Retired module;status=0~name=Loom shapes;status=1");
    ASSERT_TRUE(start());
    TMainForm w;
    w.Settings().Config.TesselServerUrl = server.Url;
    QSignalSpy fetched(&w.Cloud(), &TCloudShell::Fetched);
    // The window's own timers keep ticking while the lists are fetched.
    int ticks = 0;
    // Every 5 ms the ticker counts a tick, which only happens if the event loop turns during the
    // fetch.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    QElapsedTimer started;
    started.start();
    w.Cloud().StartFetch();
    // StartFetch returns within 500 ms, so the lists are not fetched inside the call.
    EXPECT_LT(started.elapsed(), 500);
    // A spy is needed to wait for the lists, because the call above returns before they arrive.
    ASSERT_TRUE(WaitUntil([&] { return fetched.count() > 0; }, 30000));
    EXPECT_GT(ticks, 0);

    QMenu* bases = w.Menus().Menu("CloudBasesMenu");
    QMenu* modules = w.Menus().Menu("CloudModulesMenu");
    EXPECT_EQ(captions(bases), (QStringList{"Three word name", "Cars"}));
    EXPECT_TRUE(bases->isEnabled());
    // Only modules of status 1 are shown.
    EXPECT_EQ(captions(modules), (QStringList{"Fuzzy sets", "Loom shapes"}));
    EXPECT_TRUE(modules->isEnabled());
    EXPECT_EQ(w.Cloud().Bases()[0]->kbType, 0);
    EXPECT_EQ(w.Menus().Menu("CloudMenu")->title(), "Tessel Cloud [beta]");
    // The last list answer is logged; the second service is not asked while its address is unset.
    QFile log(dir.filePath("Config/Tessel_request.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Three word name"));
    EXPECT_FALSE(QFile::exists(dir.filePath("Config/Oriel_request.log")));

    // Screenshots are only taken when ORVX_SCREENSHOT_DIR is set. Each popup is followed by
    // processEvents, so the menus are painted before they are captured.
    if (!qEnvironmentVariable("ORVX_SCREENSHOT_DIR").isEmpty()) {
        w.resize(900, 600);
        w.show();
        QMenu* cloud = w.Menus().Menu("CloudMenu");
        cloud->popup(w.mapToGlobal(QPoint(300, 20)));
        bases->popup(cloud->geometry().topRight());
        QApplication::processEvents();
        saveScreenshot(cloud, "cloud-menu");
        saveScreenshot(bases, "cloud-bases-menu");
        modules->popup(cloud->geometry().topRight());
        QApplication::processEvents();
        saveScreenshot(modules, "cloud-modules-menu");
        bases->hide();
        modules->hide();
        cloud->hide();
    }
}

TEST_F(CloudWindow, TheSecondServicesListGoesToItsLogWhenItsAddressIsSet)
{
    ASSERT_TRUE(start());
    TMainForm w;
    // An empty first address means the first service is not asked, so it writes no log.
    w.Settings().Config.TesselServerUrl = QString(); // no first service at all
    // The second service's list address points at the same test server.
    w.Settings().Config.OrielListUrl = server.Url + "/api/get-all-knowledge-bases-list";
    QSignalSpy fetched(&w.Cloud(), &TCloudShell::Fetched);
    w.Cloud().StartFetch();
    ASSERT_TRUE(WaitUntil([&] { return fetched.count() > 0; }, 30000));
    QFile log(dir.filePath("Config/Oriel_request.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The second service's answer is logged in full.
    EXPECT_TRUE(log.readAll().contains("type=2"));
    // Its list is kept, never shown.
    EXPECT_FALSE(w.Menus().Menu("CloudBasesMenu")->isEnabled());
    EXPECT_FALSE(QFile::exists(dir.filePath("Config/Tessel_request.log")));
}

TEST_F(CloudWindow, TheAboutBoxOpensTheSupportRequest)
{
    TMainForm w;
    w.show();
    bool supportShown = false, clicked = false;
    QTimer watch;
    // Every 20 ms this looks at the active modal dialog. The About box gets its support button
    // clicked once, the support form is marked seen and closed, and then the About box is closed.
    // Closing the About box lets trigger return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal->objectName() == "SupportForm") {
            supportShown = true;
            modal->close();
        } else if (auto* button = modal->findChild<QPushButton*>("SupportButton"); button && !clicked) {
            // Clicked from the event loop, so this watch goes on ticking in the dialog it opens.
            clicked = true;
            QTimer::singleShot(0, button, [button] { button->click(); });
        } else if (supportShown) {
            modal->close();
        }
    });
    watch.start(20);
    // trigger blocks inside the About box's modal loop until the watch closes it.
    w.Menus().Action("AboutItem")->trigger();
    watch.stop();
    EXPECT_TRUE(supportShown);
}

TEST_F(CloudWindow, FalseListsAndNoServerLeaveTheMenusDisabled)
{
    // A bare "false" as the bases list gives no items, and both cloud menus stay disabled.
    server.Write("knowledge-bases.list", "false");
    ASSERT_TRUE(start());
    auto w = fetchedWindow();
    EXPECT_TRUE(w->Menus().Menu("CloudBasesMenu")->actions().isEmpty());
    EXPECT_FALSE(w->Menus().Menu("CloudBasesMenu")->isEnabled());
    EXPECT_FALSE(w->Menus().Menu("CloudModulesMenu")->isEnabled());

    // A server that went away: nothing is told, the menus stay as they were.
    server.Stop();
    ScriptedBoxes boxes(0);
    QSignalSpy fetched(&w->Cloud(), &TCloudShell::Fetched);
    w->Cloud().StartFetch();
    ASSERT_TRUE(WaitUntil([&] { return fetched.count() > 0; }, 30000));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(w->Menus().Menu("CloudBasesMenu")->isEnabled());
}

TEST_F(CloudWindow, AChosenBaseOpensInTheImportDialog)
{
    ASSERT_TRUE(start());
    auto w = fetchedWindow();
    QMenu* bases = w->Menus().Menu("CloudBasesMenu");
    // The two items come from the two bases published in SetUp.
    ASSERT_EQ(bases->actions().size(), 2);
    ScriptedBoxes boxes(0);
    // Stays -1 if the import dialog never shows, which makes the final check fail.
    int shownTemplates = -1;
    QString caption;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TTransferDialog*>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            // With no selection in the dialog, 0 is counted.
            shownTemplates = d->Selection() ? int(d->Tree()->topLevelItemCount()) : 0;
            saveScreenshot(d, "cloud-import-dialog");
            // Rejecting the dialog lets the triggered action return.
            d->reject();
        }
    });
    watch.start(20);
    bases->actions()[0]->trigger();
    watch.stop();
    ASSERT_FALSE(boxes.shown.isEmpty());
    // The first box is the question, and ScriptedBoxes(0) agrees to it.
    EXPECT_TRUE(boxes.shown[0].contains("Load the remote knowledge base?"));
    EXPECT_GT(shownTemplates, 0) << boxes.shown.join('|').toStdString();
}

TEST_F(CloudWindow, AFailedDownloadIsToldAndOpensNothing)
{
    // The record without a type asks for base 0, which the server does not have.
    server.Write("knowledge-bases.list", "id=a;name=No number;status=1");
    ASSERT_TRUE(start());
    auto w = fetchedWindow();
    // Exactly one record, so LoadRemoteBase(0) asks for it.
    ASSERT_EQ(w->Cloud().Bases().size(), 1u);
    // An old list answer in the log must not be read as a program.
    ScriptedBoxes boxes(0);
    bool dialogOpened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TTransferDialog*>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            d->reject();
        }
    });
    watch.start(20);
    w->Cloud().LoadRemoteBase(0);
    watch.stop();
    EXPECT_FALSE(dialogOpened);
    // Exactly two boxes: the question, then the download failure.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].contains("could not be downloaded")) << boxes.shown[1].toStdString();
    EXPECT_EQ(boxes.icons[1], 2);
}

TEST_F(CloudWindow, UpdateNoticeOffersTheNewerVersionTheServerAnnounces)
{
    // The server announces version 99.1, which NewerVersion reports after the fetch.
    server.Write("update/version.txt", "99.1");
    ASSERT_TRUE(start());
    auto w = fetchedWindow();
    EXPECT_EQ(w->Cloud().NewerVersion(), "99.1");
    // After the fetch, the update timer runs every 10000 ms.
    EXPECT_TRUE(w->Cloud().UpdateTimer()->isActive());
    EXPECT_EQ(w->Cloud().UpdateTimer()->interval(), 10000);
    w->show();

    int started = 0;
    // Replaced so that no outside program runs. It only counts the calls and reports success.
    w->Cloud().StartUpdateCentre = [&] {
        ++started;
        return true;
    };
    ScriptedBoxes yes(0);
    // Called directly instead of waiting for the timer's interval.
    w->Cloud().UpdateTick();
    ASSERT_EQ(yes.shown.size(), 1);
    EXPECT_TRUE(yes.shown[0].contains("New version of software is awailable: 99.1")) << yes.shown[0].toStdString();
    EXPECT_TRUE(yes.shown[0].contains("$000E9A0E=Do Update?"));
    EXPECT_EQ(started, 1);
    // An accepted and started update hides the window and stops the timer.
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Cloud().UpdateTimer()->isActive());
}

TEST_F(CloudWindow, UpdateNoticeDeclinedOrUnstartableKeepsTheWindow)
{
    server.Write("update/version.txt", "99.1");
    ASSERT_TRUE(start());
    {
        // Each block owns its window and ScriptedBoxes, so both are gone before the next block
        // starts.
        auto w = fetchedWindow();
        w->show();
        // A start that fails adds a second box after the question, and the window stays visible.
        w->Cloud().StartUpdateCentre = [] { return false; };
        ScriptedBoxes yes(0);
        w->Cloud().UpdateTick();
        ASSERT_EQ(yes.shown.size(), 2);
        EXPECT_TRUE(yes.shown[1].startsWith("255="));
        EXPECT_EQ(yes.icons[1], 2);
        EXPECT_TRUE(w->isVisible());
    }
    {
        auto w = fetchedWindow();
        w->show();
        int started = 0;
        w->Cloud().StartUpdateCentre = [&] {
            ++started;
            return true;
        };
        // ScriptedBoxes(1) declines the question, so the update is never started.
        ScriptedBoxes no(1);
        w->Cloud().UpdateTick();
        EXPECT_EQ(no.shown.size(), 1);
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(w->isVisible());
        // It is asked once only.
        w->Cloud().UpdateTick();
        EXPECT_EQ(no.shown.size(), 1);
    }
}

TEST_F(CloudWindow, NoNewerVersionStaysSilentAndTheTimerEndsAfterThirtyTicks)
{
    // The server announces 0.0.1, which leaves NewerVersion empty.
    server.Write("update/version.txt", "0.0.1");
    ASSERT_TRUE(start());
    auto w = fetchedWindow();
    EXPECT_TRUE(w->Cloud().NewerVersion().isEmpty());
    ScriptedBoxes boxes(0);
    // The timer is still active after 29 ticks and stops on the 30th, with no box shown at any
    // point.
    for (int i = 0; i < 29; ++i)
        w->Cloud().UpdateTick();
    EXPECT_TRUE(w->Cloud().UpdateTimer()->isActive());
    w->Cloud().UpdateTick();
    EXPECT_FALSE(w->Cloud().UpdateTimer()->isActive());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
