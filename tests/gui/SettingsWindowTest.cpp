/*
 * Tests for startup settings and the help pane, each run against a temporary program folder. The
 * fixture points the program folder at a fresh temporary directory and installs an empty
 * translation lookup. TearDown puts back the previous lookup and an empty folder, so Config and
 * Lang files written by one test never reach another. The first test writes a config and ru
 * language files, checks that the main window picks them up, switches to English and checks the
 * config rewritten on close. The second lays out a help message as labels on a panel.
 */
#include "GuiApp.h"
#include "model/Service.h"
#include "gui/shell/MainWindow.h"
#include "storage/AppSettings.h"
#include "gui/shell/HelpPane.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"
#include "gui/visual/InterfaceHelper.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder of our own; the folder and the translation lookup are restored after.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QApplication must exist before any widget or settings code runs, so it is made first.
        app();
        // The lookup being replaced is kept so that TearDown can restore it; the empty lookup
        // stops translations from an earlier test leaking in.
        previous = Translation::SetLookup({});
        ProgramFolder::SetDir(dir.path());
    }
    void TearDown() override
    {
        Translation::SetLookup(previous);
        ProgramFolder::SetDir(QString());
    }
    void write(const QString& rel, const QByteArray& bytes)
    {
        // QFile::open does not create missing folders, so the parent of a nested path such as
        // Config/orvx.cfg is made first.
        QDir().mkpath(QFileInfo(dir.filePath(rel)).absolutePath());
        QFile f(dir.filePath(rel));
        // ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the
        // write but the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& rel)
    {
        QFile f(dir.filePath(rel));
        // A missing or unreadable file reads as an empty byte array, which then fails the test's
        // comparison instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QTemporaryDir deletes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
    Translation::Lookup previous;
};

TEST_F(ProgramFolderTest, MainWindowStartsInTheConfiguredLanguageAndRewritesTheConfigOnClose)
{
    // The key is written in upper case here, LANG, and the rewritten file is expected to hold
    // lower-case lang.
    write("Config/orvx.cfg", "LANG=ru\r\nmode=dse\r\ntessel_server_url=cloud.example.org\r\n");
    write("Lang/ru/012.lan", QString::fromUtf8("Open=Открыть\r\n").toUtf8());
    // Going by the checks below, the window reads its string table from 012.lan and its help
    // messages from 011.lan, with exactly one message in these lines.
    write("Lang/ru/011.lan", "5\r\nT\r\nB\r\n");
    {
        TMainForm w;
        EXPECT_EQ(w.Settings().Config.LangFolder, "ru/");
        EXPECT_TRUE(w.Settings().Config.OperatorPolicy());
        EXPECT_EQ(LS("Open"), QString::fromUtf8("Открыть"));
        EXPECT_EQ(w.Settings().HelpMessages.Count(), 1);
        // The temporary folder has no en files, so switching drops the ru strings back to their
        // keys and leaves no help messages.
        w.SetLanguage("en/");
        EXPECT_EQ(LS("Open"), "Open");
        EXPECT_TRUE(w.Settings().HelpMessages.IsEmpty());
        // The config is written on the close path, and the block ends so the window is destroyed
        // before the file is read back.
        w.show();
        w.close();
    }
    // The server url line survives unchanged, lang takes the new value en, and mode is written
    // empty.
    EXPECT_EQ(read("Config/orvx.cfg"), QByteArray("lang=en\r\nmode=\r\ntessel_server_url=cloud.example.org\r\n"));
}

TEST_F(ProgramFolderTest, HelpPaneShowsTitleOverBodyOrSaysTheMessageIsMissing)
{
    TList<THelpMessage> hml;
    auto m = std::make_shared<THelpMessage>();
    m->ID = 81;
    m->Title = "Template";
    m->Body = "Enter the name and the description of the template, then go on to its slots.";
    hml.Add(m);

    TPanel pane;
    pane.resize(200, 150);
    pane.SetCaption("old");
    // 0 means the message was found, and the pane's tag records its ID so that a repeat call can
    // recognise it.
    EXPECT_EQ(ReloadHelpMessage(&pane, 81, hml), 0);
    EXPECT_EQ(TInterfaceHelper::Tag(&pane), 81);
    // The old caption is cleared so it does not show under the labels.
    EXPECT_EQ(pane.text(), "");
    const auto labels = pane.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Template");
    EXPECT_TRUE(labels[0]->font().bold());
    EXPECT_EQ(labels[0]->geometry().topLeft(), QPoint(10, 10));
    // 185 is the 200-pixel pane width minus the 10-pixel left margin and a 5-pixel right margin.
    EXPECT_EQ(labels[0]->width(), 185);
    // bottom() is the title's last pixel row, so bottom() + 1 is the first row below it, and the
    // body starts 3 pixels further down.
    EXPECT_EQ(labels[1]->y(), labels[0]->geometry().bottom() + 1 + 3);

    // Asked again for the same message: nothing is rebuilt.
    EXPECT_EQ(ReloadHelpMessage(&pane, 81, hml), 0);
    // The same pointers mean the labels were neither deleted nor recreated.
    EXPECT_EQ(pane.findChildren<QLabel*>(Qt::FindDirectChildrenOnly), labels);

    // An unknown ID returns -1, removes the labels and puts the missing-message text into the
    // caption.
    EXPECT_EQ(ReloadHelpMessage(&pane, 99, hml), -1);
    EXPECT_TRUE(pane.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(pane.text(), "The Help message is missed");
}

} // namespace
