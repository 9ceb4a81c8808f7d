// The create-expert-system command and the "Expert systems" menu, on a program folder of
// their own: what is said after a build, the items and the start of an expert system.
#include "OwnProgramFolder.h"
#include "ScriptedBoxes.h"

#include "gui/dialogs/ExpertSystemForm.h"
#include "gui/shell/ExpertSystemCommands.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "storage/LanguageFiles.h"
#include "storage/ProjectFile.h"
#include "storage/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTimer>

namespace {

// A program folder with an Expert systems folder for builds and an ORVX script that exits 0. It
// also loads the sample car base, takes its first task, and holds a menu that starts with two
// fixed items.
class ExpertSystemCommandsTest : public OwnProgramFolder {
protected:
    void SetUp() override
    {
        OwnProgramFolder::SetUp();
        // Each build becomes a subfolder here.
        QDir(dir.path()).mkdir("Expert systems");
        // A shell script that exits 0, made executable so that a copy of it can be started by
        // Start.
        QFile orvx(dir.filePath("ORVX"));
        ASSERT_TRUE(orvx.open(QIODevice::WriteOnly));
        orvx.write("#!/bin/sh\nexit 0\n");
        orvx.close();
        orvx.setPermissions(orvx.permissions() | QFile::ExeOwner);
        // The paths copied into each build. One test replaces this list with one naming a file
        // that does not exist, so that the copy fails.
        ASSERT_EQ(TextFile::WriteLines(dir.filePath("Config/es_files_list.txt"), {"/Config", "/Lang"}), 0);
        kb = std::make_shared<TKnowledgeBase>();
        kb->Init();
        // ReadQuiet returns 0 on success.
        ASSERT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb"), *kb), 0);
        // The task object is shared with the base, so the tests see the name and Platfotm that the
        // command stores in it.
        task = kb->Tasks->Shared(0);
        // Before any build the menu holds a separator and one item, which is 2 actions. A
        // successful build adds its item at the top, making 3.
        menuHolder = std::make_unique<QMenu>();
        menu = menuHolder.get();
        menuHolder->addSeparator();
        menuHolder->addAction(QStringLiteral("Expert system explorer"));
    }

    // Runs the command, confirming the description dialog as soon as it shows.
    void createThroughTheDialog(const QString& platformTyped = QString())
    {
        // A 0 ms single shot fires inside the dialog's modal loop. A null platformTyped leaves the
        // platform box as it is.
        QTimer::singleShot(0, [platformTyped] {
            auto* form = qobject_cast<TESForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            if (!platformTyped.isNull())
                form->findChild<QComboBox*>("PlatformBox")->setEditText(platformTyped);
            form->Confirm();
        });
        ExpertSystemCommands::CreateES(nullptr, kb, task, language, menu);
    }

    std::shared_ptr<TKnowledgeBase> kb;
    std::shared_ptr<TTask> task;
    TLanguageFiles language{QStringLiteral(ORVX_PROGRAM_DIR "/Lang")};
    std::unique_ptr<QMenu> menuHolder; // made once the application is there
    QMenu* menu = nullptr;
};

TEST_F(ExpertSystemCommandsTest, ABuildIsCalledCreatedAndListedFirst)
{
    ScriptedBoxes boxes(0); // Yes, then Close
    createThroughTheDialog(QStringLiteral("Windows / ORVX"));
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.shown.join("\n").toStdString();
    EXPECT_TRUE(boxes.shown[0].contains("Create the expert system for this task (The car does not start)?"));
    EXPECT_TRUE(boxes.shown[1].contains("Expert system is created. Local path for preview:")) << boxes.shown[1].toStdString();
    // One item was added for the new build.
    ASSERT_EQ(menu->actions().size(), 3);
    const QString first = menu->actions().first()->text();
    EXPECT_TRUE(first.contains("_The_car_does_not_start (")) << first.toStdString();
    EXPECT_EQ(task->Name, "The_car_does_not_start");
    EXPECT_EQ(task->Platfotm, "Windows / ORVX");
    const QStringList built = QDir(dir.filePath("Expert systems")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(built.size(), 1);
    // The item text starts with the build's folder name followed by " (".
    EXPECT_TRUE(first.startsWith(built[0] + " ("));
}

TEST_F(ExpertSystemCommandsTest, AFailedCopyIsReportedAndNeverCalledCreated)
{
    // The list is replaced so that one path cannot be copied.
    ASSERT_TRUE(QFile::remove(dir.filePath("Config/es_files_list.txt")));
    ASSERT_EQ(TextFile::WriteLines(dir.filePath("Config/es_files_list.txt"), {"/Config", "/Dll/missing.so"}), 0);
    ScriptedBoxes boxes(0);
    createThroughTheDialog();
    const QString all = boxes.shown.join("\n");
    EXPECT_FALSE(all.contains("Expert system is created")) << all.toStdString();
    EXPECT_TRUE(all.contains("The expert system is incomplete")) << all.toStdString();
    EXPECT_TRUE(all.contains("/Dll/missing.so")) << all.toStdString();
    EXPECT_TRUE(boxes.icons.contains(2));
    // No item is added for an incomplete build.
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST_F(ExpertSystemCommandsTest, AFolderThatCannotBeMadeIsACreationError)
{
    // With the parent folder gone, the build folder cannot be made.
    ASSERT_TRUE(QDir(dir.filePath("Expert systems")).removeRecursively());
    ScriptedBoxes boxes(0);
    createThroughTheDialog();
    const QString all = boxes.shown.join("\n");
    EXPECT_TRUE(all.contains("Expert system creation error")) << all.toStdString();
    EXPECT_FALSE(all.contains("Expert system is created"));
    // The failed build does not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Expert systems")));
}

TEST_F(ExpertSystemCommandsTest, TypedPlatformThatIsNoItemIsTheFirst)
{
    ScriptedBoxes boxes(0);
    createThroughTheDialog(QStringLiteral("Mac / something"));
    // A typed platform that matches no item is stored as the first item.
    EXPECT_EQ(task->Platfotm, "Windows / ORVX");
    // The build folder is the first word of the item text, the part before the first space.
    const QString folder = dir.filePath("Expert systems/" + menu->actions().first()->text().section(' ', 0, 0));
    // The build holds a base file named after its own folder.
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + QDir(folder).dirName() + ".ekb")) << folder.toStdString();
}

TEST_F(ExpertSystemCommandsTest, MenuListsTheFoldersWithoutADot)
{
    // The folder whose name has a dot is not listed, so the count is 2.
    for (const char* name : {"100_a", "200_b", "300_c.d"})
        QDir(dir.filePath("Expert systems")).mkdir(name);
    EXPECT_EQ(ExpertSystemCommands::GetListOfExpertSystems(menu, nullptr), 2);
    ASSERT_EQ(menu->actions().size(), 4);
    // 200_b is listed ahead of 100_a.
    EXPECT_TRUE(menu->actions()[0]->text().startsWith("200_b ("));
    EXPECT_TRUE(menu->actions()[1]->text().startsWith("100_a ("));
}

TEST_F(ExpertSystemCommandsTest, AStartThatFailsIsReported)
{
    // This folder has no ORVX program, so starting it fails.
    QDir(dir.filePath("Expert systems")).mkdir("100_empty");
    ExpertSystemCommands::GetListOfExpertSystems(menu, nullptr);
    ScriptedBoxes boxes(0); // Yes, run it
    ExpertSystemCommands::RunItem(nullptr, menu->actions().first());
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.shown.join("\n").toStdString();
    EXPECT_TRUE(boxes.shown[0].contains("Run the expert system (100_empty ("));
    EXPECT_TRUE(boxes.shown[1].contains("The expert system could not be started")) << boxes.shown[1].toStdString();
    // The failure message names the program path it tried.
    EXPECT_TRUE(boxes.shown[1].contains("100_empty/ORVX")) << boxes.shown[1].toStdString();
    EXPECT_EQ(boxes.icons[1], 2);

    // a folder with its program starts
    QString why;
    QDir(dir.filePath("Expert systems")).mkdir("200_runs");
    // With the script copied in, Start returns true. why is printed if it does not.
    QFile::copy(dir.filePath("ORVX"), dir.filePath("Expert systems/200_runs/ORVX"));
    EXPECT_TRUE(ExpertSystemCommands::Start(dir.filePath("Expert systems/200_runs"), &why)) << why.toStdString();
}

TEST(ExpertSystemForm, PicturesAreWhatDecodes)
{
    app();
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    EXPECT_TRUE(TESForm::IsPicture(png));
    // Only the first 20 bytes of a valid PNG do not decode, so they are no picture.
    EXPECT_FALSE(TESForm::IsPicture(png.left(20)));
    EXPECT_FALSE(TESForm::IsPicture("password=secret\n"));
    // Plain text and empty data are both rejected.
    EXPECT_FALSE(TESForm::IsPicture(QByteArray()));
}

} // namespace
