// The description page: what each kind of node shows, in order, and where the next free top
// is. With ORVX_SNAPSHOT_DIR set, the page and the project tree are also saved as pictures.
#include "PresentationPage.h"
#include "gui/presentation/Descriptions.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/visual/InterfaceHelper.h"

#include <QLabel>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Orders labels by their position within the container: top to bottom, then left to right. The
// stable sort keeps creation order for labels at the same point.
QList<QLabel*> labelsOf(const QWidget* container)
{
    QList<QLabel*> labels = container->findChildren<QLabel*>();
    std::stable_sort(labels.begin(), labels.end(), [container](const QLabel* a, const QLabel* b) {
        const QPoint pa = a->mapTo(container, QPoint(0, 0));
        const QPoint pb = b->mapTo(container, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return labels;
}

// Non-empty label texts in reading order; empty labels are skipped so that spacers do not shift
// the expected lists.
QStringList textsOf(const QWidget* container)
{
    QStringList out;
    for (const QLabel* l : labelsOf(container))
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Bottom edge of the lowest direct child. Nested widgets are not counted, because their y is
// relative to their own parent.
int lowest(const QWidget* container)
{
    int bottom = 0;
    for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        bottom = std::max(bottom, w->y() + w->height());
    return bottom;
}

class DescriptionsTest : public PresentationPage {
protected:
    QTreeWidget tree;
    // The cream background and a fixed size give the snapshots a steady look. The tree is built
    // over the single base, so describe can find any element's node.
    void SetUp() override
    {
        PresentationPage::SetUp();
        page.resize(700, 1400);
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, TColors::ToQColor(TColors::Cream));
        page.setPalette(pal);
        PrepareProjectTree(&tree);
        ProjectTree::Build(&tree, {kb});
    }
    // Returns the next free top that Descriptions::Node gives for the element's node in the tree.
    int describe(const TObject* element)
    {
        return Descriptions::Node(ProjectTree::FindNode(&tree, element), {kb}, &page);
    }
};

TEST_F(DescriptionsTest, ElementsInTheirOrder)
{
    const int next = describe((*kb->Templates)[0]);
    EXPECT_EQ(textsOf(&page), (QStringList{"Name:", "[T001]", "Patient", "Description:", "no data",
                                           "Properties/slots:", "age", "temperature"}));
    // For a template, the next free top lies 3 pixels below its lowest widget.
    EXPECT_EQ(next, lowest(&page) + 3);

    // Slot 0 of the second template.
    describe((*kb->Templates)[1]->Slot(0));
    EXPECT_EQ(textsOf(&page),
              (QStringList{"Name:", "school", "Description:", "no data", "Possible value:", "yes; no"}));

    describe((*kb->GRules)[0]);
    EXPECT_EQ(textsOf(&page), (QStringList{"Name:", "[G001]", "G001", "Description:", "no data", "Condition (IF):",
                                           "Patient", "Action (THEN):", "Diagnosis"}));

    describe((*kb->Rules)[0]->Actions->Items(0));
    EXPECT_EQ(textsOf(&page), (QStringList{"Name:", "Diagnosis", "Action:", "Add the fact:", "Diagnosis ( \nname = flu )"}));
    describe((*kb->Rules)[0]->Conditions->Items(1));
    EXPECT_EQ(textsOf(&page), (QStringList{"Name:", "Visit", "Condition:", "Visit ( \nday = mon )"}));
}

TEST_F(DescriptionsTest, FactScaleAndTermHaveAHeaderAboveTheirTable)
{
    const int next = describe((*kb->Facts)[0]);
    EXPECT_EQ(textsOf(&page), (QStringList{"[F001]", "Patient", "no data", "Patient:", "age", "7", "temperature", "high"}));
    // For a fact, the next free top is exactly the bottom of its widgets, with no 3-pixel gap.
    EXPECT_EQ(next, lowest(&page));

    describe((*kb->FScales)[0]);
    EXPECT_EQ(textsOf(&page).mid(0, 4), (QStringList{"[S001]", "Temperature", "no data", "Domain"}));

    TFVar* low = (*kb->FScales)[0]->Term(0);
    // Describing a term whose ID is empty gives it one; in this fixture that ID is "V003", and it
    // heads the page.
    low->ID.clear();
    describe(low);
    EXPECT_EQ(low->ID, "V003") << "a variable without an identifier gets one";
    EXPECT_EQ(textsOf(&page).first(), "[V003]");
}

TEST_F(DescriptionsTest, BaseListsEverySectionWithCounts)
{
    const int next = describe(kb.get());
    const QStringList texts = textsOf(&page);
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"Knowledge base:", "Clinic", "Description:", "ID: 77"}));
    for (const char* heading : {"Templates [5]", "Initial facts [2]", "Generalized rules [2]", "Rules [2]", "Scales [1]"})
        EXPECT_TRUE(texts.contains(heading)) << heading;
    EXPECT_LT(texts.indexOf("Templates [5]"), texts.indexOf("[T001]"));
    EXPECT_LT(texts.indexOf("Rules [2]"), texts.indexOf("[R002]"));
    // A description made of two blanks is still shown as a label of its own.
    EXPECT_TRUE(texts.contains("  ")) << "a template's description of two blanks";
    EXPECT_EQ(next, lowest(&page) + 3);
    // Any waiting panel shown while the base was described has been removed by the time Node
    // returns.
    EXPECT_TRUE(page.window()->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).isEmpty()) << "the waiting panel is gone";
    snapshot(page, "orvx-description-base.png");
}

TEST_F(DescriptionsTest, GroupsAndFoldersListTheirChildrenAndLeadToThem)
{
    // Top-level item 0 holds the project, its child 0 is the base, and the base's child 3 is the
    // Rules group.
    QTreeWidgetItem* rules = tree.topLevelItem(0)->child(0)->child(3);
    Descriptions::Node(rules, {kb}, &page);
    EXPECT_EQ(textsOf(&page), (QStringList{"Rules [2]", "Diagnostics", "[R002] cold"}));
    QLabel* cold = labelsOf(&page).last();
    // The rule's label is drawn in navy, (0, 0, 128), and clicking it selects that rule's node,
    // the group's second child.
    EXPECT_EQ(cold->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QTest::mouseClick(cold, Qt::LeftButton);
    EXPECT_EQ(tree.currentItem(), rules->child(1));
}

TEST_F(DescriptionsTest, RuleDescriptionAndRuleTaskResults)
{
    describe((*kb->Rules)[0]);
    EXPECT_EQ(textsOf(&page).mid(0, 3), (QStringList{"Name:", "[R001]", "flu"}));
    snapshot(page, "orvx-description-rule.png");

    // The page is emptied before each RuleTask, so the labels of one call do not mix with the
    // next.
    TInterfaceHelper::FreeChildren(&page);
    // With no rules fired, the page starts with the initial facts and ends with "No new facts".
    Descriptions::RuleTask(*kb, {}, &page, 5);
    QStringList texts = textsOf(&page);
    EXPECT_EQ(texts.first(), "  Initial facts:");
    EXPECT_EQ(texts.last(), "No new facts");

    TInterfaceHelper::FreeChildren(&page);
    // With rule 0 fired, the results list that rule's action fact under "Diagnosis:", and the
    // returned top lies at or below every widget.
    const int next = Descriptions::RuleTask(*kb, {kb->Rules->Shared(0)}, &page, 5);
    texts = textsOf(&page);
    EXPECT_TRUE(texts.contains("Inference results:"));
    EXPECT_FALSE(texts.contains("No new facts"));
    EXPECT_TRUE(texts.contains("Diagnosis:")) << "the fired rule's action fact";
    EXPECT_GE(next, lowest(&page));
    snapshot(page, "orvx-description-run.png");
}

TEST_F(DescriptionsTest, CaseTaskRowsAreColouredAndOpenTheirResult)
{
    TTask& task = *(*kb->Tasks)[0];
    task.F1 = kb->Facts->Shared(0);
    // Results are lines of ID=similarity separated by CRLF. Each gives a row number, the [ID], the
    // fact's name ("no data" for F404, which is not in the base) and the similarity.
    task.CBRPResults->SetText(QStringLiteral("F001=0.95\r\nF404=0.4"));
    int opened = -1;
    Descriptions::CaseTask(task, *kb, &page, 5, [&](int line) { opened = line; });
    const QStringList texts = textsOf(&page);
    EXPECT_EQ(texts.first(), "  Targerted properties/slots and their values:");
    const int results = texts.indexOf("  Results of case retrieval:");
    ASSERT_GE(results, 0);
    EXPECT_EQ(texts.mid(results + 1), (QStringList{"1", "[F001]", "Patient", "0.95", "2", "[F404]", "no data", "0.4"}));
    QLabel* similarity = nullptr;
    for (QLabel* l : labelsOf(&page))
        if (l->text() == "0.4")
            similarity = l;
    ASSERT_TRUE(similarity);
    EXPECT_EQ(similarity->palette().color(QPalette::Window), QColor(255, 255, 0));
    QTest::mouseClick(similarity, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(DescriptionsTest, ProjectTreeSnapshot)
{
    tree.resize(360, 820);
    tree.show();
    // Open what leads to an action, a component's slot and a term, as a user would.
    for (const TObject* o : {static_cast<const TObject*>((*kb->Rules)[0]->Actions->Items(0)),
                             static_cast<const TObject*>((*kb->GRules)[0]->Conditions->Items(0)->Slot(0)),
                             static_cast<const TObject*>((*kb->Templates)[1]),
                             static_cast<const TObject*>((*kb->FScales)[0]->Term(0))})
        for (QTreeWidgetItem* i = ProjectTree::FindNode(&tree, o); i; i = i->parent())
            i->setExpanded(true);
    QApplication::processEvents();
    const QImage image = tree.grab().toImage();
    EXPECT_FALSE(image.isNull());
    snapshot(tree, "orvx-project-tree.png");
}

} // namespace

namespace {

// A base of many facts lists the first 500 of a section and counts the rest, in the base's
// description and in its group's.
TEST(LongDescriptions, ListAPageOfRowsAndCountTheRest)
{
    app();
    // An empty lookup leaves captions untranslated, so the expected English texts match; the
    // previous lookup is put back at the end.
    Translation::Lookup previous = Translation::SetLookup({});
    std::shared_ptr<TKnowledgeBase> kb = fixture::base("Fleet");
    kb->ID = "KB-fleet";
    kb->Templates->Add(fixture::templ("T001", "car", {{"plate", ""}}));
    // With 620 facts the description lists 500 of them, F1 to F500, and counts the other 120.
    for (int i = 1; i <= 620; ++i)
        kb->Facts->Add(fixture::fact(QStringLiteral("F%1").arg(i), "car"));
    QTreeWidget tree;
    PrepareProjectTree(&tree);
    ProjectTree::Build(&tree, {kb});
    QWidget page;
    page.resize(700, 1400);

    Descriptions::Node(ProjectTree::FindNode(&tree, kb.get()), {kb}, &page);
    QStringList texts;
    for (QLabel* l : page.findChildren<QLabel*>())
        texts.append(l->text());
    EXPECT_TRUE(texts.contains("[F500]"));
    EXPECT_FALSE(texts.contains("[F501]"));
    EXPECT_TRUE(texts.contains("More elements, not listed here: 120"));

    QTreeWidgetItem* facts = ProjectTree::FindNode(&tree, kb->Facts->Items(0))->parent();
    Descriptions::Node(facts, {kb}, &page);
    texts.clear();
    for (QLabel* l : page.findChildren<QLabel*>())
        texts.append(l->text());
    // The group's description shows one caption label, 500 child labels and one count label.
    EXPECT_EQ(texts.size(), 1 + 500 + 1) << "caption, a page of children, the count";
    EXPECT_EQ(texts.last(), "More elements, not listed here: 120");
    Translation::SetLookup(previous);
}

} // namespace
