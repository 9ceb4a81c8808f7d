// Opening project files: the open command, the recent-files menu, the start dialog's list,
// the load command and the files named on the command line.
#include "CommandsFixture.h"
#include "exchange/LanguageLibrary.h"
#include "model/Task.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QFile>

namespace {

using Result = TProjectCommands::TOpenResult;

class OpenCommandsTest : public CommandsFixture {};

TEST_F(OpenCommandsTest, OpenAddsTheBaseAfterAnEntryOfTheStateBefore)
{
    const QString file = baseFile("program/Data/garden.ekb", "111", "Garden");
    ui.files = {file};
    ASSERT_EQ(commands->Open(), Result::Added);
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->Name, "Garden");
    EXPECT_EQ(bases[0]->FileName, file);
    EXPECT_EQ(ui.fileTitles, QStringList{"Orvex: Open"});
    EXPECT_EQ(recent(), QStringList{file});
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Open: knowledge base");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Open);

    // Undo on the newest entry of an opening returns to the state before it.
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases.Count(), 0);
}

TEST_F(OpenCommandsTest, ABaseOpenTwiceIsRefusedButItsPathIsAlreadyRecent)
{
    const QString file = baseFile("a.ekb", "111", "Garden");
    const QString other = baseFile("b.ekb", "222", "Orchard");
    ui.files = {file, other, file};
    ASSERT_EQ(commands->Open(), Result::Added);
    ASSERT_EQ(commands->Open(), Result::Added);
    ASSERT_EQ(commands->Open(), Result::NotAdded);
    EXPECT_EQ(bases.Count(), 2);
    EXPECT_EQ(shownTexts().last(), "The knowledge base is already open");
    EXPECT_EQ(recent(), (QStringList{file, other}));
    EXPECT_EQ(log.Count(), 2) << "a refused opening leaves no entry in the log";
}

TEST_F(OpenCommandsTest, ABaseWithAnOpenBasesNameIsAddedOnlyWhenTheUserSaysSo)
{
    const QString first = baseFile("a.ekb", "111", "Garden");
    const QString same = baseFile("b.ekb", "222", "Garden");
    ASSERT_EQ(commands->OpenFile(first, TProjectCommands::TRecent::Never), Result::Added);
    ui.answers = {false, true};
    EXPECT_EQ(commands->OpenFile(same, TProjectCommands::TRecent::Never), Result::NotAdded);
    EXPECT_EQ(commands->OpenFile(same, TProjectCommands::TRecent::Never), Result::Added);
    EXPECT_EQ(bases.Count(), 2);
    EXPECT_EQ(ui.questions, QStringList(2, "The Knowledge base with the same name is already open. Still open?"));
}

TEST_F(OpenCommandsTest, OnlyFilesThatCouldBeReadJoinTheRecentFiles)
{
    const QString file = baseFile("a.ekb", "111", "Garden");
    const QString broken = path("broken.ekb");
    storagetest::writeAll(broken, "<Structure><Name>x</Name></Structur>");

    ui.files = {broken};
    EXPECT_EQ(commands->Open(), Result::ReadFailed);
    EXPECT_TRUE(recent().isEmpty());
    EXPECT_EQ(log.Count(), 0);
    // The message names the file and the reader's reason, one line each.
    ASSERT_EQ(shownTexts().size(), 1);
    const QStringList lines = shownTexts().first().split('\n');
    ASSERT_EQ(lines.size(), 3) << shownTexts().first().toStdString();
    EXPECT_EQ(lines[0], ProjectFile::ReadFailureText());
    EXPECT_EQ(lines[1], "File: " + broken);
    EXPECT_TRUE(lines[2].startsWith("Reason: Start-end tags mismatch at byte ")) << lines[2].toStdString();

    EXPECT_EQ(commands->OpenRecent("&" + file), Result::Added) << "the caption's & is no part of the path";
    EXPECT_EQ(recent(), QStringList{file});
    EXPECT_EQ(commands->OpenFile(broken, TProjectCommands::TRecent::Join), Result::ReadFailed);
    EXPECT_EQ(commands->OpenFile(path("missing.ekb"), TProjectCommands::TRecent::Join), Result::ReadFailed);
    EXPECT_EQ(recent(), QStringList{file});
    EXPECT_TRUE(shownTexts().last().contains("File: " + path("missing.ekb") + "\nReason: "));

    // The start dialog's list does not touch the log.
    const QString other = baseFile("b.ekb", "222", "Orchard");
    EXPECT_EQ(commands->OpenFile(other, TProjectCommands::TRecent::Never), Result::Added);
    EXPECT_EQ(recent(), QStringList{file});
}

TEST_F(OpenCommandsTest, CancellingTheOpenDialogDoesNothing)
{
    EXPECT_EQ(commands->Open(), Result::NotAdded);
    EXPECT_EQ(commands->Load(), -2);
    EXPECT_EQ(bases.Count(), 0);
    EXPECT_TRUE(recent().isEmpty());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(OpenCommandsTest, LoadReadsIntoTheScratchBaseAndKeepsItThere)
{
    TKnowledgeBase& scratch = commands->Scratch();
    EXPECT_EQ(scratch.Name, "Knowledge base " + scratch.ID);
    EXPECT_EQ(scratch.Kind, 0);
    ui.files = {baseFile("a.ekb", "111", "Garden"), baseFile("b.ekb", "222", "Orchard")};
    ASSERT_EQ(commands->Load(), 0);
    ASSERT_EQ(commands->Load(), 0);
    EXPECT_EQ(bases.Count(), 0);
    EXPECT_EQ(scratch.Name, "Orchard");
    EXPECT_EQ(scratch.Templates->Count(), 1) << "the reader empties templates before reading";
    // Nothing joins the open bases, and the message says so rather than claiming a success.
    EXPECT_EQ(shownTexts().last(),
              "The file was read, but nothing was added to the open knowledge bases: Orchard\n"
              "Templates: 1, Facts: 0, Rules: 0\n"
              "Copying chosen elements of a loaded file into an open knowledge base is not available yet. "
              "To work with the file, open it.");
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(recent().isEmpty());
}

TEST_F(OpenCommandsTest, FilesNamedOnTheCommandLineAreOpenedWithoutQuestions)
{
    const QString a = baseFile("a.ekb", "111", "Garden");
    const QString b = baseFile("b.ekb", "222", "Garden");
    EXPECT_EQ(commands->LoadParams({"-style", a, path("missing.ekb"), b, "notes.txt"}), 0);
    ASSERT_EQ(bases.Count(), 2);
    EXPECT_EQ(bases[1]->FileName, b);
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(ui.startDialogs, 0);
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(shownTexts().size(), 1) << "only the reader's message for the missing file";
}

TEST_F(OpenCommandsTest, WithoutFilesTheDesignerSeesTheStartDialog)
{
    EXPECT_EQ(commands->LoadParams({"-style", "fusion"}), 0);
    EXPECT_EQ(ui.startDialogs, 1);
    EXPECT_EQ(bases.Count(), 0);
}

TEST_F(OpenCommandsTest, AnExpertSystemOpensTheBaseBesideTheProgram)
{
    settings->Config.Mode = "es";
    auto kb = fixture::base("Advisor");
    auto task = New<TTask>();
    task->Name = "Diagnosis";
    task->task_Ver = "2";
    kb->Tasks->Add(task);
    storagetest::writeAll(path("program/empty.ekb"), "");
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, path("program/zz.ekb")), 0);

    EXPECT_EQ(commands->LoadParams({}), 0);
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->Name, "Advisor");
    EXPECT_EQ(ui.captions, QStringList{"Expert system: Diagnosis v.2"});
    ASSERT_EQ(ui.selected.size(), 1u);
    EXPECT_EQ(ui.selected[0], bases[0]->Tasks->Items(0));
    EXPECT_EQ(ui.startDialogs, 0);
}

TEST_F(OpenCommandsTest, AnExpertSystemWithoutItsBaseSaysSo)
{
    settings->Config.Mode = "es";
    EXPECT_EQ(commands->LoadParams({}), -1);
    EXPECT_EQ(shownTexts(), QStringList{"Error: Knobledge base file is missing"});
    EXPECT_EQ(ui.startDialogs, 0);
}

} // namespace

namespace {

// An expert system kept as a program: read through the CLIPS library of the built program
// folder, its task from the ";Task_" lines, and written back the same way at exit.
class ProgramExpertSystemTest : public CommandsFixture {
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        QFile::link(QStringLiteral(ORVX_PROGRAM_DIR "/Dll"), path("program/Dll"));
        settings->Config.Mode = "es";
    }
    // The car sample's program with the task lines the builder puts on top.
    void writeProgram(const QString& file, bool withTaskLines)
    {
        TKnowledgeBase car;
        car.Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb"), car), 0);
        QString text;
        ASSERT_EQ(LanguageLibrary::KnowledgeBaseText(LanguageLibrary::Path("cs"), car, text), 0);
        TLineList lines;
        lines.SetText(text);
        if (withTaskLines) {
            TTask meta;
            meta.Init();
            meta.ID = "P042";
            meta.Name = "Roadside help";
            meta.Authors = "Garage";
            meta.task_Ver = "3";
            meta.Platfotm = "Linux/CLIPS-ORVX";
            meta.SaveMetaInfotoFile(lines);
        }
        storagetest::writeAll(path("program/" + file), lines.Text().toUtf8());
        rules = car.Rules->Count();
    }
    int rules = 0;
};

TEST_F(ProgramExpertSystemTest, TheTaskComesFromItsLinesAndTheProgramIsWrittenBackAtExit)
{
    writeProgram("advisor.clp", true);
    ASSERT_EQ(commands->LoadParams({}), 0);
    ASSERT_EQ(bases.Count(), 1);
    TKnowledgeBase& kb = *bases[0];
    EXPECT_EQ(kb.Rules->Count(), rules);
    ASSERT_EQ(kb.Tasks->Count(), 1);
    const TTask& task = *kb.Tasks->Items(0);
    EXPECT_EQ(task.ID, "P042");
    EXPECT_EQ(task.Name, "Roadside help");
    EXPECT_EQ(task.Authors, "Garage");
    EXPECT_EQ(task.Platfotm, "Linux/CLIPS-ORVX");
    EXPECT_EQ(task.K1, &kb);
    EXPECT_EQ(ui.captions, QStringList{"Expert system: Roadside help v.3"});
    ASSERT_EQ(ui.selected.size(), 1u);
    EXPECT_EQ(ui.selected[0], &task);

    // At exit the program is written again, the task's lines on top, in the same order.
    kb.Tasks->Items(0)->Description = "after a consultation";
    ASSERT_TRUE(commands->CloseAll());
    QStringList lines;
    ASSERT_EQ(TextFile::ReadLines(path("program/advisor.clp"), lines), 0);
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{";Task_ID=P042", ";Task_Name=Roadside help",
                                            ";Task_Description=after a consultation"}));
    EXPECT_EQ(lines[7], ";Task_Platfotm=Linux/CLIPS-ORVX");
    TKnowledgeBase again;
    again.Init();
    ASSERT_TRUE(LanguageLibrary::LoadFromFileAs(again, LanguageLibrary::Path("cs"), path("program/advisor.clp")));
    EXPECT_EQ(again.Rules->Count(), rules);
}

TEST_F(ProgramExpertSystemTest, WithoutTaskLinesTheTaskTakesDefaults)
{
    writeProgram("advisor.clp", false);
    ASSERT_EQ(commands->LoadParams({}), 0);
    ASSERT_EQ(bases.Count(), 1);
    const TTask& task = *bases[0]->Tasks->Items(0);
    EXPECT_EQ(task.Authors, "Unknown");
    EXPECT_EQ(task.task_Ver, "1");
    EXPECT_EQ(task.Platfotm, "Windows/CLIPS-ORVX");
    EXPECT_FALSE(task.Creation_date.isEmpty());
    EXPECT_EQ(task.Description, QDir::currentPath());
}

} // namespace
