// The program text view: lines as the text has them however the text arrived in pieces,
// searching with wrap-round, and selection and copy of what is held.
#include "GuiTestApp.h"
#include "gui/presentation/CodeView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One case: a readable name for the test and the pieces appended in order.
struct Pieces {
    const char* name;
    std::vector<const char*> pieces;
};

class CodeViewLines : public ::testing::TestWithParam<Pieces> {};

TEST_P(CodeViewLines, LinesAreTheTextsLinesWhereverThePiecesBreak)
{
    guiTestApp();
    TCodeView view;
    QString whole;
    // Pieces go to the view one by one through appendText, while `whole` collects the same text in
    // one string.
    for (const char* p : GetParam().pieces) {
        view.appendText(QString::fromUtf8(p));
        whole += QString::fromUtf8(p);
    }
    EXPECT_EQ(view.toPlainText(), whole);
    const QStringList lines = whole.split(QLatin1Char('\n'));
    // Empty text has no lines. Otherwise the count is the split count, so a trailing newline adds
    // a final empty line: "a\n\nb\n" gives a, "", b, "", which is 4 lines.
    ASSERT_EQ(view.lineCount(), whole.isEmpty() ? 0 : lines.size());
    for (int i = 0; i < view.lineCount(); ++i)
        EXPECT_EQ(view.line(i), lines[i]) << i;
}

// The name lambda turns each case's `name` into its test suffix.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodeViewLines,
    ::testing::Values(Pieces{"Empty", {}}, Pieces{"OneLine", {"(deffacts x)"}},
                      Pieces{"BreakInsideALine", {"(deftemplate a\n   (sl", "ot b))\n", "(defrule r\n"}},
                      Pieces{"BreakAtLineEnds", {"a\n", "\n", "b\n", ""}},
                      Pieces{"EmptyLinesAndNoFinalBreak", {"\n\n; Описание\n", "last"}},
                      Pieces{"OneCharacterAtATime", {"x", "\n", "y", "y", "\n", "\n", "z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeView, FindSelectsTheNextMatchAndWrapsRound)
{
    guiTestApp();
    TCodeView view;
    view.resize(300, 200);
    QString text;
    // Five hundred lines reach far below a view 200 pixels high, so finding the last one has to
    // scroll.
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("(defrule rule-%1)\n").arg(i);
    view.setPlainText(text);
    // By default find ignores case: the upper-case query matches, and the selection holds the text
    // as the document has it.
    ASSERT_TRUE(view.find(QStringLiteral("RULE-499)")));
    EXPECT_EQ(view.selectedText(), QStringLiteral("rule-499)"));
    EXPECT_GT(view.firstVisibleLine(), 400) << "the match is scrolled into sight";
    // From there the next match of "rule-1" is found from the top again.
    ASSERT_TRUE(view.find(QStringLiteral("rule-1)")));
    EXPECT_EQ(view.firstVisibleLine(), 0);
    // With Qt::CaseSensitive the upper-case query no longer matches anything.
    EXPECT_FALSE(view.find(QStringLiteral("RULE-499)"), Qt::CaseSensitive));
    EXPECT_FALSE(view.find(QStringLiteral("deffacts")));
}

TEST(CodeView, SelectAllRunsTheCompleterAndCopiesEverything)
{
    guiTestApp();
    TCodeView view;
    view.appendText(QStringLiteral("first\n"));
    // The completer stands for the rest of a text still being made.
    view.setCompleter([&] {
        view.appendText(QStringLiteral("second\n"));
        view.setCompleter({});
    });
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\nsecond\n"));
}

TEST(CodeView, AMouseDragSelectsFromWhereItStarted)
{
    guiTestApp();
    TCodeView view;
    view.resize(400, 200);
    view.show();
    view.setPlainText(QStringLiteral("(assert (a))\n(assert (b))\n"));
    const int h = view.fontMetrics().lineSpacing();
    QWidget* vp = view.viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(1, h / 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, h + h / 2), vp->mapToGlobal(QPointF(300, h + h / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(300, h + h / 2));
    EXPECT_EQ(view.selectedText(), QStringLiteral("(assert (a))\n(assert (b))"));
}

} // namespace
