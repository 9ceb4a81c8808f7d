// Saving, closing a base and closing the window: the questions and what each answer does.
#include "CommandsFixture.h"

namespace {

class SaveCloseCommandsTest : public CommandsFixture {
protected:
    TKnowledgeBase& open(const QString& name, const QString& fileName = QString())
    {
        auto kb = fixture::base(name);
        kb->ID = name + "-id";
        kb->FileName = fileName;
        TKnowledgeBase& ref = *kb;
        bases.Add(std::move(kb));
        return ref;
    }
    bool saved(const QString& file) const { return QFileInfo(file).size() > 0; }
};

TEST_F(SaveCloseCommandsTest, SaveNeedsASelectedBaseAndAYes)
{
    EXPECT_EQ(commands->Save(nullptr), -1);
    EXPECT_EQ(shownTexts(), QStringList{"Select the knowledge base for saving"});
    EXPECT_EQ(commands->SaveAs(nullptr), -1);
    EXPECT_EQ(shownTexts().last(), "Please, select the knowledge base for saving");

    const QString file = path("garden.ekb");
    TKnowledgeBase& kb = open("Garden", file);
    ui.answers = {false};
    EXPECT_EQ(commands->Save(&kb), -2);
    EXPECT_FALSE(saved(file));
    ui.answers = {true};
    EXPECT_EQ(commands->Save(&kb), 0);
    EXPECT_TRUE(saved(file));
    EXPECT_EQ(ui.questions, QStringList(2, "Save the knowledge base?"));
    EXPECT_TRUE(ui.fileTitles.isEmpty()) << "a base with a file name is written there";
    EXPECT_EQ(recent(), QStringList{file});
}

TEST_F(SaveCloseCommandsTest, ABaseWithoutAFileAsksForOneAndGetsTheExtension)
{
    TKnowledgeBase& kb = open("Garden");
    ui.answers = {true, true};
    ui.files = {path("plan")};
    ASSERT_EQ(commands->Save(&kb), 0);
    EXPECT_EQ(kb.FileName, path("plan.ekb"));
    EXPECT_TRUE(saved(path("plan.ekb")));
    EXPECT_EQ(ui.fileTitles, QStringList{"Orvex: Save"});
    EXPECT_EQ(recent(), QStringList{path("plan.ekb")});

    TKnowledgeBase& other = open("Orchard");
    EXPECT_EQ(commands->Save(&other), -2) << "the save dialog was cancelled";
    EXPECT_TRUE(other.FileName.isEmpty());
}

TEST_F(SaveCloseCommandsTest, SaveAsWritesToTheChosenFile)
{
    const QString first = path("first.ekb");
    TKnowledgeBase& kb = open("Garden", first);
    ui.files = {path("copy")};
    ASSERT_EQ(commands->SaveAs(&kb), 0);
    EXPECT_TRUE(saved(path("copy.ekb")));
    EXPECT_FALSE(saved(first));
    EXPECT_EQ(kb.FileName, path("copy.ekb"));
}

TEST_F(SaveCloseCommandsTest, CloseAsksTwiceLogsAndRemovesTheBase)
{
    open("Garden");
    TKnowledgeBase& orchard = open("Orchard", path("orchard.ekb"));
    ui.answers = {false};
    EXPECT_EQ(commands->CloseBase(&orchard), -2);
    EXPECT_EQ(bases.Count(), 2);
    EXPECT_EQ(log.Count(), 0);

    ui.questions.clear();
    ui.answers = {true, true};
    EXPECT_EQ(commands->CloseBase(&orchard), 0);
    EXPECT_EQ(ui.questions, (QStringList{"Close the knowledge base?", "Save the knowledge base?"}));
    EXPECT_TRUE(saved(path("orchard.ekb")));
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->Name, "Garden");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, QString::fromUtf8("Close базы знаний: Orchard"));
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Delete);

    ASSERT_EQ(log.UndoTo(0), 0);
    ASSERT_EQ(bases.Count(), 2);
    EXPECT_EQ(bases[1]->Name, "Orchard");
}

TEST_F(SaveCloseCommandsTest, ABaseWhoseRequestedSaveFailsStaysOpen)
{
    TKnowledgeBase& kb = open("Garden", path("no such folder/garden.ekb"));
    ui.answers = {true, true};
    EXPECT_EQ(commands->CloseBase(&kb), -1);
    EXPECT_EQ(bases.Count(), 1);
    EXPECT_TRUE(shownTexts().last().startsWith("Sorry, there was an error while saving the knowledge base (project)\n"
                                               "File: " + path("no such folder/garden.ekb") + "\nReason: "))
        << shownTexts().last().toStdString();
    EXPECT_EQ(log.Count(), 0) << "a closing that did not happen leaves no entry behind";
}

TEST_F(SaveCloseCommandsTest, ClosingTheWindowOffersEveryBaseLastToFirst)
{
    TKnowledgeBase& garden = open("Garden", path("garden.ekb"));
    TKnowledgeBase& orchard = open("Orchard", path("orchard.ekb"));
    ui.answers = {false, true};
    EXPECT_TRUE(commands->CloseAll());
    EXPECT_EQ(ui.questions, (QStringList{"Save the knowledge base: Orchard?", "Save the knowledge base: Garden?"}));
    EXPECT_EQ(ui.selected, (std::vector<const TObject*>{&orchard, &garden}));
    EXPECT_FALSE(saved(path("orchard.ekb")));
    EXPECT_TRUE(saved(path("garden.ekb")));
    EXPECT_TRUE(recent().isEmpty()) << "closing does not touch the recent files";
    EXPECT_TRUE(commands->Exit() == false) << "Exit asks, and no answer is a No";
    EXPECT_EQ(ui.questions.last(), "Exit");
}

TEST_F(SaveCloseCommandsTest, ClosingStopsWhenARequestedSaveFails)
{
    open("Garden", path("garden.ekb"));
    open("Orchard", path("missing folder/orchard.ekb"));
    ui.answers = {true, true};
    EXPECT_FALSE(commands->CloseAll());
    EXPECT_EQ(ui.questions.size(), 1) << "the window stays open at the first failure";
}

TEST_F(SaveCloseCommandsTest, AnExpertSystemSavesItsProjectFileWithoutAsking)
{
    settings->Config.Mode = "es";
    open("Advisor", path("advisor.ekb"));
    EXPECT_TRUE(commands->CloseAll());
    EXPECT_FALSE(saved(path("advisor.ekb"))) << "no platform remembered: nothing to save";
    commands->Platform = "Windows/CLIPS-ORVX";
    EXPECT_TRUE(commands->CloseAll());
    EXPECT_TRUE(saved(path("advisor.ekb")));
    EXPECT_TRUE(ui.questions.isEmpty());
}

} // namespace
