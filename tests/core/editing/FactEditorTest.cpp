// The fact editor's model in its three modes: naming a new case, the value inputs by slot type,
// each refusal of the last step (made before anything changes), and retrieval with its task.
#include "EditorFixture.h"
#include "editing/FactEditor.h"
#include "model/Translit.h"

namespace {

using FactEditorTest = EditorFixture;

// The value rows with the values given by slot name.
std::vector<TFactEditor::TValueRow> typed(const TFactEditor& editor, std::initializer_list<std::pair<QString, QString>> values)
{
    auto rows = editor.ValueRows();
    for (auto& row : rows)
        for (const auto& [name, value] : values)
            if (row.Name == name)
                row.Value = value;
    return rows;
}

TEST_F(FactEditorTest, ANewCaseIsNamedAfterItsTemplateAndTheCases)
{
    TFactEditor editor(TFactEditor::TMode::Create, open());
    EXPECT_EQ(editor.Caption(), " Create a new fact (or a case)");
    EXPECT_EQ(editor.Base(), &clinic());
    EXPECT_EQ(editor.TemplateEntries(), QStringList{"Patient card"});
    EXPECT_EQ(editor.TemplateIndex(), 0);
    EXPECT_EQ(editor.Working().Description, "Patient card");
    editor.EnterValues();
    EXPECT_EQ(editor.Working().Name, "Patient card_7");
    EXPECT_EQ(editor.Working().ShortName, TTranslit::ToLatin("Patient card_7"));
    EXPECT_EQ(editor.Working().ID, "F008");
    EXPECT_EQ(editor.TopText(), "Patient card_7");
    EXPECT_EQ(editor.TopTyped("Ann (2)"), "Ann _2_");
    EXPECT_EQ(editor.Working().Name, "Ann _2_");
    EXPECT_EQ(editor.FirstPage(), TFactEditor::BasePage);
    EXPECT_EQ(editor.Steps().size(), 3u);
}

TEST_F(FactEditorTest, AProductionFactKeepsItsTemplatesNameAndTakesADescription)
{
    TFactEditor editor(TFactEditor::TMode::Create, open());
    editor.ChooseBase("Workshop");
    editor.EnterValues();
    EXPECT_FALSE(editor.CaseBase());
    EXPECT_EQ(editor.Working().Name, "Engine");
    EXPECT_EQ(editor.TopText(), "Engine");
    editor.TopTyped("overheated");
    EXPECT_EQ(editor.Working().Name, "Engine");
    EXPECT_EQ(editor.Working().Description, "overheated");
}

TEST_F(FactEditorTest, ValueInputsFollowTheSlotTypes)
{
    TFactEditor editor(TFactEditor::TMode::Create, open());
    editor.EnterValues();
    const auto rows = editor.ValueRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Kind, TFactEditor::TValueRow::Text);
    EXPECT_EQ(rows[0].Value, "30") << "the template's default";
    EXPECT_EQ(rows[1].Kind, TFactEditor::TValueRow::List);
    EXPECT_EQ(rows[1].Entries, (QStringList{"dry", "none", "wet"}));
    EXPECT_EQ(rows[2].Kind, TFactEditor::TValueRow::List);
    EXPECT_EQ(rows[2].Entries, (QStringList{"fpt-low", "fpt-high"}));
    EXPECT_EQ(rows[2].Value, "fpt-low") << "the first term when the value is none of them";
    EXPECT_EQ(rows[3].Kind, TFactEditor::TValueRow::List);

    editor.ApplyInputs(typed(editor, {{"Cough", "dry"}, {"Notes", "night cough"}}));
    EXPECT_EQ(editor.PreviewHeader(), "[F008] Patient card_7 (Patient card)");
    const auto preview = editor.PreviewRows();
    ASSERT_EQ(preview.size(), 4u);
    EXPECT_EQ(preview[3].Value, "night cough");
}

TEST_F(FactEditorTest, EachRefusalLeavesTheBaseAsItWas)
{
    const QByteArray before = bytes(clinic());
    struct {
        std::initializer_list<std::pair<QString, QString>> values;
        QString name;
        const char* refusal;
    } const cases[] = {
        {{{"Age", ""}, {"Cough", " "}, {"Temperature", ""}, {"Notes", ""}}, "", "At least one slot value must be defined"},
        {{{"Age", "30"}, {"Cough", "wet"}, {"Temperature", "fpt-low"}, {"Notes", ""}}, "", "Such fact already exists"},
        {{{"Age", "99"}}, "Patient card_3", "This fact name already exists"},
    };
    for (const auto& c : cases) {
        TFactEditor editor(TFactEditor::TMode::Create, open());
        editor.EnterValues();
        editor.ApplyInputs(typed(editor, c.values));
        if (!c.name.isEmpty())
            editor.TopTyped(c.name);
        QString refusal;
        EXPECT_EQ(editor.Confirm(edits, refusal), nullptr);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(bytes(clinic()), before);
        EXPECT_EQ(log.Count(), 0);
    }
}

TEST_F(FactEditorTest, ACaseIsCreatedAsOneLoggedChange)
{
    TFactEditor editor(TFactEditor::TMode::Create, open());
    editor.EnterValues();
    editor.ApplyInputs(typed(editor, {{"Age", "41"}}));
    QString refusal;
    TFact* made = editor.Confirm(edits, refusal);
    ASSERT_NE(made, nullptr) << refusal.toStdString();
    EXPECT_EQ(clinic().Facts->Last(), made);
    EXPECT_EQ(made->Name, "Patient card_7");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new fact (or a case): Patient card_7");
}

TEST_F(FactEditorTest, ARefusedEditChangesNothingAndAnAcceptedOneIsLogged)
{
    TFact& edited = *clinic().Facts->Items(2);
    const QByteArray before = bytes(clinic());
    TFactEditor editor(open(), clinic(), edited);
    EXPECT_EQ(editor.FirstPage(), TFactEditor::ValuesPage);
    EXPECT_EQ(editor.Template(), clinic().Templates->Items(0));
    EXPECT_EQ(editor.EditModeHeading(), " STEP 1: Properties description: ");
    editor.EnterValues();
    EXPECT_EQ(editor.Working().ID, edited.ID);
    // the values of the first case
    editor.ApplyInputs(typed(editor, {{"Age", "30"}, {"Cough", "wet"}}));
    QString refusal;
    EXPECT_EQ(editor.Confirm(edits, refusal), nullptr);
    EXPECT_EQ(refusal, "Such fact already exists");
    EXPECT_EQ(bytes(clinic()), before);
    EXPECT_EQ(edited.Slot(0)->Value, "32");

    editor.TopTyped("Patient card_1");
    editor.ApplyInputs(typed(editor, {{"Age", "77"}}));
    EXPECT_EQ(editor.Confirm(edits, refusal), nullptr);
    EXPECT_EQ(refusal, "This fact name already exists");

    editor.TopTyped("Patient card_2");
    ASSERT_EQ(editor.Confirm(edits, refusal), &edited) << refusal.toStdString();
    EXPECT_EQ(edited.Slot(0)->Value, "77");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Edit the fact (or the case): Patient card_2");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[0]), before);
}

TEST_F(FactEditorTest, AFactWithoutItsTemplateShowsNoInputsButItsValues)
{
    TFact& stray = *clinic().Facts->Items(0);
    stray.Slots->Delete(3); // no template has these three slots alone
    TFactEditor editor(open(), clinic(), stray);
    EXPECT_EQ(editor.Template(), nullptr);
    EXPECT_TRUE(editor.ValueRows().empty());
    EXPECT_EQ(editor.PreviewRows().size(), 3u);
}

TEST_F(FactEditorTest, RetrievalOffersCaseBasesAndKeepsTheRankingAsATask)
{
    TFactEditor none(TFactEditor::TMode::Retrieval, {bases.List().Shared(1)});
    EXPECT_TRUE(none.Bases().empty());
    EXPECT_EQ(none.NoBasesMessage(), "0=There are no case-bases so testing is unavaliable");

    TFactEditor editor(TFactEditor::TMode::Retrieval, open());
    EXPECT_EQ(editor.Caption(), " Case retrieval");
    ASSERT_EQ(editor.Bases().size(), 1u);
    EXPECT_EQ(editor.Steps().back().Text, "STEP 5: Retrieval results");
    editor.EnterValues();
    auto rows = typed(editor, {{"Age", "33"}, {"Cough", "dry"}, {"Temperature", ""}});
    rows[0].Weight = "3";
    editor.ApplyInputs(rows);
    EXPECT_EQ(editor.PreviewRows()[0].Weight, "3");
    ASSERT_EQ(editor.Retrieve(), 0);
    const TTask& task = *editor.Task();
    ASSERT_EQ(task.CBRPResults->Count(), 7);
    EXPECT_EQ(task.CBRPResults->Strings(0), "F004=1");
    EXPECT_EQ(task.F1.get(), &editor.Working());
    ASSERT_EQ(editor.StoreTask(edits), 0);
    EXPECT_EQ(clinic().Tasks->Last(), &task);
    EXPECT_EQ(task.ID, "P001");
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a task: P001");
}

TEST_F(FactEditorTest, AFailedRetrievalKeepsTheTasksResultsAndStoresNothing)
{
    auto stored = New<TTask>();
    stored->CBRPResults->Add("F004=1");
    stored->F1 = fixture::fact("F100", "q", {{"Age", "33", "", "2"}, {"Cough", "dry"}, {"Temperature", ""}, {"Notes", ""}});
    TFactEditor again(open(), clinic(), *stored);
    ASSERT_EQ(again.TemplateIndex(), 0);
    EXPECT_EQ(again.ValueRows()[0].Value, "33");
    EXPECT_EQ(again.ValueRows()[0].Weight, "2");
    again.EnterValues();
    auto rows = again.ValueRows();
    for (auto& r : rows)
        r.Value.clear();
    again.ApplyInputs(rows);
    EXPECT_EQ(again.Retrieve(), -1);
    EXPECT_TRUE(again.RetrievalFailed());
    EXPECT_EQ(again.Task()->CBRPResults->Text(), "F004=1\r\n");
    EXPECT_EQ(again.StoreTask(edits), -1);
    EXPECT_TRUE(clinic().Tasks->IsEmpty());
}

} // namespace
