// The window's create-expert-system command: there for a task of a production base, and a
// build it made is listed first in the "Expert systems" menu.
#include "../editors/EditorWindow.h"
#include "gui/dialogs/ExpertSystemForm.h"
#include "gui/shell/MainFormControls.h"
#include "gui/shell/ProjectTreeView.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "storage/OpenBases.h"
#include "storage/TextFile.h"
#include "storage/commands/ProjectCommands.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {

// Extends the editor-window fixture with a helper that opens a sample from the program's Data
// folder.
class ExpertSystemWindowTest : public EditorWindow {
protected:
    // Opens the sample without adding it to recent files and returns the base it added. EXPECT_EQ
    // is used instead of ASSERT_EQ because a fatal gtest assertion can only sit in a function
    // returning void.
    TKnowledgeBase& open(const char* sample)
    {
        EXPECT_EQ(w->Shell().Commands().OpenFile(QStringLiteral(ORVX_PROGRAM_DIR "/Data/") + sample,
                                                 TProjectCommands::TRecent::Never),
                  TProjectCommands::Added);
        // Takes the last base in the open list, which is the one this call just added.
        return *w->Shell().Bases()[w->Shell().Bases().Count() - 1];
    }
};

TEST_F(ExpertSystemWindowTest, BuildsForTheSelectedTaskAndListsIt)
{
    // Prepares the working folder before the command runs: the target folder, a copy of the
    // program file, and a files list whose only line is "/Config".
    QDir(dir.path()).mkdir("Expert systems");
    QFile::copy(QStringLiteral(ORVX_PROGRAM_DIR "/ORVX"), dir.filePath("ORVX"));
    ASSERT_EQ(TextFile::WriteLines(dir.filePath("Config/es_files_list.txt"), {"/Config"}), 0);
    TKnowledgeBase& kb = open("car_diagnosis_en.ekb");
    // The command is offered only once a task of a production base is selected.
    ASSERT_TRUE(w->Shell().Tree().Select(*kb.Tasks->Items(0)));
    ASSERT_TRUE(w->Menus().Action(MainFormControls::CreateESButton)->isEnabled());
    ScriptedBoxes boxes(0);
    // A zero-delay timer fires inside the modal loop the command starts, so it confirms the form;
    // without it, trigger would block on the dialog.
    QTimer::singleShot(0, [] {
        if (auto* form = qobject_cast<TESForm*>(QApplication::activeModalWidget()))
            form->Confirm();
    });
    trigger(MainFormControls::CreateESItem);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.last().contains("Expert system is created")) << boxes.shown.join("\n").toStdString();
    const QList<QAction*> items = w->Menus().Menu(MainFormControls::ExpertSystemsMenu)->actions();
    // The new build comes first among the menu's three entries.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.first()->text().contains("_The_car_does_not_start (")) << items.first()->text().toStdString();
    EXPECT_FALSE(w->Menus().Action(MainFormControls::ESExplorerItem)->isEnabled());
}

// Neither a task of a case base nor the node of a base enables the command.
TEST_F(ExpertSystemWindowTest, NotForACaseBaseNorForABase)
{
    TKnowledgeBase& cases = open("patients_en.ekb");
    // Skipped when the case base has no tasks, since there is then nothing to select.
    if (!cases.Tasks->IsEmpty()) {
        ASSERT_TRUE(w->Shell().Tree().Select(*cases.Tasks->Items(0)));
        EXPECT_FALSE(w->Menus().Action(MainFormControls::CreateESItem)->isEnabled());
    }
    TKnowledgeBase& rules = open("car_diagnosis_en.ekb");
    ASSERT_TRUE(w->Shell().Tree().Select(rules));
    EXPECT_FALSE(w->Menus().Action(MainFormControls::CreateESItem)->isEnabled());
}

} // namespace
