// The window tells that a file was read with replaced characters, and asks before a save
// would make the loss permanent.
#include "OwnProgramFolder.h"
#include "ScriptedBoxes.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/MessageBox.h"
#include "gui/shell/ProjectShell.h"
#include "storage/AppSettings.h"
#include "storage/OpenBases.h"
#include "storage/ProjectFile.h"
#include "storage/commands/ProjectCommands.h"

#include <QFile>
#include <QMenu>

namespace {

class ReplacedCharactersWindowTest : public OwnProgramFolder {};

TEST_F(ReplacedCharactersWindowTest, OpeningShowsTheWarningAndSavingAsks)
{
    // Each Cyrillic letter takes two UTF-8 bytes, so inserting 0xFF at index 2 puts an invalid
    // byte after the first letter. Reading the file then replaces exactly one character.
    QByteArray name = QString::fromUtf8("Сад").toUtf8();
    name.insert(2, '\xFF');
    const QString file = dir.filePath(QStringLiteral("stray.ekb"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Structure><KnowledgeBase><ID>7</ID><Name>" + name + "</Name><Kind>0</Kind></KnowledgeBase></Structure>");
    }
    TMainForm w;
    ScriptedBoxes boxes(0);
    // Opened as the user opens it: from the recent-files menu.
    w.Settings().RecentFiles.AddToRecentFiles(file);
    auto* menu = w.findChild<QMenu*>("RecentFilesMenu");
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    ASSERT_EQ(w.Shell().Bases().Count(), 1);
    // Icon 1 marks the box as a warning.
    EXPECT_EQ(boxes.shown, QStringList{MessageBoxText::Black(ProjectFile::ReplacementWarningText(1))});
    EXPECT_EQ(boxes.icons, QList<int>{1}) << "shown as a warning";

    TKnowledgeBase& kb = *w.Shell().Bases()[0];
    const QString question = MessageBoxText::Black(ProjectFile::ReplacementSaveQuestion(1));
    // Cleared so that only the save's question is compared.
    boxes.shown.clear();
    // Answer 1 declines the save, for which SaveBase returns -2. The file on disk must still hold
    // the original bytes, 0xFF included.
    ScriptedBoxes no(1);
    EXPECT_EQ(w.Shell().Commands().SaveBase(kb, false), -2);
    EXPECT_EQ(no.shown, QStringList{question});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(name)) << "declined: the file keeps its bytes";
}

} // namespace
