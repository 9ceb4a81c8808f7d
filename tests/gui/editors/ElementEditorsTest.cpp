// The element editors driven through the main window's commands off screen: a template with a
// fuzzy slot and its scale, a fact and a case, the edit of a used template, every refusal, and
// undo from the operations list bringing each base back byte for byte.
#include "EditorWindow.h"
#include "editing/FactEditor.h"
#include "editing/ScaleEditor.h"
#include "editing/TemplateEditor.h"
#include "gui/editors/EditorCommands.h"
#include "gui/editors/FactEditorForm.h"
#include "gui/editors/ScaleEditorForm.h"
#include "gui/editors/TemplateEditorForm.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OperationsList.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/visual/Panel.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/ProjectCommands.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The samples are read from the source tree's resources/Data folder, so each file name the tests
// pass is relative to this prefix and the tests rely on those sample files being present.
const QString kData = QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/");

// The controls of a slot row: name, type, value, description.
QWidget* rowControl(QWidget* row, int i) { return row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(i); }

// Only rows that are not hidden are kept, so index 0 here is the first slot row a user would see
// and counts match what the form shows.
QList<QWidget*> slotRows(TTemplateEditorForm& f)
{
    QList<QWidget*> out;
    for (QWidget* w : f.SlotRows()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            out << w;
    return out;
}

class EditorsWindowTest : public EditorWindow {
protected:
    // Opens a sample without adding it to the recent files and expects it to be added as a new
    // base; the last base in the shell's list is returned, which is the one just opened.
    TKnowledgeBase& open(const QString& file)
    {
        EXPECT_EQ(w->Shell().Commands().OpenFile(kData + file, TProjectCommands::TRecent::Never),
                  TProjectCommands::Added);
        return base(w->Shell().Bases().Count() - 1);
    }
    TKnowledgeBase& base(int i) { return *w->Shell().Bases()[i]; }
    TProjectTreeView& tree() { return w->Shell().Tree(); }
};

TEST_F(EditorsWindowTest, ATemplateWithAFuzzySlotAndItsScale)
{
    // The template editor's run through the main window: a name, two slots with the first made
    // Fuzzy, the nested scale edited, then the result and its undo checked.
    TKnowledgeBase& kb = open("patients_en.ekb");
    // Serialized before anything changes, so the undo at the end can be compared byte for byte.
    const QByteArray before = ProjectFile::ToBytes(kb);
    ASSERT_TRUE(tree().Select(kb));
    // Counts every dialog the runner receives; the test expects exactly two, the template editor
    // and the scale editor.
    int dialogs = 0;
    driveWith([&](QDialog& d) {
        ++dialogs;
        // The same runner receives the scale editor that the Fuzzy slot brings up, so it is told
        // apart by its type before the template form is handled.
        if (auto* scale = qobject_cast<TScaleEditorForm*>(&d)) {
            EXPECT_EQ(scale->NameEdit()->text(), "F0-v-Temperature");
            EXPECT_TRUE(scale->NewButton()->isChecked());
            scale->MaxEdit()->setText("42.5");
            // setText alone does not emit editingFinished, so the signal is raised by hand to make
            // the form take the new maximum; processEvents lets the resulting updates run.
            Q_EMIT scale->MaxEdit()->editingFinished();
            QApplication::processEvents();
            // three points for the first term, the middle one fully a member
            QWidget* term = scale->TermRows()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
            ASSERT_NE(term, nullptr);
            term->findChild<QSpinBox*>()->setValue(3);
            QApplication::processEvents();
            // The first term's row is looked up again rather than reused, because changing the
            // point count can rebuild the term rows.
            term = scale->TermRows()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
            const auto cells = term->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).value(0)->findChildren<QLineEdit*>(
                Qt::FindDirectChildrenOnly);
            // Three points give six cells, a position and a membership for each; cells[2] is the
            // middle point's position, 42.5 / 2 = 21.25, and cells[3] is its membership, set to 1
            // below.
            ASSERT_EQ(cells.size(), 6);
            EXPECT_EQ(cells[2]->text(), "21.25");
            cells[3]->setText("1");
            Q_EMIT cells[3]->editingFinished();
            picture(*scale, "scale-editor");
            scale->OkButton()->click();
            return;
        }
        auto* f = qobject_cast<TTemplateEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Create a new template");
        EXPECT_EQ(f->BaseList()->currentText(), kb.Name);
        f->NameEdit()->clear();
        // Typing "(card)" key by key shows that the name edit turns each parenthesis into an
        // underscore as it is typed; the name is then set directly.
        QTest::keyClicks(f->NameEdit(), "Visit (card)");
        EXPECT_EQ(f->NameEdit()->text(), "Visit _card_");
        f->NameEdit()->setText("Visit card");
        // QLineEdit::setText never emits textEdited, so it is emitted by hand to run the form's
        // name check as typing would.
        Q_EMIT f->NameEdit()->textEdited("Visit card");
        f->DescriptionEdit()->setPlainText("A visit to the doctor");
        picture(*f, "template-editor-name");
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TTemplateEditorForm::SlotsPage);
        f->AddSlotRow();
        f->AddSlotRow();
        QList<QWidget*> rows = slotRows(*f);
        ASSERT_EQ(rows.size(), 2);
        // New slot rows are numbered from 0, so the second row is named "Slot-1".
        EXPECT_EQ(qobject_cast<QLineEdit*>(rowControl(rows[1], 0))->text(), "Slot-1");
        qobject_cast<QLineEdit*>(rowControl(rows[0], 0))->setText("Temperature");
        auto* type = qobject_cast<QComboBox*>(rowControl(rows[0], 1));
        type->setCurrentText("Fuzzy");
        // setCurrentText does not emit textActivated, which Qt raises only on a user's choice;
        // emitting it lets the form react to the Fuzzy type, and the value box then holds the
        // scale's name.
        Q_EMIT type->textActivated("Fuzzy");
        EXPECT_EQ(qobject_cast<QLineEdit*>(rowControl(rows[0], 2))->text(), "F0-v-Temperature");
        picture(*f, "template-editor-slots");
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TTemplateEditorForm::PreviewPage);
        // On the preview page the forward button reads Ok and finishes the dialog.
        EXPECT_EQ(f->ForwardButton()->text(), "Ok");
        picture(*f, "template-editor-preview");
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    trigger(MainFormControls::NewTemplateItem);
    // Both dialogs have run by the time trigger returns, since the runner is called from within
    // the command.
    EXPECT_EQ(dialogs, 2);

    TKnowledgeBase& now = base(0);
    const TTemplate* made = now.Templates->Last();
    ASSERT_EQ(made->Name, "Visit card");
    EXPECT_EQ(made->Description, "A visit to the doctor");
    ASSERT_EQ(made->SlotCount(), 2);
    EXPECT_EQ(made->Slot(0)->DataType, "Fuzzy");
    EXPECT_EQ(made->Slot(0)->Value, "F0-v-Temperature");
    const int s = now.IndexOfFScale("F0-v-Temperature");
    ASSERT_GE(s, 0);
    EXPECT_EQ(now.FScales->Items(s)->Max, "42.5");
    EXPECT_EQ(now.FScales->Items(s)->Term(0)->Name, "fvt-val_0");
    // The points are stored as position=membership lines: 0 and 42.5 at membership 0, the middle
    // 21.25 at 1, matching what was typed into the scale editor.
    EXPECT_EQ(now.FScales->Items(s)->Term(0)->ListOfValues->Text(), "0=0\r\n21.25=1\r\n42.5=0\r\n");
    EXPECT_EQ(tree().SelectedObject().get(), made) << "the new template is selected";
    // The log is newest first, so the template is entry 0 and the scale, logged before it, is
    // entry 1.
    EXPECT_EQ(logNames().mid(0, 2), (QStringList{"Create a new template: Visit card", "Create a new scale: F0-v-Temperature"}));

    // Undoing the first of the two entries brings the base back as it was read.
    ScriptedBoxes yes(0);
    // UndoAt returns 0 when the undo goes through; undoing entry 1 also takes the newer template
    // entry with it, as the byte comparison shows.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(1), 0);
    EXPECT_EQ(ProjectFile::ToBytes(base(0)), before);
}

TEST_F(EditorsWindowTest, AFactOfAProductionBaseAndACaseOfACaseBase)
{
    // Opened in this order, cars is base 0 and patients base 1 for the rest of the test.
    TKnowledgeBase& cars = open("car_diagnosis_en.ekb");
    TKnowledgeBase& patients = open("patients_en.ekb");
    const QByteArray carsBefore = ProjectFile::ToBytes(cars);
    const QByteArray patientsBefore = ProjectFile::ToBytes(patients);
    // The case count before the edit gives the number expected in the new case's name.
    const int cases = patients.Facts->Count();

    ASSERT_TRUE(tree().Select(cars));
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TFactEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Create a new fact (or a case)");
        f->TemplateList()->setCurrentRow(0);
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TFactEditor::ValuesPage);
        // For this production base the top field is a description and the id label is hidden; the
        // case base further down shows the opposite.
        EXPECT_EQ(f->TopLabel()->text(), "Description:");
        EXPECT_TRUE(f->IdLabel()->isHidden());
        f->TopEdit()->setText("seen in the garage");
        Q_EMIT f->TopEdit()->textEdited("seen in the garage");
        // a value no fact of the base has
        QWidget* input = f->ValueInput(0);
        ASSERT_NE(input, nullptr);
        // A slot's value input is either a combo box or a line edit, so both kinds are handled.
        if (auto* list = qobject_cast<QComboBox*>(input))
            list->setEditText("a value never seen");
        else
            qobject_cast<QLineEdit*>(input)->setText("a value never seen");
        picture(*f, "fact-editor-values");
        f->ForwardButton()->click();
        picture(*f, "fact-editor-preview");
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    trigger(MainFormControls::NewFactItem);
    const TFact* fact = base(0).Facts->Last();
    EXPECT_EQ(fact->Description, "seen in the garage");
    // The new fact takes its name from the template chosen, the base's first.
    EXPECT_EQ(fact->Name, base(0).Templates->Items(0)->Name);
    EXPECT_EQ(tree().SelectedObject().get(), fact);

    ASSERT_TRUE(tree().Select(base(1)));
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TFactEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        // Although the tree selected the patients base, the list starts at base 0; index 1 is
        // chosen and activated is emitted by hand, since setCurrentIndex does not emit it.
        EXPECT_EQ(f->BaseList()->currentText(), base(0).Name) << "the open bases in order";
        f->BaseList()->setCurrentIndex(1);
        Q_EMIT f->BaseList()->activated(1);
        f->ForwardButton()->click();
        // A new case is named after its template with the count of cases before it, e.g.
        // "<template>_20" when the base held 20 cases.
        EXPECT_EQ(f->TopEdit()->text(), base(1).Templates->Items(0)->Name + "_" + QString::number(cases));
        EXPECT_FALSE(f->IdLabel()->isHidden());
        qobject_cast<QLineEdit*>(f->ValueInput(0))->setText("101");
        f->ForwardButton()->click();
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    trigger(MainFormControls::TreeNewFactButton);
    ASSERT_EQ(base(1).Facts->Count(), cases + 1);
    EXPECT_EQ(base(1).Facts->Last()->Slot(0)->Value, "101");

    ScriptedBoxes yes(0);
    // Four entries: the two openings and the two creations.
    ASSERT_EQ(logNames().size(), 4) << logNames().join(" | ").toStdString();
    // Newest first, entry 0 is the case and entry 1 the cars fact; undoing entry 1 also undoes the
    // newer case, so both bases return to their first bytes.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(1), 0);
    EXPECT_EQ(ProjectFile::ToBytes(base(0)), carsBefore);
    EXPECT_EQ(ProjectFile::ToBytes(base(1)), patientsBefore);
}

TEST_F(EditorsWindowTest, EditingAUsedTemplateAsksAndBringsItsUsersInStep)
{
    TKnowledgeBase& cars = open("car_diagnosis_en.ekb");
    // the template most used by facts, rules and rule templates
    TTemplate* used = nullptr;
    // Keeps the last template in order that both facts and rules use, so the edit reaches users of
    // both kinds.
    for (const auto& t : *cars.Templates)
        if (!cars.IndexesOfFUT(t.get())->IsEmpty() && !cars.IndexesOfRUT(t.get())->IsEmpty())
            used = t.get();
    ASSERT_NE(used, nullptr);
    // The ID is kept because the template is looked up again by it after the edit rather than
    // through this pointer.
    const QString id = used->ID;
    // (showing an element may lay out its diagram: the state compared is the one shown)
    ASSERT_TRUE(tree().Select(*used));
    const QByteArray before = ProjectFile::ToBytes(cars);
    ASSERT_TRUE(w->Menus().Action(MainFormControls::TreeEditButton)->isEnabled());

    QStringList asked;
    int answer = 1; // No first: the dialog stays
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TTemplateEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Edit the template");
        EXPECT_FALSE(f->BaseList()->isEnabled());
        f->ForwardButton()->click();
        f->AddSlotRow();
        QWidget* last = slotRows(*f).last();
        qobject_cast<QLineEdit*>(rowControl(last, 0))->setText("mileage");
        qobject_cast<QComboBox*>(rowControl(last, 1))->setCurrentText("Number");
        f->ForwardButton()->click();
        {
            // Scoped to the final Ok click only, so the single box recorded is the warning about
            // connected objects; its texts are copied out before the scope ends.
            ScriptedBoxes boxes(answer);
            f->ForwardButton()->click();
            asked = boxes.shown;
        }
        if (answer == 1) {
            // With answer 1 the dialog is neither accepted nor rejected, so Cancel closes it and
            // the base must stay as it was.
            EXPECT_EQ(f->result(), 0) << "No leaves the dialog open";
            f->CancelButton()->click();
        }
    });
    trigger(MainFormControls::TreeEditButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("0=Changes in the template results to changes in connected objects:"));
    EXPECT_TRUE(asked[0].contains("255=")) << "each user in red";
    EXPECT_EQ(ProjectFile::ToBytes(base(0)), before);

    answer = 0;
    // Reselected by ID for the second round, where answer 0 lets the edit go through.
    ASSERT_TRUE(tree().Select(*base(0).Templates->Items(base(0).IndexOfTemplateByID(id))));
    trigger(MainFormControls::TreeEditButton);
    TKnowledgeBase& now = base(0);
    const TTemplate* edited = now.Templates->Items(now.IndexOfTemplateByID(id));
    EXPECT_GE(edited->GetSlotByName("mileage"), 0);
    // Every fact built on the edited template must have gained the new slot.
    const auto facts = now.IndexesOfFUT(edited);
    for (int i = 0; i < facts->Count(); ++i)
        EXPECT_GE(facts->ObjectAs<TFact>(i)->GetSlotByName("mileage"), 0) << "every fact gets the slot";
    EXPECT_TRUE(logNames().first().startsWith("Edit the template: "));
    ScriptedBoxes yes(0);
    // The edit is the newest entry, so undoing entry 0 brings the base back to its bytes from
    // before.
    ASSERT_EQ(w->Shell().OperationsList().UndoAt(0), 0);
    EXPECT_EQ(ProjectFile::ToBytes(base(0)), before);
}

TEST_F(EditorsWindowTest, ARefusedFactEditChangesNothingEvenAfterCancel)
{
    TKnowledgeBase& patients = open("patients_en.ekb");
    TFact* second = patients.Facts->Items(1);
    const TFact* first = patients.Facts->Items(0);
    ASSERT_TRUE(tree().Select(*second));
    const QByteArray before = ProjectFile::ToBytes(patients);
    QStringList shown;
    driveWith([&](QDialog& d) {
        auto* f = qobject_cast<TFactEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        // Edit mode opens on the values page with Back disabled, so the template cannot be
        // changed.
        EXPECT_EQ(f->Page(), TFactEditor::ValuesPage) << "edit starts on the values";
        EXPECT_FALSE(f->BackButton()->isEnabled());
        // the first case's values and its name
        for (int i = 0; i < first->SlotCount(); ++i) {
            if (auto* list = qobject_cast<QComboBox*>(f->ValueInput(i)))
                list->setEditText(first->Slot(i)->Value);
            else if (auto* edit = qobject_cast<QLineEdit*>(f->ValueInput(i)))
                edit->setText(first->Slot(i)->Value);
        }
        f->ForwardButton()->click();
        ScriptedBoxes boxes(0);
        f->ForwardButton()->click();
        // Back to the values page; the first case's name with a changed value gives a second
        // refusal, this time for the name.
        f->Back();
        f->TopEdit()->setText(first->Name);
        Q_EMIT f->TopEdit()->textEdited(first->Name);
        qobject_cast<QLineEdit*>(f->ValueInput(0))->setText("99");
        f->ForwardButton()->click();
        f->ForwardButton()->click();
        shown = boxes.shown;
        f->CancelButton()->click();
    });
    trigger(MainFormControls::TreeEditButton);
    EXPECT_EQ(shown, (QStringList{"0=Such fact already exists", "0=This fact name already exists"}));
    EXPECT_EQ(ProjectFile::ToBytes(base(0)), before);
    // Neither refusal nor the Cancel may add a log entry.
    EXPECT_TRUE(logNames().size() == 1) << "only the opening: " << logNames().join(" | ").toStdString();
}

// The forms on their own, for the refusals the commands do not reach easily.
class EditorFormsTest : public OwnProgramFolder {
protected:
    // The forms are built without a main window on a base read quietly from the sample; ReadQuiet
    // must return 0 for the tests to go on.
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        auto kb = std::make_shared<TKnowledgeBase>();
        kb->Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(kData + "patients_en.ekb", *kb), 0);
        bases.Add(kb);
    }
    std::vector<std::shared_ptr<TKnowledgeBase>> open() const { return bases.List().Raw(); }
    // Declaration order matters: the log is built on the bases and the edit runner on the log, so
    // these three members must stay in this order.
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
};

TEST_F(EditorFormsTest, TemplateRefusals)
{
    TTemplateEditor editor(open());
    TTemplateEditorForm f(editor, edits);
    const QString taken = bases[0]->Templates->Items(0)->Name;
    f.NameEdit()->setText(taken);
    Q_EMIT f.NameEdit()->textEdited(taken);
    // A name already taken disables Forward and shows the clash text; a blank name disables it too
    // but shows no clash text.
    EXPECT_FALSE(f.ForwardButton()->isEnabled());
    EXPECT_EQ(f.ClashLabel()->text(), "This template name already exists");
    f.NameEdit()->setText("  ");
    Q_EMIT f.NameEdit()->textEdited("  ");
    EXPECT_FALSE(f.ForwardButton()->isEnabled());
    EXPECT_TRUE(f.ClashLabel()->text().isEmpty());
    {
        ScriptedBoxes boxes(0);
        f.NameEdit()->setText(taken);
        // Forward is enabled by hand to reach the check Forward itself makes, which refuses with a
        // box and keeps the name page.
        f.ForwardButton()->setEnabled(true); // as if typed past the check
        f.Forward();
        EXPECT_EQ(boxes.shown, QStringList{"0=The template with such name already exists"});
        EXPECT_EQ(f.Page(), TTemplateEditorForm::NamePage);
    }
    f.NameEdit()->setText("Fresh");
    Q_EMIT f.NameEdit()->textEdited("Fresh");
    f.Forward();
    f.AddSlotRow();
    f.AddSlotRow();
    {
        ScriptedBoxes no(1);
        // With answer 1 the row stays and both slots remain; with answer 0 below Slot-0 goes and
        // Slot-1 becomes slot 0.
        f.DeleteRow(slotRows(f).first());
        EXPECT_EQ(no.shown, QStringList{"0=Remove: Slot-0 ?"});
        EXPECT_EQ(editor.Working().SlotCount(), 2);
    }
    {
        ScriptedBoxes yes(0);
        f.DeleteRow(slotRows(f).first());
        EXPECT_EQ(editor.Working().SlotCount(), 1);
        EXPECT_EQ(editor.Working().Slot(0)->Name, "Slot-1");
    }
    // Cancelling the scale editor leaves the remembered scale name (none yet).
    f.ShowScaleEditor = [](QDialog& d) { d.reject(); };
    QApplication::processEvents();
    QWidget* row = slotRows(f).first();
    f.FuzzyChosen(row);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(rowControl(row, 2))->text().isEmpty());
    // Nothing was finished, so the log must still be empty.
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(EditorFormsTest, ScaleRefusalAndFieldsInEitherMark)
{
    TScaleEditor editor(*bases[0], "x");
    TScaleEditorForm f(editor, edits);
    const QLocale before;
    // Under the Russian locale the decimal mark is a comma, so 2.5 is shown as "2,5" in navy,
    // while a minimum of 7, above the maximum, is replaced by 0 and shown in red.
    QLocale::setDefault(QLocale(QLocale::Russian));
    f.MaxEdit()->setText("2.5");
    Q_EMIT f.MaxEdit()->editingFinished();
    EXPECT_EQ(f.MaxEdit()->text(), "2,5");
    EXPECT_EQ(f.MaxEdit()->palette().color(QPalette::Text), QColor(0, 0, 128)) << "navy, not a red 0";
    f.MinEdit()->setText("7");
    Q_EMIT f.MinEdit()->editingFinished();
    EXPECT_EQ(f.MinEdit()->text(), "0");
    EXPECT_EQ(f.MinEdit()->palette().color(QPalette::Text), QColor(Qt::red));
    // The default locale is restored before the name check.
    QLocale::setDefault(before);
    f.NameEdit()->setText(" ");
    Q_EMIT f.NameEdit()->textEdited(" ");
    ScriptedBoxes boxes(0);
    f.OkButton()->click();
    EXPECT_EQ(boxes.shown, QStringList{"0=Please, check the variable name"});
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(EditorFormsTest, FactRefusals)
{
    TFactEditor editor(TFactEditor::TMode::Create, open());
    TFactEditorForm f(editor, edits);
    // The first Forward leaves the template page for the values, which are then all emptied.
    f.Forward();
    for (int i = 0; i < editor.Working().SlotCount(); ++i) {
        if (auto* list = qobject_cast<QComboBox*>(f.ValueInput(i)))
            list->setEditText(QString());
        else if (auto* edit = qobject_cast<QLineEdit*>(f.ValueInput(i)))
            edit->clear();
    }
    f.Forward();
    ScriptedBoxes boxes(0);
    // The second Forward is the preview's Ok, refused because no slot has a value.
    f.Forward();
    EXPECT_EQ(boxes.shown, QStringList{"0=At least one slot value must be defined"});
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(EditorFormsTest, RetrievalWithoutCaseBasesCloses)
{
    // With Kind set to 0 on the only base, the retrieval form is expected to report no case bases
    // and close itself.
    bases[0]->Kind = 0;
    TFactEditor editor(TFactEditor::TMode::Retrieval, open());
    TFactEditorForm f(editor, edits);
    ScriptedBoxes boxes(0);
    f.show();
    // Waits up to 100 times 10 ms for the form to close itself after being shown.
    for (int i = 0; i < 100 && f.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(boxes.shown, QStringList{"0=There are no case-bases so testing is unavaliable"});
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

} // namespace
