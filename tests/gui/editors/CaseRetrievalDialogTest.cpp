// Case retrieval through the main window: the dialog on the bundled patient cases ranks them as
// orvx-cli does, shows them in their colour bands, opens the detail view, and keeps the task,
// whose display in the tree opens the detail view too.
#include "EditorWindow.h"
#include "gui/editors/EditorCommands.h"
#include "gui/editors/FactEditorForm.h"
#include "gui/reasoning/CaseResultForm.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/visual/Colors.h"
#include "gui/visual/Panel.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "reasoning/SimilarityColour.h"
#include "storage/OpenBases.h"
#include "storage/commands/ProjectCommands.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The bundled patient cases from the built program's Data folder; the command-line tool reads the
// same file, so both rankings come from one base.
const QString kPatients = QStringLiteral(ORVX_PROGRAM_DIR "/Data/patients_en.ekb");

// What the query asks, slot by slot: value and weight.
struct Wanted {
    const char* slot;
    const char* value;
    const char* weight;
};
// The rows follow the template's slot order, so row i matches ValueInput(i) and WeightList(i);
// Diagnosis and Treatment carry no value.
const Wanted kQuery[] = {{"Age", "40", "3"},         {"Body temperature", "38.7", "2"}, {"Cough", "dry", "5"},
                         {"Sore throat", "no", "1"}, {"Runny nose", "yes", "1"},       {"Shortness of breath", "no", "4"},
                         {"Diagnosis", "", "1"},     {"Treatment", "", "1"}};

QStringList cliLines(const QString& templateName)
{
    QStringList args{"retrieve", kPatients, templateName};
    for (const Wanted& q : kQuery)
        if (*q.value)
            args << QStringLiteral("%1=%2:%3").arg(q.slot, q.value, q.weight);
    QProcess p;
    p.start(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cli"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Each non-empty output line is one ranked result, in the same form as the lines the task
    // stores.
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The labels of a result row: number, identifier, name, similarity.
QList<QLabel*> rowLabels(QWidget* row) { return row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly); }

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

using CaseRetrievalDialog = EditorWindow;

TEST_F(CaseRetrievalDialog, RanksAsTheCommandLineToolAndKeepsTheTask)
{
    // Opening must add the file as a new base, so Bases()[0] is the patient base.
    ASSERT_EQ(w->Shell().Commands().OpenFile(kPatients, TProjectCommands::TRecent::Never), TProjectCommands::Added);
    TKnowledgeBase& kb = *w->Shell().Bases()[0];
    ASSERT_TRUE(w->Shell().Tree().Select(kb));
    const QString templateName = kb.Templates->Items(0)->ShortName;
    QStringList shownLines;
    int details = 0;
    // The handler runs for each dialog opened while the menu action runs: first the fact editor,
    // then the detail view opened from a result row.
    driveWith([&](QDialog& d) {
        if (auto* detail = qobject_cast<TCaseResultForm*>(&d)) {
            ++details;
            EXPECT_FALSE(detail->PreviousButton()->isHidden());
            EXPECT_FALSE(detail->PreviousButton()->isEnabled()) << "the first line has no previous";
            const auto rows = detail->Rows()->findChildren<QWidget*>("DetailRow");
            EXPECT_EQ(rows.size(), 8);
            picture(*detail, "case-detail");
            detail->NextButton()->click();
            EXPECT_EQ(detail->Line(), 1);
            EXPECT_TRUE(detail->PreviousButton()->isEnabled());
            return;
        }
        auto* f = qobject_cast<TFactEditorForm*>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), " Case retrieval");
        // The first Forward click moves to the values page.
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TFactEditor::ValuesPage);
        for (int i = 0; i < 8; ++i) {
            // A slot's input is either a combo box or a line edit, and the value is set through
            // whichever kind is found.
            if (auto* list = qobject_cast<QComboBox*>(f->ValueInput(i)))
                list->setEditText(QString::fromLatin1(kQuery[i].value));
            else if (auto* edit = qobject_cast<QLineEdit*>(f->ValueInput(i)))
                edit->setText(QString::fromLatin1(kQuery[i].value));
            ASSERT_NE(f->WeightList(i), nullptr);
            f->WeightList(i)->setCurrentText(QString::fromLatin1(kQuery[i].weight));
        }
        picture(*f, "retrieval-values");
        f->ForwardButton()->click();
        // After the values page the button still reads Next >>, and it only turns to Ok on the
        // results page.
        EXPECT_EQ(f->ForwardButton()->text(), "Next >>");
        picture(*f, "retrieval-preview");
        f->ForwardButton()->click();
        ASSERT_EQ(f->Page(), TFactEditor::ResultsPage);
        EXPECT_EQ(f->ForwardButton()->text(), "Ok");
        // every row: its similarity on its band's colour
        const auto rows = f->Results()->findChildren<TPanel*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(rows.size(), kb.Facts->Count());
        for (QWidget* row : rows) {
            const auto labels = rowLabels(row);
            ASSERT_EQ(labels.size(), 4);
            // The identifier label holds one extra character on each side, and mid(1, size - 2)
            // strips them so the line matches the stored id=similarity form.
            shownLines << labels[1]->text().mid(1, labels[1]->text().size() - 2) + "=" + labels[3]->text();
            // Each similarity label's background must be the colour of its band, computed from the
            // shown text.
            EXPECT_EQ(labels[3]->palette().color(QPalette::Window),
                      TColors::ToQColor(GetColorForOutputResultsPublication(labels[3]->text(), 1)));
        }
        picture(*f, "retrieval-results");
        // Clicking the first row opens the detail view handled above, and Ok then accepts the
        // dialog.
        click(rows.first());
        f->ForwardButton()->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
    });
    w->Menus().Action(MainFormControls::RunByCasesItem)->trigger();
    EXPECT_EQ(details, 1);

    TKnowledgeBase& now = *w->Shell().Bases()[0];
    ASSERT_FALSE(now.Tasks->IsEmpty());
    // The run leaves its task last in the base's task list.
    const TTask* task = now.Tasks->Last();
    QStringList stored;
    for (int i = 0; i < task->CBRPResults->Count(); ++i)
        stored << task->CBRPResults->Strings(i);
    EXPECT_EQ(stored, shownLines);
    // The shown lines, the stored results and the command-line output must agree line for line.
    EXPECT_EQ(stored, cliLines(templateName));
    EXPECT_EQ(w->Shell().Tree().SelectedObject().get(), task) << "the new task is selected";
    // The query fact's third slot, Cough, keeps its weight 5 as the constraint.
    EXPECT_EQ(task->F1->Slot(2)->Constraint, "5");

    // The task's display lists the same rows; a click opens the detail view without stepping.
    bool steps = true;
    driveWith([&](QDialog& d) {
        if (auto* detail = qobject_cast<TCaseResultForm*>(&d))
            steps = !detail->PreviousButton()->isHidden();
    });
    QWidget* description = w->Elements().Pages().Description();
    const auto rows = description->findChildren<TPanel*>();
    QWidget* firstResult = nullptr;
    for (QWidget* r : rows)
        if (rowLabels(r).size() == 4 && rowLabels(r)[0]->text() == "1")
            firstResult = r;
    ASSERT_NE(firstResult, nullptr);
    // A picture of the whole window is saved to the temporary folder for inspection by eye.
    w->grab().save(QDir::temp().filePath("orvex-retrieval-task.png"));
    click(firstResult);
    // Opened from the task's display, the detail view hides Previous, since it does not step
    // through the lines.
    EXPECT_FALSE(steps);
}

} // namespace
