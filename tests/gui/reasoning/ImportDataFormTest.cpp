// The import dialog driven off screen: the file page and its preview of a short file, the
// structure box, the mapping rows of both modes, an import and its undo as one operation, a
// failing line, a refused mapping, and a new base when none is open.
#include "OwnProgramFolder.h"
#include "ModelBuilders.h"
#include "ScriptedBoxes.h"
#include "gui/reasoning/ImportDataForm.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Gives each test an empty set of open bases, an operations log over them and an edit runner over
// that log, which are the three the form is built with.
class ImportDataFormTest : public OwnProgramFolder {
protected:
    // Writes the bytes unchanged to clients.csv in the test folder and returns its path. The QFile
    // closes when it goes out of scope, so the form reads a complete file. A failed open is only
    // reported, and the test goes on.
    QString data(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("clients.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Opens one base of kind 1 holding a Client template with two empty slots, Age and Town.
    void addClients()
    {
        auto kb = fixture::base(QStringLiteral("Clients"));
        kb->Kind = 1;
        kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Client"), {{"Age", ""}, {"Town", ""}}));
        bases.Add(std::move(kb));
    }
    // The name row on column 1, the slots on columns 2 and 3.
    static void mapAll(TImportDataForCasesForm& form)
    {
        const auto& boxes = form.MappingBoxes();
        // An ASSERT in a void helper returns from the helper only, and the calling test goes on
        // with the boxes unmapped.
        ASSERT_EQ(boxes.size(), 3u);
        boxes[0]->setCurrentIndex(2); // "", "auto", Row1
        boxes[1]->setCurrentIndex(2); // "", Row1, Row2
        boxes[2]->setCurrentIndex(3);
    }
    // Members are built in declaration order, and log refers to bases while edits refers to log,
    // so this order must hold.
    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
};

} // namespace

// Follows Cases mode from file to undo: the preview grid, the header structure, the mapping, the
// import, and an undo that clears both facts.
TEST_F(ImportDataFormTest, ShortFileStructureMappingImportAndUndo)
{
    addClients();
    TImportDataForCasesForm form(DataImport::TMode::Cases, bases, edits, {});
    EXPECT_FALSE(form.ForwardButton()->isEnabled()) << "no file yet";
    // One header line and two data lines, each ending in CRLF.
    form.SetFile(data("Name;Age;Town\r\nAnn;30;Big town\r\nBob;31;Rome\r\n"));
    form.DelimiterBox()->setCurrentText(QStringLiteral(";"));
    // The grid holds three lines and three columns headed Row1 to Row3, and a space inside a cell
    // becomes an underscore, as in Big_town.
    EXPECT_EQ(form.Grid()->rowCount(), 3) << "the grid takes the lines there are";
    EXPECT_EQ(form.Grid()->columnCount(), 3);
    EXPECT_EQ(form.Grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Row3"));
    EXPECT_EQ(form.Grid()->item(1, 2)->text(), QStringLiteral("Big_town"));

    // With the structure box ticked, the start row is fixed at 2, past the header line.
    form.StructureBox()->setChecked(true);
    EXPECT_EQ(form.StartRow()->value(), 2);
    EXPECT_FALSE(form.StartRow()->isEnabled());
    ASSERT_TRUE(form.ForwardButton()->isEnabled());
    form.Forward();
    EXPECT_EQ(form.Page(), 1);
    // The base already has Client with Age and Town, so the structure step leaves one template and
    // logs nothing.
    EXPECT_EQ(bases[0]->Templates->Count(), 1) << "the base has a template with these slots";
    EXPECT_EQ(log.Count(), 0) << "a structure that adds nothing is no operation";
    EXPECT_TRUE(form.TargetBox()->currentText().startsWith(QStringLiteral("[T001]: Client")));
    ASSERT_EQ(form.MappingBoxes().size(), 3u);
    EXPECT_EQ(form.MappingBoxes()[0]->itemText(1), QStringLiteral("auto"));
    // A slot box item names its column and, in brackets, the header text found there.
    EXPECT_EQ(form.MappingBoxes()[1]->itemText(3), QStringLiteral("Row3 (Town..)"));
    mapAll(form);
    {
        // The final Forward reports the two facts it loaded and accepts the dialog.
        ScriptedBoxes boxes(0);
        form.Forward();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first(), QStringLiteral("0=Data loaded successful (2)"));
    }
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(bases[0]->Facts->Count(), 2);
    EXPECT_EQ(bases[0]->Facts->Items(0)->Name, QStringLiteral("Ann"));
    ASSERT_EQ(log.Count(), 1) << "the import is one operation";
    // Undoing to position 0 takes back the whole import in one step.
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Facts->Count(), 0);
}

TEST_F(ImportDataFormTest, AFailingLineIsToldWithItsFileAndLine)
{
    addClients();
    TImportDataForCasesForm form(DataImport::TMode::Cases, bases, edits, {});
    // With no header and the structure box unticked, every line is data.
    form.SetFile(data("Ann;30;Oslo\r\nBob;31;Rome\r\nCid;32\r\n"));
    form.DelimiterBox()->setCurrentText(QStringLiteral(";"));
    form.Forward();
    mapAll(form);
    ScriptedBoxes boxes(0);
    form.Forward();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("clients.csv, line 3"))) << boxes.shown.first().toStdString();
    EXPECT_EQ(boxes.icons.first(), 1);
    EXPECT_EQ(bases[0]->Facts->Count(), 2);
    ASSERT_EQ(log.Count(), 1);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Facts->Count(), 0) << "undo takes the partial import back";
}

// Only the first mapping box is set before Forward. The form refuses with the empty-name message,
// stays on page 1 and changes neither the log nor the facts.
TEST_F(ImportDataFormTest, AMappingWithoutNameIsRefusedAndTheDialogStays)
{
    addClients();
    TImportDataForCasesForm form(DataImport::TMode::Cases, bases, edits, {});
    form.SetFile(data("Ann 30 Oslo\r\n"));
    form.Forward();
    form.MappingBoxes()[0]->setCurrentIndex(2);
    ScriptedBoxes boxes(0);
    form.Forward();
    EXPECT_EQ(boxes.shown, QStringList{"0=Fact name must not be empty"});
    EXPECT_EQ(form.Page(), 1);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(bases[0]->Facts->IsEmpty());
}

// With no base open, Rules mode with the structure box ticked makes a new base and its rule
// structure, logged as two operations. The header cells give one condition panel and, for the cell
// with a leading #, one action panel.
TEST_F(ImportDataFormTest, RuleModeRowsAndANewBaseWhenNoneIsOpen)
{
    TImportDataForCasesForm form(DataImport::TMode::Rules, bases, edits, {});
    form.SetFile(data("RuleName;Weather::Sky;#Advice::Take\r\nr1;rain;umbrella\r\n"));
    form.DelimiterBox()->setCurrentText(QStringLiteral(";"));
    form.StructureBox()->setChecked(true);
    form.Forward();
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->Name, QStringLiteral("New KB"));
    EXPECT_EQ(bases[0]->Kind, 0);
    EXPECT_EQ(bases[0]->GRules->Count(), 1);
    EXPECT_EQ(log.Count(), 2) << "the new base and the structure";
    ASSERT_EQ(form.MappingBoxes().size(), 3u);
    QStringList panels;
    // Panel labels are picked out by their two leading spaces and the bracket after them.
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("  [")))
            panels << l->text();
    EXPECT_EQ(panels, (QStringList{"  [C1]: Weather-1", "  [A1]: Advice-1"}));
    form.MappingBoxes()[0]->setCurrentIndex(2);
    form.MappingBoxes()[1]->setCurrentIndex(2);
    form.MappingBoxes()[2]->setCurrentIndex(3);
    ScriptedBoxes boxes(0);
    // With the rule name and both slots mapped, Forward reports one item loaded and the base holds
    // the rule r1.
    form.Forward();
    EXPECT_EQ(boxes.shown, QStringList{"0=Data loaded successful (1)"});
    ASSERT_EQ(bases[0]->Rules->Count(), 1);
    EXPECT_EQ(bases[0]->Rules->Items(0)->Name, QStringLiteral("r1"));
}
