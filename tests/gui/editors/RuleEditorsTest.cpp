// The rule browser, rule editor and rule-template editor driven through the main window on
// the car sample: a rule made from a rule template and refused when made again, components
// added and removed, rule templates made and edited, Cancel in every mode leaving the base
// byte for byte as it was, and undo bringing it back after a change.
#include "EditorWindow.h"
#include "editing/GRuleEditor.h"
#include "editing/RuleBrowser.h"
#include "gui/editors/EditorCommands.h"
#include "gui/editors/GRuleEditorForm.h"
#include "gui/editors/RuleBrowserForm.h"
#include "gui/editors/RuleEditorForm.h"
#include "gui/presentation/GRuleEditPanel.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/ProjectCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test in this file works on this one sample, opened as base 0 in SetUp.
const QString kCars = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb");

class RuleEditorsTest : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        ASSERT_EQ(w->Shell().Commands().OpenFile(kCars, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    }
    TKnowledgeBase& cars() { return *w->Shell().Bases()[0]; }
    QByteArray bytes() { return ProjectFile::ToBytes(cars()); }
    // The first place two project files differ, for a failure's message.
    static std::string firstDifference(const QByteArray& a, const QByteArray& b)
    {
        // Scans to the first differing byte and shows 200 bytes of each side from 80 before it; a
        // difference at 500 shows bytes 420 to 619 of each, and when one file is a prefix of the
        // other the scan stops at the shorter size.
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        const qsizetype from = std::max<qsizetype>(0, i - 80);
        return (a.mid(from, 200) + "\n--- instead of ---\n" + b.mid(from, 200)).toStdString();
    }
    // A value box of a component on the conditions (0) or actions (1) page given a text and
    // left, whichever kind of box it is.
    static void setValue(TRuleEditorForm& f, int side, int component, int slot, const QString& text)
    {
        // Components and their value boxes are found by object names Component<n> and Value<n>;
        // findChild searches all descendants.
        QWidget* block = f.Components(side)->findChild<QWidget*>(QStringLiteral("Component%1").arg(component));
        ASSERT_NE(block, nullptr);
        QWidget* input = block->findChild<QWidget*>(QStringLiteral("Value%1").arg(slot));
        if (auto* box = qobject_cast<QComboBox*>(input)) {
            box->setCurrentText(text);
            // An editable combo's text is taken from its line edit, so that edit's editingFinished
            // is emitted for the form to read the value.
            Q_EMIT box->lineEdit()->editingFinished();
        } else if (auto* edit = qobject_cast<QLineEdit*>(input)) {
            edit->setText(text);
            Q_EMIT edit->editingFinished();
        } else {
            // FAIL returns only from this helper, so the calling test goes on after reporting the
            // missing box.
            FAIL() << "no value box " << slot;
        }
    }
    // Every value box of a page emptied (a template's default values come into a new rule).
    static void clearSide(TRuleEditorForm& f, int side)
    {
        // Components are counted up from 0 until a number is missing, so blocks after a gap in the
        // numbering would be left untouched.
        for (int c = 0; f.Components(side)->findChild<QWidget*>(QStringLiteral("Component%1").arg(c)); ++c) {
            QWidget* block = f.Components(side)->findChild<QWidget*>(QStringLiteral("Component%1").arg(c));
            for (int s = 0; block->findChild<QWidget*>(QStringLiteral("Value%1").arg(s)); ++s)
                setValue(f, side, c, s, QString());
        }
    }
    // Through every page of a rule editor in create mode with one condition value and one
    // action value (every other box emptied), to its last step.
    static void fillAndFinish(TRuleEditorForm& f, const QString& condition, const QString& action, const char* pictures)
    {
        // Runs the pages in order: conditions, their preview, actions, their preview, then the
        // Loom page whose Ok finishes; a non-null pictures argument also saves each page.
        clearSide(f, 0);
        setValue(f, 0, 0, 0, condition);
        if (pictures)
            picture(f, "rule-editor-conditions");
        f.ForwardButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::ConditionPreviewPage);
        if (pictures)
            picture(f, "rule-editor-condition-preview");
        f.ForwardButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::ActionsPage);
        clearSide(f, 1);
        setValue(f, 1, 0, 0, action);
        if (pictures)
            picture(f, "rule-editor-actions");
        f.ForwardButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::ActionPreviewPage);
        if (pictures)
            picture(f, "rule-editor-action-preview");
        f.ForwardButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::LoomPage);
        EXPECT_EQ(f.ForwardButton()->text(), "Ok");
        if (pictures)
            picture(f, "rule-editor-loom");
        f.ForwardButton()->click();
    }
    // New rule: the browser on the rule families folder, the rule template G001 clicked.
    void newRuleOfG001(const std::function<void(TRuleEditorForm&)>& drive)
    {
        // The rule browser comes first: folder 1 is chosen, the name label of the G001 panel
        // clicked and the browser accepted, after which the runner receives the rule editor.
        driveWith([&](QDialog& d) {
            if (auto* browser = qobject_cast<TRuleBrowserForm*>(&d)) {
                browser->FolderList()->setCurrentIndex(1);
                Q_EMIT browser->FolderList()->activated(1);
                QWidget* panel = browser->Listing()->findChild<QWidget*>("Shape_G001");
                ASSERT_NE(panel, nullptr);
                QLabel* name = panel->findChild<QLabel*>("ShapeName");
                ASSERT_NE(name, nullptr);
                QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
                browser->accept();
                return;
            }
            auto* f = qobject_cast<TRuleEditorForm*>(&d);
            ASSERT_NE(f, nullptr);
            drive(*f);
        });
        trigger(MainFormControls::NewRuleItem);
    }
};

TEST_F(RuleEditorsTest, ARuleIsMadeFromARuleTemplateAndRefusedWhenMadeAgain)
{
    const QByteArray before = bytes();
    const int rules = cars().Rules->Count();
    // One ScriptedBoxes for the whole test answers 0 to every box and records each text shown.
    ScriptedBoxes boxes(0);
    newRuleOfG001([&](TRuleEditorForm& f) {
        EXPECT_EQ(f.windowTitle(), " Create a new rule");
        // The new rule's name is the rule template's name with the first free number.
        EXPECT_EQ(f.NameEdit()->text(), "Starting diagnosis_1");
        // no condition value: the conditions page lets go, its preview does not
        clearSide(f, 0);
        f.ForwardButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::ConditionPreviewPage);
        f.ForwardButton()->click();
        EXPECT_EQ(f.Page(), TRuleEditor::ConditionPreviewPage);
        EXPECT_EQ(boxes.shown.value(0), "0=At least one condition must be set");
        f.BackButton()->click();
        ASSERT_EQ(f.Page(), TRuleEditor::ConditionsPage);
        fillAndFinish(f, "no", "Battery", "pictures");
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    ASSERT_EQ(cars().Rules->Count(), rules + 1);
    const TRule& made = *cars().Rules->Last();
    EXPECT_EQ(made.Name, "Starting diagnosis_1");
    EXPECT_EQ(made.Salience, "1");
    EXPECT_EQ(made.Conditions->Items(0)->Fact->Slot(0)->Value, "no");
    EXPECT_EQ(logNames().value(0), "Create a new rule: Starting diagnosis_1");
    const QByteArray once = bytes();

    // the same values again, whatever the name: refused, nothing changes
    boxes.shown.clear();
    newRuleOfG001([&](TRuleEditorForm& f) {
        EXPECT_EQ(f.NameEdit()->text(), "Starting diagnosis_2") << "the next free number";
        // The same values as the rule just made, under the next free name, must be refused.
        fillAndFinish(f, "no", "Battery", nullptr);
        EXPECT_EQ(boxes.shown.value(0), "0=Such rule already exists");
        EXPECT_NE(f.result(), QDialog::Accepted);
        f.reject();
    });
    EXPECT_EQ(cars().Rules->Count(), rules + 1);
    EXPECT_TRUE(bytes() == once) << firstDifference(bytes(), once);

    // The refused attempt logged nothing, so entry 0 is the created rule and undoing it restores
    // the first bytes.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(0), 0);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);
}

TEST_F(RuleEditorsTest, ComponentsAreAddedAndRemovedOnThePage)
{
    ScriptedBoxes yes(0);
    newRuleOfG001([&](TRuleEditorForm& f) {
        const QString firstCount = f.findChild<QLabel*>("Count0")->text();
        EXPECT_TRUE(firstCount.startsWith("Condition of the rule consists on ")) << firstCount.toStdString();
        QWidget* first = f.Components(0)->findChild<QWidget*>("Component0");
        ASSERT_NE(first, nullptr);
        // The first component has no Remove control; the added second one has.
        EXPECT_EQ(first->findChild<QWidget*>("Remove"), nullptr) << "the first component has no Remove";
        const auto blocks = [&] {
            return f.Components(0)
                ->findChildren<QWidget*>(QRegularExpression("^Component\\d+$"), Qt::FindDirectChildrenOnly)
                .size();
        };
        const auto before = blocks();
        // Adding and removing each ask with a box; both are answered 0 and their texts are
        // recorded in order.
        f.AddComponent(0, 0);
        QApplication::processEvents();
        EXPECT_EQ(blocks(), before + 1);
        EXPECT_EQ(yes.shown.value(0), "0=Add a new component?");
        QWidget* second = f.Components(0)->findChild<QWidget*>("Component1");
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second->findChild<QWidget*>("Remove"), nullptr);
        f.RemoveComponent(0, 1);
        QApplication::processEvents();
        EXPECT_EQ(blocks(), before);
        EXPECT_EQ(yes.shown.value(1), "0=Really remove the component of the rule?");
        f.reject();
    });
}

TEST_F(RuleEditorsTest, CancelInEveryModeLeavesTheBaseAsItWas)
{
    QByteArray before = bytes();
    ScriptedBoxes yes(0);
    // create mode, with a value no template slot offers typed in
    newRuleOfG001([&](TRuleEditorForm& f) {
        // A value no template slot offers is typed into the first condition box before cancelling.
        setValue(f, 0, 0, 0, "sometimes");
        f.ForwardButton()->click();
        f.reject();
    });
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);

    // edit mode, from the tree (selecting a node draws it on the Loom page, which places its
    // boxes: that is the window's doing, before the editor opens)
    TRule& rule = *cars().Rules->Items(0);
    ASSERT_TRUE(w->Shell().Tree().Select(rule));
    // Taken again after the selection, since selecting a node can change the bytes.
    before = bytes();
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TRuleEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Edit the rule");
        f->NameEdit()->setText("Renamed");
        Q_EMIT f->NameEdit()->textEdited("Renamed");
        setValue(*f, 0, 0, 0, "maybe");
        f->ForwardButton()->click();
        f->reject();
    });
    trigger(MainFormControls::TreeEditButton);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);

    // the browser's edit of a rule in place
    driveWith([&](QDialog& d) {
        if (auto* browser = qobject_cast<TRuleBrowserForm*>(&d)) {
            // The browser's EditRule brings up the rule editor while the browser is still open;
            // once that editor is rejected the browser is rejected too.
            browser->EditRule(*cars().Rules->Items(1));
            browser->reject();
            return;
        }
        auto* f = qobject_cast<TRuleEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        setValue(*f, 0, 0, 0, "never");
        f->ForwardButton()->click();
        f->reject();
    });
    trigger(MainFormControls::NewRuleItem);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);

    // the rule-template editor, both modes
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TGRuleEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        f->ForwardButton()->click();
        f->reject();
    });
    trigger(MainFormControls::NewGRuleItem);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);
    ASSERT_TRUE(w->Shell().Tree().Select(*cars().GRules->Items(0)));
    before = bytes();
    // The same runner serves the rule-template editor in edit mode, with the first rule template
    // selected and the bytes taken after selecting it.
    trigger(MainFormControls::TreeEditButton);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);
}

TEST_F(RuleEditorsTest, ARuleTemplateIsMadeAndEdited)
{
    const QByteArray before = bytes();
    const int count = cars().GRules->Count();
    ScriptedBoxes yes(0);
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TGRuleEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Create a new generalized rule");
        EXPECT_TRUE(f->NameEdit()->text().startsWith("Generalized-rule-G"));
        EXPECT_TRUE(f->FolderList()->isVisibleTo(f)) << "the sample has a rule-template folder";
        f->NameEdit()->setText("Battery check");
        Q_EMIT f->NameEdit()->textEdited("Battery check");
        picture(*f, "grule-editor-name");
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TGRuleEditor::PartsPage);
        EXPECT_FALSE(f->ForwardButton()->isEnabled()) << "no IF and THEN part yet";
        // one row in each part, each given a template
        const QString addHint = LS(QString::fromUtf8("Добавить шаблон факта в правило"));
        int added = 0;
        for (QLabel* add : f->Parts()->findChildren<QLabel*>()) {
            if (add->toolTip() != addHint)
                continue;
            QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            ++added;
        }
        EXPECT_EQ(added, 2) << "one add picture in each part";
        QApplication::processEvents();
        const auto boxes = f->Parts()->findChildren<QComboBox*>();
        ASSERT_EQ(boxes.size(), 2);
        // Each part's combo box is given a template, which is what enables Forward.
        boxes[0]->setCurrentIndex(1);
        boxes[1]->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(f->ForwardButton()->isEnabled());
        picture(*f, "grule-editor-parts");
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TGRuleEditor::LoomPage);
        picture(*f, "grule-editor-loom");
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    trigger(MainFormControls::NewGRuleItem);
    ASSERT_EQ(cars().GRules->Count(), count + 1);
    const TGRule& made = *cars().GRules->Last();
    EXPECT_EQ(made.Name, "Battery check");
    // One condition row and one action row, one per part.
    EXPECT_EQ(made.Conditions->Count(), 1);
    EXPECT_EQ(made.Actions->Count(), 1);
    EXPECT_EQ(logNames().value(0), "Create a new generalized rule: Battery check");

    TGRule& first = *cars().GRules->Items(0);
    const QString id = first.ID;
    ASSERT_TRUE(w->Shell().Tree().Select(first));
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TGRuleEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Edit the generalized rule");
        f->NameEdit()->setText("Battery check");
        Q_EMIT f->NameEdit()->textEdited("Battery check");
        // The name of the rule template just made clashes, so Forward is disabled until another
        // name is given.
        EXPECT_FALSE(f->ForwardButton()->isEnabled()) << "the name of another rule template";
        f->NameEdit()->setText("Starting checks");
        Q_EMIT f->NameEdit()->textEdited("Starting checks");
        // Three Forwards: to the parts page, to the Loom page, then its Ok.
        f->ForwardButton()->click();
        f->ForwardButton()->click();
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    trigger(MainFormControls::TreeEditButton);
    EXPECT_EQ(cars().GRules->Items(0)->Name, "Starting checks");
    EXPECT_EQ(cars().GRules->Items(0)->ID, id);
    // The log entry carries the rule template's name from before the edit.
    EXPECT_EQ(logNames().value(0), "Edit the generalized rule: Starting diagnosis");

    // Entry 1 is the creation; undoing it also undoes the newer edit, so the base returns to its
    // first bytes.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(1), 0);
    EXPECT_TRUE(bytes() == before) << firstDifference(bytes(), before);
}

} // namespace
