// The new-base dialog's rules: naming, the service name, the refusals and what confirming
// does in create and edit mode.
#include "CommandsFixture.h"
#include "storage/commands/NewBaseEditor.h"

namespace {

class NewBaseEditorTest : public CommandsFixture {};

TEST_F(NewBaseEditorTest, ParenthesesBecomeUnderscoresAndTheServiceNameFollows)
{
    const QString typed = QString::fromUtf8("Сад (2)");
    EXPECT_EQ(TNewBaseEditor::CleanName(typed), QString::fromUtf8("Сад _2_"));
    EXPECT_EQ(TNewBaseEditor::ServiceName(TNewBaseEditor::CleanName(typed)), "Sad--2-");
    EXPECT_EQ(TNewBaseEditor::ServiceName("  Sad  "), "Sad") << "of the trimmed name";

    TNewBaseEditor editor(bases, log);
    ASSERT_EQ(editor.Confirm(typed, 1, "  about  "), 0);
    ASSERT_EQ(bases.Count(), 1);
    EXPECT_EQ(bases[0]->Name, QString::fromUtf8("Сад _2_"));
    EXPECT_EQ(bases[0]->ShortName, "Sad--2-");
    EXPECT_EQ(bases[0]->Kind, 1);
    EXPECT_EQ(bases[0]->Description, "about");
}

TEST_F(NewBaseEditorTest, CreateModeStartsWithANamedBaseAndLogsBeforeAdding)
{
    TNewBaseEditor editor(bases, log);
    EXPECT_TRUE(editor.CreateMode());
    EXPECT_EQ(editor.Caption(), " Create a new knowledge base");
    EXPECT_EQ(editor.ConfirmCaption(), "Create");
    EXPECT_EQ(editor.InitialName(), "Knowledge base " + editor.Base().ID);
    EXPECT_EQ(editor.InitialKind(), 0);
    ASSERT_EQ(editor.Confirm(editor.InitialName(), 0, QString()), 0);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new knowledge base: " + editor.InitialName());
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Create);
    EXPECT_EQ(log.Items()[0]->KBs->Count(), 0) << "taken before the base is added";
    EXPECT_EQ(bases[0], &editor.Base());
}

TEST_F(NewBaseEditorTest, ANewBaseReceivesTheRuleTemplateLibrary)
{
    write("program/Config/rules.cfg", "; library\r\n#Diagnosis\r\n");
    TNewBaseEditor editor(bases, log);
    ASSERT_EQ(editor.Confirm("Garden", 0, QString()), 0);
    ASSERT_EQ(bases[0]->GRulePackageList->Count(), 1);
    EXPECT_EQ(bases[0]->GRulePackageList->ValueFromIndex(0), "Diagnosis");
    EXPECT_EQ(log.Items()[0]->KBs->Count(), 0);
}

TEST_F(NewBaseEditorTest, ANewBaseStartsWithTheTemplatesOfTheCfmFiles)
{
    write("program/Config/b.cfm", "form=Engine\r\ntempale_name=Engine\r\n[Fields]\r\nPower=Number\r\n");
    write("program/Config/a.CFM", "form=Car\r\ntempale_name=Car\r\n");
    write("program/Config/c.cfg", "form=Not a specification\r\n");
    // The library's rule template refers to a template the form files bring.
    write("program/Config/rules.cfg", "#Diagnosis\r\nFix=Fix:Engine:Car\r\n");
    TNewBaseEditor editor(bases, log);
    ASSERT_EQ(editor.Confirm("Garden", 0, QString()), 0);
    ASSERT_EQ(bases[0]->Templates->Count(), 2);
    EXPECT_EQ(bases[0]->Templates->Items(0)->Name, "Car");
    EXPECT_EQ(bases[0]->Templates->Items(1)->Name, "Engine");
    EXPECT_EQ(bases[0]->Templates->Items(1)->SlotCount(), 1);
    ASSERT_EQ(bases[0]->GRules->Count(), 1);
    EXPECT_EQ(bases[0]->GRules->Items(0)->Conditions->Count(), 1);
    EXPECT_TRUE(editor.CfmFailures().isEmpty());
}

TEST_F(NewBaseEditorTest, EmptyAndTakenNamesAreRefused)
{
    auto garden = fixture::base("Garden");
    bases.Add(std::move(garden));
    TNewBaseEditor editor(bases, log);
    EXPECT_EQ(editor.Confirm("   ", 0, QString()), -1);
    EXPECT_EQ(editor.Refusal(), "The name can not be empty");
    EXPECT_EQ(editor.Confirm(" Garden ", 0, QString()), -1);
    EXPECT_EQ(editor.Refusal(), "The Knowledge base with the same name already exists");
    EXPECT_TRUE(shownTexts().isEmpty()) << "the dialog shows the refusal, not the core";
    EXPECT_EQ(bases.Count(), 1);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(editor.Confirm("garden", 0, QString()), 0) << "names are compared exactly";
}

TEST_F(NewBaseEditorTest, EditModeChangesTheBaseInPlaceAndLogsTheStateAfter)
{
    bases.Add(fixture::base("Garden"));
    bases.Add(fixture::base("Orchard"));
    TKnowledgeBase& garden = *bases[0];
    TNewBaseEditor editor(bases, log, &garden);
    EXPECT_FALSE(editor.CreateMode());
    EXPECT_EQ(editor.Caption(), " Edit the knowledge base");
    EXPECT_EQ(editor.ConfirmCaption(), "Ok");
    EXPECT_EQ(editor.InitialName(), "Garden");
    EXPECT_EQ(editor.Confirm("Orchard", 0, QString()), -1) << "another open base has the name";
    ASSERT_EQ(editor.Confirm("Garden", 1, "cases now"), 0) << "its own name is no conflict";
    EXPECT_EQ(bases.Count(), 2);
    EXPECT_EQ(garden.Kind, 1);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Edit the knowledge base: Garden");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Edit);

    // Undo on the newest entry of an edit returns to the state after the edit.
    garden.Kind = 0;
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bases[0]->Kind, 1);
}

TEST(NewBaseTypes, FollowTheLanguage)
{
    EXPECT_EQ(TNewBaseEditor::Types("en/"), (QStringList{"rules", "cases"}));
    EXPECT_EQ(TNewBaseEditor::Types("ru/"), (QStringList{QString::fromUtf8("продукции"), QString::fromUtf8("прецеденты")}));
}

} // namespace
