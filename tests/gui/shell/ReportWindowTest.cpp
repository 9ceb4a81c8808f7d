// The window's report command: the .docx goes into a Reports folder it makes when missing,
// and success is said only once the file is there.
#include "../editors/EditorWindow.h"
#include "DocxText.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "gui/shell/TransferShell.h"
#include "storage/OpenBases.h"
#include "storage/commands/ProjectCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {

class ReportWindowTest : public EditorWindow {};

TEST_F(ReportWindowTest, TheReportGoesIntoAReportsFolderMadeForIt)
{
    // The sample is opened without touching recent files; the report is made for the selected
    // base.
    ASSERT_EQ(w->Shell().Commands().OpenFile(QStringLiteral(ORVX_PROGRAM_DIR "/Data/car_diagnosis_en.ekb"),
                                             TProjectCommands::TRecent::Never),
              TProjectCommands::Added);
    TKnowledgeBase& kb = *w->Shell().Bases()[0];
    ASSERT_TRUE(w->Shell().Tree().Select(kb));
    // The folder must be missing at first, so the command has to create it.
    ASSERT_FALSE(QDir(dir.filePath("Reports")).exists());
    ScriptedBoxes boxes(0);
    QAction* report = w->Menus().Action(MainFormControls::ReportItem);
    ASSERT_TRUE(report->isEnabled());
    report->trigger();
    // Exactly one .docx is expected, named after the base's name followed by a suffix.
    const QStringList files = QDir(dir.filePath("Reports")).entryList({"*.docx"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("Car fault diagnosis_")) << files.first().toStdString();
    // Reads the document's text back to check the base's name is in the report.
    EXPECT_TRUE(docx::Text(dir.filePath("Reports/" + files.first())).contains("Name: Car fault diagnosis\n"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().contains("Report is created")) << boxes.shown.first().toStdString();
}

TEST_F(ReportWindowTest, AReportThatCannotBeWrittenIsNotCalledCreated)
{
    ASSERT_EQ(w->Shell().Commands().OpenFile(QStringLiteral(ORVX_PROGRAM_DIR "/Data/patients_en.ekb"),
                                             TProjectCommands::TRecent::Never),
              TProjectCommands::Added);
    ASSERT_TRUE(w->Shell().Tree().Select(*w->Shell().Bases()[0]));
    // A file where the folder should be: the folder cannot be made.
    {
        QFile blocker(dir.filePath("Reports"));
        // Opening for writing creates an empty file named Reports, and the scope closes it before
        // the report runs.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedBoxes boxes(0);
    // Report() returns an empty path when writing fails. The one box shown then reports an error
    // instead of success.
    EXPECT_TRUE(w->Shell().Transfer().Report().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_FALSE(boxes.shown.first().contains("Report is created"));
    EXPECT_TRUE(boxes.shown.first().contains("Sorry, an error occurred")) << boxes.shown.first().toStdString();
}

} // namespace
