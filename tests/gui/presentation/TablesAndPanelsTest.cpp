// Read-only tables, fact and rule panels and the rule list: rows shown, next tops, sizes,
// colours and folding.
#include "PresentationPage.h"
#include "gui/presentation/ElementPanels.h"
#include "gui/presentation/ElementTables.h"
#include "gui/visual/InterfaceHelper.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Texts of a row's direct TPanel children in child order, which for table rows is the order of
// their cells.
QStringList cellTexts(const TPanel* row)
{
    QStringList out;
    for (const TPanel* c : row->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        out << c->text();
    return out;
}

// Texts of the direct QLabel children that are not TPanels, sorted top to bottom and then left to
// right. The list therefore reads like the page, whatever order the labels were created in.
QStringList labelTexts(const QWidget* container)
{
    QList<QLabel*> labels;
    for (QLabel* l : container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TPanel*>(l))
            labels << l;
    std::stable_sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList out;
    for (const QLabel* l : labels)
        out << l->text();
    return out;
}

using TablesTest = PresentationPage;

// The header sits at top 10 with height 20, so the first slot row starts at 30. Slots whose value
// is blank ("  ") or empty are skipped, leaving 2 rows out of 4. Values gain a space after commas
// and semicolons, and underscores become spaces. The ward row keeps tag 2, its index among all
// four slots, and the page's tag counts the rows shown.
TEST_F(TablesTest, FactTableShowsSlotsWithValuesBelowItsHeader)
{
    auto f = fixture::fact("F009", "visit",
                           {{"day", "mon,tue;wed"}, {"note", "  "}, {"ward", "north_wing"}, {"empty", ""}}, "Visit");
    const int next = ShowAsTable(*f, &page, 10, 1);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->text(), "Visit:");
    EXPECT_EQ(rows[0]->geometry(), QRect(0, 10, 600, 20)) << "stuck to the top, full width";
    EXPECT_EQ(cellTexts(rows[1]), (QStringList{"day", "mon, tue; wed"}));
    EXPECT_EQ(cellTexts(rows[2]), (QStringList{"ward", "north wing"}));
    EXPECT_EQ(TInterfaceHelper::Tag(rows[2]), 2) << "tagged with the slot index";
    EXPECT_EQ(rows[1]->y(), 30);
    EXPECT_EQ(rows[2]->y(), rows[1]->y() + rows[1]->height());
    EXPECT_EQ(next, rows[2]->y() + rows[2]->height());
    EXPECT_EQ(TInterfaceHelper::Tag(&page), 2) << "rows shown";
    const TPanel* value = rows[1]->findChildren<TPanel*>().at(1);
    EXPECT_TRUE(value->font().bold());
    EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(value->x(), 300) << "the name takes half the row";

    // With 0 as the last argument no header row is made. The return value is still the bottom of
    // the last row, so the next block can start there.
    QWidget other;
    other.resize(600, 400);
    const int otherNext = ShowAsTable(*f, &other, 0, 0);
    ASSERT_EQ(rowsOf(&other).size(), 2) << "no header with F = 0";
    EXPECT_EQ(otherNext, rowsOf(&other).last()->y() + rowsOf(&other).last()->height());
}

TEST_F(TablesTest, ALongValueMakesItsRowTaller)
{
    // A 60-character value with spaces at positions 10 and 30 can wrap, so its row must come out
    // taller than the one-line row above it.
    auto f = fixture::fact("F009", "visit", {{"a", "short"}, {"b", QString(60, QLatin1Char('w')).replace(10, 1, " ").replace(30, 1, " ")}});
    ShowAsTable(*f, &page, 0, 0);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_GT(rows[1]->height(), rows[0]->height());
}

// A scale table starts 50 pixels below the given top, so top 5 puts the first row at 55. Empty
// units are shown as "-". Only the Domain row is pinned at height 20; the Terms row may grow.
TEST_F(TablesTest, ScaleTableStartsFiftyBelowWithFourRows)
{
    TFScale& s = *(*kb->FScales)[0];
    const int next = ShowAsTable(s, &page, 5);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->y(), 55);
    EXPECT_EQ(cellTexts(rows[0]), (QStringList{"Domain", "[35; 42]"}));
    EXPECT_EQ(cellTexts(rows[1]), (QStringList{"Terms", "{low; high}"}));
    EXPECT_EQ(cellTexts(rows[2]), (QStringList{"Units", "-"})) << "empty units";
    EXPECT_EQ(cellTexts(rows[3]), (QStringList{"Membership function", "Tabular"}));
    EXPECT_EQ(rows[0]->height(), 20);
    EXPECT_GE(rows[1]->height(), 20);
    EXPECT_EQ(next, rows[3]->y() + rows[3]->height());

    QWidget termPage;
    termPage.resize(600, 300);
    // A term's table has a single Values row, again 50 below the top. Its points are written as
    // value/degree pairs in braces.
    const int termNext = ShowAsTable(*s.Term(1), &termPage, 0);
    ASSERT_EQ(rowsOf(&termPage).size(), 1);
    EXPECT_EQ(cellTexts(rowsOf(&termPage)[0]), (QStringList{"Values", "{37/0; 39/1}"}));
    EXPECT_EQ(rowsOf(&termPage)[0]->y(), 50);
    EXPECT_EQ(termNext, 50 + rowsOf(&termPage)[0]->height());

    QWidget emptyPage;
    emptyPage.resize(600, 300);
    ShowAsTable(*s.Term(0), &emptyPage, 0);
    EXPECT_EQ(cellTexts(rowsOf(&emptyPage)[0]).at(1), "") << "a term without points leaves its row empty";
}

// ShowAsTable empties the container first, so the stray "old" label is deleted. The template's row
// has four cells (name, blank, values, description), and their x positions and widths are fixed
// numbers.
TEST_F(TablesTest, TemplateTableEmptiesItsContainerFirst)
{
    new QLabel(QStringLiteral("old"), &page); // owned by page
    const TTemplate& t = *(*kb->Templates)[4];
    (*kb->Templates)[4]->Slot(0)->Description = QStringLiteral("the finding");
    const int next = ShowAsTable(t, &page, 0, 1);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(labelTexts(&page).isEmpty()) << "the old label is gone";
    EXPECT_EQ(rows[0]->text(), "Diagnosis:");
    EXPECT_EQ(cellTexts(rows[1]), (QStringList{"name", "", "flu; cold", "the finding"}));
    const QList<TPanel*> cells = rows[1]->findChildren<TPanel*>();
    EXPECT_EQ(cells[0]->width(), 200);
    EXPECT_EQ(cells[1]->x(), 200);
    EXPECT_EQ(cells[2]->width(), 130);
    EXPECT_EQ(cells[3]->x(), 390);
    EXPECT_EQ(next, rows[1]->y() + rows[1]->height());
}

TEST_F(TablesTest, FactPanelNumberColouredByOperator)
{
    const TFact& f = *(*kb->Facts)[0];
    // The fact panel's number cell is a 20 by 20 square showing the number passed (4). Its
    // background is set by the operator given, here "rem".
    const int bottom = ShowAsPanel(f, QStringLiteral("rem"), &page, 4, 12);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 1);
    const TPanel* number = rows[0]->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).at(0);
    EXPECT_EQ(number->text(), "4");
    EXPECT_EQ(number->size(), QSize(20, 20));
    EXPECT_EQ(number->palette().color(QPalette::Window), TColors::ToQColor(13160432));
    const QWidget* area = rows[0]->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).at(1);
    const int tableBottom = rowsOf(area).last()->y() + rowsOf(area).last()->height();
    // The panel is 3 pixels taller than the bottom of its inner table, and the value returned is
    // the top passed (12) plus that height. OperatorColour gives -1 for an operator it does not
    // know.
    EXPECT_EQ(rows[0]->height(), tableBottom + 3);
    EXPECT_EQ(bottom, 12 + rows[0]->height());
    EXPECT_EQ(ElementPanels::OperatorColour("add"), 12639424);
    EXPECT_EQ(ElementPanels::OperatorColour("mdf"), 15780518);
    EXPECT_EQ(ElementPanels::OperatorColour("halt"), 65535);
    EXPECT_EQ(ElementPanels::OperatorColour("other"), -1);
}

// ShowAsList lays out labelled blocks. The first condition has no operator label, and from the
// second on an operator label such as "OR" comes before each condition. A rule without conditions
// shows "no data" under "Condition (IF):".
TEST_F(TablesTest, RuleListShowsOperatorsFromTheSecondConditionOn)
{
    const TRule& flu = *(*kb->Rules)[0];
    const int bottom = ShowAsList(flu, 1, 1, 5, 5, &page, kb.get());
    EXPECT_EQ(labelTexts(&page),
              (QStringList{"Name:", "[R001]", "flu", "Description:", "no data", "Certainty factor", "0.8", "Priority",
                           "5", "Condition (IF):", "Patient ( \nage > 7\nAND temperature = high )", "OR",
                           "Visit ( \nday = mon )", "Action (THEN):", "Add the fact:", "Diagnosis ( \nname = flu )"}));
    // findChildren here also searches nested widgets, so bottom is checked against the lowest edge
    // of any label on the page. The page's tag is that bottom plus 10.
    int lowest = 0;
    for (const QLabel* l : page.findChildren<QLabel*>())
        lowest = std::max(lowest, l->y() + l->height());
    EXPECT_EQ(bottom, lowest);
    EXPECT_EQ(TInterfaceHelper::Tag(&page), bottom + 10);

    QWidget bare;
    bare.resize(600, 600);
    const TRule& cold = *(*kb->Rules)[1];
    ShowAsList(cold, 0, 1, 0, 5, &bare, kb.get());
    EXPECT_EQ(labelTexts(&bare), (QStringList{"Condition (IF):", "no data", "Action (THEN):", "Delete the fact:",
                                              "Diagnosis ( \nname = cold )"}));
}

// A rule panel starts folded at height 70, so the fact panel placed after it starts at 70.
// Clicking the picture label unfolds the panel and pushes the row below down to the panel's new
// bottom; a second click folds it back to 70 and the row returns to 70.
TEST_F(TablesTest, RulePanelFoldsAndUnfoldsAndMovesTheRowsBelow)
{
    const TRule& flu = *(*kb->Rules)[0];
    const int bottom = ShowAsPanel(flu, kb.get(), &page, 1, 0);
    EXPECT_EQ(bottom, 70);
    const int next = ShowAsPanel(*(*kb->Facts)[0], QStringLiteral("add"), &page, 2, bottom);
    TPanel* panel = rowsOf(&page)[0];
    TPanel* below = rowsOf(&page)[1];
    EXPECT_TRUE(ElementPanels::IsFolded(panel));
    QLabel* fold = nullptr;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (!l->pixmap().isNull())
            fold = l;
    ASSERT_TRUE(fold);
    EXPECT_EQ(fold->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_FALSE(ElementPanels::IsFolded(panel));
    EXPECT_GT(panel->height(), 70);
    EXPECT_EQ(below->y(), panel->height()) << "the next row moved down";
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_EQ(panel->height(), 70);
    EXPECT_EQ(below->y(), 70);
    EXPECT_EQ(next, 70 + below->height());
}

} // namespace
