// Edit rows of the template and scale editors and the fact input block of the run pages.
#include "PresentationPage.h"
#include "gui/presentation/Confirm.h"
#include "gui/presentation/EditRows.h"
#include "gui/presentation/GRuleEditPanel.h"
#include "gui/presentation/InputModule.h"
#include "model/Translit.h"
#include "gui/presentation/TermRows.h"
#include "gui/visual/InterfaceHelper.h"
#include "util/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// First label whose tooltip equals `hint` exactly; the row pictures are found by their tooltips.
QLabel* pictureIn(const QWidget* w, const QString& hint)
{
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->toolTip() == hint)
            return l;
    return nullptr;
}

// Answers every question with `answer` and remembers the questions.
struct Answering {
    // SetAsker returns the asker it replaces. That asker is kept in `previous` and restored by the
    // destructor, so the answering lasts only as long as this object's scope.
    explicit Answering(bool answer)
        : previous(Confirm::SetAsker([this, answer](const QString& q) {
              asked << q;
              return answer;
          }))
    {
    }
    ~Answering() { Confirm::SetAsker(previous); }
    QStringList asked;
    Confirm::Asker previous;
};

using EditRowsTest = PresentationPage;

// Lengths of the slot's name and value, and the row height expected for them.
struct HeightCase {
    int nameLength;
    int valueLength;
    int height;
};

class SlotRowHeights : public ::testing::TestWithParam<HeightCase> {};

// Each line is 22 pixels high, and the row takes the larger line count of name and value, at least
// one. For example, {5, 40} gives 66 because the 40-character value needs three lines.
TEST_P(SlotRowHeights, RaisedForLongNamesAndValues)
{
    TSlot s;
    s.Name = QString(GetParam().nameLength, QLatin1Char('n')) + QStringLiteral("   ");
    s.Value = QString(GetParam().valueLength, QLatin1Char('v'));
    EXPECT_EQ(EditRows::SlotRowHeight(s), GetParam().height);
}

// round(6.8 n) / 130: 19 characters stay on one line (129), 20 take two (136), 38 two
// (258), 39 three (265).
INSTANTIATE_TEST_SUITE_P(Presentation, SlotRowHeights,
                         ::testing::Values(HeightCase{0, 0, 22}, HeightCase{19, 0, 22}, HeightCase{20, 0, 44},
                                           HeightCase{0, 38, 44}, HeightCase{0, 39, 66}, HeightCase{5, 40, 66}, HeightCase{40, 20, 66}));

TEST_F(EditRowsTest, SlotRowsReadBackIntoTheTemplate)
{
    TTemplate& t = *(*kb->Templates)[0];
    // "0;120" is shown as "0; 120", with a blank after the semicolon, and read back that way.
    t.Slot(0)->Value = QStringLiteral("0;120");
    t.Slot(1)->DataType = QStringLiteral("Symbol");
    // Returns 0 once the rows are built.
    ASSERT_EQ(ShowEditPanelsForSlots(t, &page), 0);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->width(), 500);
    // Rows are stacked with no gap: the second row starts at the first row's height.
    EXPECT_EQ(rows[1]->y(), rows[0]->height());
    const QList<QLineEdit*> edits = rows[0]->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits[0]->text(), "age");
    EXPECT_EQ(edits[0]->width(), 190);
    EXPECT_EQ(edits[1]->text(), "0; 120");
    EXPECT_EQ(edits[2]->text(), "years");
    const QComboBox* type = rows[0]->findChild<QComboBox*>();
    EXPECT_EQ(type->currentText(), "Number");
    EXPECT_EQ(type->width(), 60);
    EXPECT_TRUE(pictureIn(rows[0], "Delete"));
    snapshot(page, "orvx-slot-rows.png", 60);

    edits[0]->setText(QStringLiteral("возраст"));
    ASSERT_EQ(RefreshFromSlotPanels(t, &page), 0);
    ASSERT_EQ(t.SlotCount(), 2);
    EXPECT_EQ(t.Slot(0)->Name, "возраст");
    // ShortName is set to the Latin transliteration of the new name.
    EXPECT_EQ(t.Slot(0)->ShortName, TTranslit::ToLatin("возраст"));
    EXPECT_EQ(t.Slot(0)->DataType, "Number");
    EXPECT_EQ(t.Slot(0)->Value, "0; 120");
    EXPECT_EQ(t.Slot(0)->Description, "years");
    // Slot 1's type "Symbol" is not offered in the selector, yet reading back leaves it unchanged.
    EXPECT_EQ(t.Slot(1)->DataType, "Symbol") << "a type the selector does not offer is kept";

    // Shown again, the value does not gain more blanks.
    ShowEditPanelsForSlots(t, &page);
    EXPECT_EQ(rowsOf(&page)[0]->findChildren<QLineEdit*>()[1]->text(), "0; 120");
}

TEST_F(EditRowsTest, TheDeletePictureRemovesItsRowAndTheRowsBelowMoveUp)
{
    const TTemplate& t = *(*kb->Templates)[0];
    ShowEditPanelsForSlots(t, &page);
    TPanel* second = rowsOf(&page)[1];
    // With no callback, Delete removes its row at once and the row below moves up to y = 0.
    QTest::mouseClick(pictureIn(rowsOf(&page)[0], "Delete"), Qt::LeftButton);
    ASSERT_EQ(rowsOf(&page).size(), 1);
    EXPECT_EQ(second->y(), 0);

    QWidget* deleted = nullptr;
    // With a callback, Delete only hands the row to it and leaves the rows as they are.
    ShowEditPanelsForSlots(t, &page, [&](QWidget* row) { deleted = row; });
    QTest::mouseClick(pictureIn(rowsOf(&page)[1], "Delete"), Qt::LeftButton);
    EXPECT_EQ(deleted, rowsOf(&page)[1]) << "the editor decides";
    EXPECT_EQ(rowsOf(&page).size(), 2);
}

TEST_F(EditRowsTest, ScaleRowsShowPointsChartAndLength)
{
    TFScale& s = *(*kb->FScales)[0];
    s.Name = QStringLiteral("body-temperature");
    // Term 1 gets length 2. The third argument 1 shows term 1 with an enabled length box and the
    // initials label "bt-"; with 0, as shown further down, term 0's box is disabled and has no
    // such label.
    s.Term(1)->Len = 2;
    ASSERT_EQ(ShowEditPanelsForScale(s, &page, 1), 0);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->y(), rows[0]->y() + rows[0]->height());
    const TPanel* high = rows[1];
    QLineEdit* name = high->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).value(0);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "high");
    EXPECT_EQ(name->geometry().x(), 40);
    EXPECT_EQ(name->width(), 110);
    const TPanel* table = high->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).value(0);
    ASSERT_TRUE(table);
    // The table is 50 pixels plus 40 per point, and two points give 130. Its cells are the x and y
    // pairs 37, 0 and 39, 1, which match TermRows::Points.
    EXPECT_EQ(table->geometry(), QRect(160, 1, 50 + 2 * 40, 45));
    QStringList cells;
    for (const QLineEdit* e : table->findChildren<QLineEdit*>())
        cells << e->text();
    EXPECT_EQ(cells, (QStringList{"37", "0", "39", "1"}));
    const QSpinBox* len = high->findChild<QSpinBox*>();
    ASSERT_TRUE(len);
    EXPECT_EQ(len->value(), 2);
    EXPECT_TRUE(len->isEnabled());
    bool initials = false;
    for (const QLabel* l : high->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        initials = initials || (l->text() == "bt-" && l->width() == 38 && l->x() == 1);
    EXPECT_TRUE(initials);
    EXPECT_EQ(TermRows::Points(*s.Term(1)), (std::vector<QPointF>{{37, 0}, {39, 1}}));

    snapshot(page, "orvx-scale-rows.png", 120);
    ShowEditPanelsForScale(s, &page, 0);
    EXPECT_FALSE(rowsOf(&page)[0]->findChild<QSpinBox*>()->isEnabled());
    for (const QLabel* l : rowsOf(&page)[0]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        EXPECT_NE(l->text(), "bt-");
}

class InputModuleTest : public EditRowsTest {
protected:
    // Switch checkbox of the top row; the tests check that removing the last fact block unticks
    // it.
    QCheckBox* tick = nullptr;
    // The template switch row the blocks go under.
    void SetUp() override
    {
        EditRowsTest::SetUp();
        // The switch row sits at top 2 with height 22, and the fact blocks are laid out below it.
        TPanel* first = TInterfaceHelper().CreatePanel(2, 0, 22, 600, &page, 0, TAlign::None, TColors::None, 1, "");
        tick = new QCheckBox(QStringLiteral("Remove facts based on the template: Patient"), first); // owned by first
        tick->setChecked(true);
    }
};

TEST_F(InputModuleTest, InputsShowTheFactsValues)
{
    TTemplate& t = *(*kb->Templates)[0];
    t.Slot(0)->DataType = QStringLiteral("String");
    t.Slot(1)->Value = QStringLiteral("low;high");
    TFact& ann = *(*kb->Facts)[0];
    ann.Slot(0)->Constraint = QStringLiteral(" > ");
    // With 3 as the third argument, sign selectors (tag 1000) are shown beside the inputs; the
    // check on `other` finds none without it.
    ASSERT_EQ(ShowInputModule(t, &page, 3, &ann, kb.get()), 0);
    const QList<TPanel*> rows = rowsOf(&page);
    ASSERT_EQ(rows.size(), 2);
    TPanel* block = rows[1];
    EXPECT_EQ(block->width(), 500);
    // The block's top is 2 + 22 + 6: the switch row's top, its height and a 6-pixel gap. Its
    // height is a 30-pixel header, 24 pixels for each of the two slots, and 2 more.
    EXPECT_EQ(block->y(), 2 + 22 + 6);
    EXPECT_EQ(block->height(), 30 + 2 * 24 + 2);
    // The page grows to hold the switch row, one gap, the block and a final gap.
    EXPECT_EQ(page.height(), 22 + 6 + block->height() + 6);
    bool caption = false;
    for (const TPanel* p : block->findChildren<TPanel*>())
        caption = caption || p->text() == "Fact: Patient";
    EXPECT_TRUE(caption);

    QLineEdit* age = nullptr;
    QComboBox* temperature = nullptr;
    QComboBox* sign = nullptr;
    // `age` is the tag-0 line edit that is not the inner edit of a combo box. `temperature` is the
    // tag-1 combo, and `sign` is the tag-1000 combo.
    for (QWidget* w : block->findChildren<QWidget*>()) {
        const int tag = TInterfaceHelper::Tag(w);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && tag == 0 && !qobject_cast<QComboBox*>(w->parentWidget()))
            age = e;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (tag == 1)
                temperature = c;
            if (tag == 1000)
                sign = c;
        }
    }
    ASSERT_TRUE(age && temperature && sign);
    EXPECT_EQ(age->text(), "7");
    EXPECT_EQ(temperature->count(), 2);
    // "high" is item 1 of "low;high", so it is selected rather than typed.
    EXPECT_EQ(temperature->currentIndex(), 1) << "high is one of the items";
    EXPECT_EQ(sign->currentText(), ">");
    EXPECT_EQ(sign->width(), 40);
    snapshot(page, "orvx-input-block.png", 130);

    QWidget other;
    other.resize(600, 400);
    ann.Slot(1)->Value = QStringLiteral("very high");
    ShowInputModule(t, &other, 0, &ann, kb.get());
    const QComboBox* typed = other.findChild<QComboBox*>();
    ASSERT_TRUE(typed);
    // A value that is not among the items, here "very high", is shown as typed text in the combo.
    EXPECT_EQ(typed->currentText(), "very high") << "typed when it is no item";
    for (const QWidget* w : other.findChildren<QWidget*>())
        EXPECT_LT(TInterfaceHelper::Tag(w), 1000) << "no signs without Tg1 = 3";
}

TEST_F(InputModuleTest, AddAndRemoveAskFirst)
{
    const TTemplate& t = *(*kb->Templates)[0];
    // Even with no fact, one input block is shown under the switch row.
    ShowInputModule(t, &page, 0, nullptr, kb.get());
    TPanel* first = rowsOf(&page)[1];
    {
        // Declining the question leaves the rows as they were.
        Answering no(false);
        QTest::mouseClick(pictureIn(first, "Add"), Qt::LeftButton);
        EXPECT_EQ(no.asked, QStringList{"Add a new fact?"});
        EXPECT_EQ(rowsOf(&page).size(), 2);
    }
    {
        Answering yes(true);
        QTest::mouseClick(pictureIn(first, "Add"), Qt::LeftButton);
        ASSERT_EQ(rowsOf(&page).size(), 3);
        TPanel* added = rowsOf(&page)[2];
        // The new block goes 6 pixels below the first, and the page grows by that block and its
        // gap.
        EXPECT_EQ(added->y(), first->y() + first->height() + 6);
        EXPECT_EQ(page.height(), 22 + first->height() + added->height() + 3 * 6);

        QTest::mouseClick(pictureIn(first, "Remove"), Qt::LeftButton);
        EXPECT_EQ(yes.asked.last(), "Really remove the fact?");
        ASSERT_EQ(rowsOf(&page).size(), 2);
        // Removing the first block moves the second up to the first block's place.
        EXPECT_EQ(added->y(), 2 + 22 + 6) << "the block below moved up";
        EXPECT_TRUE(tick->isChecked());
        QTest::mouseClick(pictureIn(added, "Remove"), Qt::LeftButton);
        EXPECT_EQ(rowsOf(&page).size(), 1);
        // Removing the last block unticks the switch and shrinks the page to the switch row and
        // one gap.
        EXPECT_FALSE(tick->isChecked()) << "only the switch row is left";
        EXPECT_EQ(page.height(), 22 + 6);
    }
}

} // namespace

namespace {

class GRuleEditPanelTest : public PresentationPage {
protected:
    // The g-rule panel is the first TPanel found under the page.
    const QWidget* panel() const { return page.findChild<TPanel*>(); }
    // Direct child panel of the g-rule panel carrying `tag`, or null when there is none.
    QWidget* part(int tag) const
    {
        for (TPanel* p : panel()->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
            if (TInterfaceHelper::Tag(p) == tag)
                return p;
        return nullptr;
    }
    static QStringList names(const std::vector<const TTemplate*>& ts)
    {
        QStringList out;
        for (const TTemplate* t : ts)
            out << t->Name;
        return out;
    }
};

TEST_F(GRuleEditPanelTest, RowsShowTheComponentsAndReadBackAsTemplatesOfTheBase)
{
    const TGRule& g = *(*kb->GRules)[0];
    (*kb->Templates)[0]->Description = QStringLiteral("a person");
    // Returns 0 once the panel is built for the rule's components.
    ASSERT_EQ(ShowEditGRulePanel(*kb, &g, &page, 5, 5), 0);
    QWidget* ifPart = part(GRuleEditPanel::ConditionTag);
    QWidget* thenPart = part(GRuleEditPanel::ActionTag);
    ASSERT_TRUE(ifPart && thenPart);
    // The THEN part starts below the bottom of the IF part.
    EXPECT_GT(thenPart->y(), ifPart->y() + ifPart->height() - 1);
    const QComboBox* box = ifPart->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->width(), 230);
    EXPECT_EQ(box->count(), kb->Templates->Count());
    // Each item is a template's name followed by its description in parentheses.
    EXPECT_EQ(box->itemText(0), "Patient (a person)");
    EXPECT_EQ(box->itemText(2), "Visit (  )");
    EXPECT_EQ(box->currentIndex(), 0) << "the component copy is found by its service name";
    EXPECT_EQ(names(GRuleEditPanel::Chosen(panel(), GRuleEditPanel::ConditionTag, *kb)), QStringList{"Patient"});
    EXPECT_EQ(names(GRuleEditPanel::Chosen(panel(), GRuleEditPanel::ActionTag, *kb)), QStringList{"Diagnosis"});

    QLabel* add = pictureIn(thenPart, LS("Добавить шаблон факта в правило"));
    ASSERT_TRUE(add);
    EXPECT_EQ(TInterfaceHelper::Tag(add), GRuleEditPanel::ActionTag);
    const int before = panel()->height();
    QTest::mouseClick(add, Qt::LeftButton);
    // Adding a row grows the panel by 26 pixels. The new row has no choice yet, so Chosen still
    // lists one template until an index is set.
    EXPECT_EQ(panel()->height(), before + 26);
    EXPECT_EQ(GRuleEditPanel::Chosen(panel(), GRuleEditPanel::ActionTag, *kb).size(), 1u) << "the new row has no choice";
    thenPart->findChildren<QComboBox*>().last()->setCurrentIndex(2);
    EXPECT_EQ(names(GRuleEditPanel::Chosen(panel(), GRuleEditPanel::ActionTag, *kb)),
              (QStringList{"Diagnosis", "Visit"}));
    // Deleting the IF part's only row empties its choices, and removing that row's 26 pixels
    // brings the panel back to `before`.
    QTest::mouseClick(pictureIn(ifPart, "Delete"), Qt::LeftButton);
    EXPECT_TRUE(GRuleEditPanel::Chosen(panel(), GRuleEditPanel::ConditionTag, *kb).empty());
    EXPECT_EQ(panel()->height(), before);
}

TEST_F(GRuleEditPanelTest, TheEditorDecidesWhetherToAddOrRemove)
{
    int changes = 0;
    GRuleEditPanel::THooks hooks;
    // ConfirmAdd allows adding only to the condition part, ConfirmRemove refuses every removal,
    // and Changed counts each change reported.
    hooks.ConfirmAdd = [](int tag) { return tag == GRuleEditPanel::ConditionTag; };
    hooks.ConfirmRemove = [] { return false; };
    hooks.Changed = [&] { ++changes; };
    // With no g-rule, both parts start without rows.
    ShowEditGRulePanel(*kb, nullptr, &page, 0, 0, hooks);
    EXPECT_TRUE(part(GRuleEditPanel::ConditionTag)->findChildren<QComboBox*>().isEmpty());
    QTest::mouseClick(pictureIn(part(GRuleEditPanel::ActionTag), LS("Добавить шаблон факта в правило")), Qt::LeftButton);
    EXPECT_TRUE(part(GRuleEditPanel::ActionTag)->findChildren<QComboBox*>().isEmpty());
    const int before = changes;
    QTest::mouseClick(pictureIn(part(GRuleEditPanel::ConditionTag), LS("Добавить шаблон факта в правило")), Qt::LeftButton);
    EXPECT_EQ(part(GRuleEditPanel::ConditionTag)->findChildren<QComboBox*>().size(), 1);
    EXPECT_GT(changes, before);
    // Because ConfirmRemove refuses, Delete leaves the condition row in place.
    QTest::mouseClick(pictureIn(part(GRuleEditPanel::ConditionTag), "Delete"), Qt::LeftButton);
    EXPECT_EQ(part(GRuleEditPanel::ConditionTag)->findChildren<QComboBox*>().size(), 1) << "not confirmed";
}

} // namespace
