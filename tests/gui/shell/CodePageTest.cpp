// The code page of a whole base: a large base's program is made while the window goes on
// answering, shown whole (top to end, searchable, copyable) and exactly as the generator
// makes it, and never shows the program of a node or base state left behind.
#include "GuiApp.h"
#include "ModelBuilders.h"
#include "OwnProgramFolder.h"
#include "ScriptedBoxes.h"
#include "WaitUntil.h"
#include "exchange/Formats.h"
#include "gui/presentation/CodeView.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "storage/OpenBases.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Large enough that its program takes many slices of the window's time.
std::shared_ptr<TKnowledgeBase> largeBase(int facts, int rules)
{
    std::shared_ptr<TKnowledgeBase> kb = fixture::base(QStringLiteral("Large_base"));
    for (int t = 0; t < 40; ++t)
        kb->Templates->Add(fixture::templ(QStringLiteral("T%1").arg(t), QStringLiteral("thing_%1").arg(t),
                                          {{QStringLiteral("size"), QString(), QStringLiteral("Number")},
                                           {QStringLiteral("colour"), QString(), QStringLiteral("String")},
                                           {QStringLiteral("state"), QString(), QStringLiteral("Symbol")}}));
    for (int i = 0; i < facts; ++i)
        kb->Facts->Add(fixture::fact(QStringLiteral("F%1").arg(i), QStringLiteral("thing_%1").arg(i % 40),
                                     {{QStringLiteral("size"), QString::number(i)},
                                      {QStringLiteral("colour"), QStringLiteral("colour %1").arg(i % 7)},
                                      {QStringLiteral("state"), QStringLiteral("on")}}));
    for (int i = 0; i < rules; ++i)
        kb->Rules->Add(fixture::rule(
            QStringLiteral("R%1").arg(i), QStringLiteral("rule_%1").arg(i),
            {fixture::condition(fixture::fact(QStringLiteral("C1"), QStringLiteral("thing_%1").arg(i % 40),
                                              {{QStringLiteral("size"), QString::number(i), QString(), QStringLiteral(">")}}))},
            {fixture::action(fixture::fact(QStringLiteral("A1"), QStringLiteral("thing_%1").arg((i + 1) % 40),
                                           {{QStringLiteral("state"), QStringLiteral("off")}}))}));
    return kb;
}

// What the page must show for a base: the generator's text (through the language library,
// as every export) with "_" shown as " ".
QString generated(const TKnowledgeBase& kb)
{
    QString text;
    const TFormat* clips = Formats::Find(Formats::kClips);
    EXPECT_TRUE(clips && clips->Text && clips->Text(kb, text));
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

class CodePageTest : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        linkLibraries();
        w = std::make_unique<TMainForm>();
        w->resize(1000, 700);
        w->show();
        // Slices far shorter than the window's own: the program takes many of them however
        // fast this machine makes it.
        pages().SetCodeSlices(1, 2);
    }
    void TearDown() override
    {
        ScriptedBoxes no(1);
        w->close();
        w.reset();
        OwnProgramFolder::TearDown();
    }
    std::shared_ptr<TKnowledgeBase> add(std::shared_ptr<TKnowledgeBase> kb)
    {
        w->Shell().Bases().Add(kb);
        return kb;
    }
    TElementPages& pages() { return w->Elements().Pages(); }
    TCodeView& code() { return *pages().Code(); }
    void showCodePage() { pages().Tabs()->setCurrentWidget(code().parentWidget()); }
    bool written() { return WaitUntil([&] { return !pages().CodeBeingWritten(); }, 120000); }

    std::unique_ptr<TMainForm> w;
};

TEST_F(CodePageTest, ALargeBaseIsShownWholeWhileTheWindowGoesOnAnswering)
{
    const auto kb = add(largeBase(40000, 6000));
    ASSERT_TRUE(w->Shell().Tree().Select(*kb));
    int linesSignalled = -1;
    QObject::connect(&pages(), &TElementPages::CodeWritten, [&](int lines) { linesSignalled = lines; });
    showCodePage();
    ASSERT_TRUE(pages().CodeBeingWritten()) << "the program is made after the page shows";
    // The window's event loop turns (a timer fires, the view paints its first screenful)
    // before the program is complete.
    bool answeredWhileWriting = false;
    QTimer::singleShot(0, [&] { answeredWhileWriting = pages().CodeBeingWritten(); });
    // The top of the program shows before the rest is made.
    // A timer of the window keeps firing meanwhile, and sees the top of the program shown
    // before the rest is made.
    bool topShownWhileWriting = false;
    int turnsWhileWriting = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!pages().CodeBeingWritten())
            return;
        ++turnsWhileWriting;
        if (code().lineCount() > 0 && code().line(0).startsWith(QStringLiteral("; Knowledge base [")))
            topShownWhileWriting = true;
    });
    probe.start();
    ASSERT_TRUE(written());
    probe.stop();
    EXPECT_TRUE(topShownWhileWriting);
    EXPECT_GT(turnsWhileWriting, 2);
    EXPECT_TRUE(answeredWhileWriting);

    const QString expected = generated(*kb);
    ASSERT_EQ(code().toPlainText().size(), expected.size());
    EXPECT_TRUE(code().toPlainText() == expected);
    EXPECT_EQ(linesSignalled, static_cast<int>(expected.count(QLatin1Char('\n'))) + 1);
    EXPECT_EQ(code().lineCount(), linesSignalled);

    // The top and the end of the whole program can be reached.
    EXPECT_EQ(code().firstVisibleLine(), 0);
    EXPECT_TRUE(code().line(0).startsWith(QStringLiteral("; Knowledge base [")));
    code().setFocus();
    QTest::keyClick(&code(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(code().firstVisibleLine(), code().lineCount() - 100);
    EXPECT_TRUE(code().line(code().lineCount() - 2).startsWith(QStringLiteral("   (assert (thing 0 (state off))))")))
        << code().line(code().lineCount() - 2).toStdString();
    QTest::keyClick(&code(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(code().firstVisibleLine(), 0);

    // Searching finds the last rule far down and shows it.
    code().FindBar()->setText(QStringLiteral("defrule rule 5999 "));
    QTest::keyClick(&code(), Qt::Key_F3);
    EXPECT_EQ(code().selectedText(), QStringLiteral("defrule rule 5999 "));
    EXPECT_GT(code().firstVisibleLine(), code().lineCount() - 200);

    // Select all and copy give the whole program.
    QTest::keyClick(&code(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&code(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == expected);
}

TEST_F(CodePageTest, CopyingWhileTheProgramIsMadeCopiesAllOfIt)
{
    const auto kb = add(largeBase(30000, 3000));
    ASSERT_TRUE(w->Shell().Tree().Select(*kb));
    showCodePage();
    ASSERT_TRUE(pages().CodeBeingWritten());
    code().selectAll();
    code().copy();
    EXPECT_FALSE(pages().CodeBeingWritten()) << "the rest is made before the copy";
    EXPECT_TRUE(QApplication::clipboard()->text() == generated(*kb));
}

TEST_F(CodePageTest, AnotherNodeSelectedMeanwhileShowsOnlyItsOwnCode)
{
    const auto kb = add(largeBase(30000, 3000));
    auto small = add(largeBase(3, 2));
    ASSERT_TRUE(w->Shell().Tree().Select(*kb));
    showCodePage();
    ASSERT_TRUE(pages().CodeBeingWritten());
    // A rule of the large base, then the other base, are selected before the program is done.
    const TRule& rule = *(*kb->Rules)[7];
    bool selectedWhileWriting = false;
    QTimer::singleShot(0, [&] {
        selectedWhileWriting = pages().CodeBeingWritten();
        EXPECT_TRUE(w->Shell().Tree().Select(rule));
    });
    ASSERT_TRUE(WaitUntil([&] { return !pages().CodeBeingWritten(); }));
    EXPECT_TRUE(selectedWhileWriting);
    QString ruleCode = rule.GetDescriptionOnKBLanguage(Formats::Find(Formats::kClips)->LibraryPath());
    EXPECT_EQ(code().toPlainText(), ruleCode);
    ASSERT_TRUE(w->Shell().Tree().Select(*small));
    ASSERT_TRUE(written());
    // Nothing of the large base's program comes in later.
    QTest::qWait(100);
    EXPECT_TRUE(code().toPlainText() == generated(*small)) << code().toPlainText().left(300).toStdString();
}

TEST_F(CodePageTest, ABaseChangedWhileItsProgramIsMadeShowsTheChangedProgram)
{
    const auto kb = add(largeBase(30000, 3000));
    ASSERT_TRUE(w->Shell().Tree().Select(*kb));
    showCodePage();
    ASSERT_TRUE(pages().CodeBeingWritten());
    // Elements come and go between two slices of the making.
    bool changedWhileWriting = false;
    QTimer::singleShot(0, [&] {
        changedWhileWriting = pages().CodeBeingWritten();
        kb->Facts->Delete(0);
        kb->Rules->Add(fixture::rule(QStringLiteral("R_new"), QStringLiteral("added_late"),
                                     {fixture::condition(fixture::fact(QStringLiteral("C1"), QStringLiteral("thing_1"),
                                                                       {{QStringLiteral("state"), QStringLiteral("on")}}))},
                                     {}));
    });
    ASSERT_TRUE(written());
    EXPECT_TRUE(changedWhileWriting);
    const QString expected = generated(*kb);
    EXPECT_TRUE(code().toPlainText() == expected);
    EXPECT_TRUE(code().toPlainText().contains(QStringLiteral("(defrule added late ")));
    EXPECT_FALSE(code().toPlainText().contains(QStringLiteral("; [F0] ")));
}

} // namespace
