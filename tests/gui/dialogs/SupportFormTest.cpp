// The support request dialog against a running orvx-cloud.
#include "../OwnProgramFolder.h"
#include "../ScriptedBoxes.h"
#include "../Screenshot.h"
#include "CloudServerProcess.h"
#include "WaitUntil.h"
#include "gui/dialogs/SupportForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SupportDialog : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        // The base SetUp runs first so the program folder exists before the libraries are linked
        // into it.
        linkLibraries();
    }
    // Shows the dialog, sends, and lets its timer run until it closes itself.
    void sendAndWait(TSupportForm& form)
    {
        form.show();
        // Send returns at once, and the form hides itself once its timer has finished, so the
        // helper polls for up to 30 seconds until it is invisible.
        form.Send();
        ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 30000));
    }
    CloudServerProcess server;
};

TEST_F(SupportDialog, SendsTheMessageAsTypedAndTellsTheTicket)
{
    ASSERT_TRUE(server.Start()) << server.why.toStdString();
    TSupportForm form(server.Url);
    EXPECT_EQ(form.size(), QSize(341, 208));
    EXPECT_EQ(form.TypeBox()->count(), 2);
    EXPECT_EQ(form.TypeBox()->currentIndex(), 0);
    form.TypeBox()->setCurrentIndex(1);
    // The spaces, percent sign, quotes and apostrophe check that the text reaches both the
    // question and the ticket trimmed but otherwise unchanged.
    form.Memo()->setPlainText("  It fails at 100% \"load\" when it's saved  ");
    form.show();
    saveScreenshot(&form, "support-dialog");
    // The argument is the scripted answer to the boxes: 0 lets the send go ahead, while 1 declines
    // it, as in the declining test.
    ScriptedBoxes boxes(0);
    sendAndWait(form);
    // State 1 marks a completed send; the unreachable-server test expects -1.
    EXPECT_EQ(form.State(), 1);
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[0], "0=Send the message: It fails at 100% \"load\" when it's saved?");
    EXPECT_TRUE(boxes.shown[1].startsWith("0=Message sent")) << boxes.shown[1].toStdString();
    EXPECT_EQ(boxes.icons[1], 0);
    ASSERT_EQ(server.Tickets().size(), 1);
    // The success box quotes the ticket that the form received back.
    EXPECT_TRUE(boxes.shown[1].contains(form.Ticket()));
    EXPECT_TRUE(server.TicketText(form.Ticket()).contains(
        QString::fromUtf8("Описание ошибки: It fails at 100% \"load\" when it's saved")))
        << server.TicketText(form.Ticket()).toStdString();
    // The dialog waited with an hourglass and gave the cursor back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SupportDialog, BlankMessageIsRefusedWithoutARequest)
{
    ASSERT_TRUE(server.Start()) << server.why.toStdString();
    TSupportForm form(server.Url);
    // Text made only of whitespace counts as blank, so no question is asked and no ticket is made.
    form.Memo()->setPlainText("   \n  ");
    ScriptedBoxes boxes(0);
    form.Send();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], "0=Please, enter the message");
    EXPECT_FALSE(form.Sent());
    EXPECT_TRUE(server.Tickets().isEmpty());
}

TEST_F(SupportDialog, DecliningTheQuestionSendsNothing)
{
    ASSERT_TRUE(server.Start()) << server.why.toStdString();
    TSupportForm form(server.Url);
    form.Memo()->setPlainText("hello");
    ScriptedBoxes boxes(1);
    form.Send();
    EXPECT_FALSE(form.Sent());
    // Declining must not start the poll timer, or the form would go on waiting for a reply it
    // never asked for.
    EXPECT_FALSE(form.PollTimer()->isActive());
    EXPECT_TRUE(server.Tickets().isEmpty());
}

TEST_F(SupportDialog, UnreachableServerIsAnError)
{
    QTcpServer probe;
    // Port 0 takes a free port from the system, and closing the listener leaves nothing on that
    // port, so the connection is refused quickly.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    TSupportForm form(url);
    form.Memo()->setPlainText("hello");
    ScriptedBoxes boxes(0);
    sendAndWait(form);
    EXPECT_EQ(form.State(), -1);
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[1], "255=Error when sending message");
    // The error box has icon 2, where the success box has 0.
    EXPECT_EQ(boxes.icons[1], 2);
}

TEST_F(SupportDialog, TypedTypeThatIsNoItemSelectsTheFirstAndEscapeCancels)
{
    // An empty URL is enough here, since nothing is sent.
    TSupportForm form{QString()};
    form.show();
    form.TypeBox()->setCurrentIndex(1);
    form.TypeBox()->lineEdit()->setText("Something else");
    // setText alone does not emit editingFinished, so the signal is emitted by hand.
    Q_EMIT form.TypeBox()->lineEdit()->editingFinished();
    // Text that matches no item makes the box fall back to item 0 and show its text.
    EXPECT_EQ(form.TypeBox()->currentIndex(), 0);
    EXPECT_EQ(form.TypeBox()->currentText(), form.TypeBox()->itemText(0));
    form.Memo()->setFocus();
    QTest::keyClick(form.Memo(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // Escape pressed in the memo rejects the whole dialog instead of being consumed by the editor.
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
}

} // namespace
