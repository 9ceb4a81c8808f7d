// The template editor's model: the name it proposes and checks, its slots, and what its last
// step does to the base in create and edit mode.
#include "EditorFixture.h"
#include "editing/TemplateEditor.h"

namespace {

using TemplateEditorTest = EditorFixture;

TEST_F(TemplateEditorTest, ProposesANameFromTheNextIdentifier)
{
    // Adding T002 to T004 to the clinic, which already has T001, makes T005 the next free
    // identifier.
    for (const char* id : {"T002", "T003", "T004"})
        clinic().Templates->Add(fixture::templ(id, QString::fromLatin1(id)));
    TTemplateEditor editor(open());
    EXPECT_EQ(editor.Caption(), " Create a new template");
    EXPECT_EQ(editor.Working().ID, "T005");
    EXPECT_EQ(editor.Working().Name, "Template-T005");
    EXPECT_EQ(editor.Working().Description, "Description of the template T005");

    // The production base has only T001: the identifier follows the chosen base.
    editor.ChooseBase("Workshop");
    EXPECT_EQ(editor.Base(), &workshop());
    // T005 is free in the workshop too, so switching bases keeps it.
    EXPECT_EQ(editor.Working().ID, "T005") << "free in the workshop too";
    editor.ChooseBase("no such base");
    // An unknown base name leaves the editor on the clinic.
    EXPECT_EQ(editor.Base(), &clinic());
    EXPECT_EQ(editor.Steps().size(), 3u);
    EXPECT_EQ(editor.Steps()[1].Text, "STEP 3: Entering the properties");
}

TEST_F(TemplateEditorTest, AnIdentifierTheOtherBaseHasIsReplaced)
{
    TTemplateEditor editor(open());
    // T002 is proposed first. Once the workshop takes T002, choosing it moves the identifier to
    // T003, and the default name follows.
    ASSERT_EQ(editor.Working().ID, "T002");
    workshop().Templates->Add(fixture::templ("T002", "Pump"));
    editor.ChooseBase("Workshop");
    EXPECT_EQ(editor.Working().ID, "T003");
    EXPECT_EQ(editor.Working().Name, "Template-T003");
}

TEST_F(TemplateEditorTest, NamesAreCleanedAndChecked)
{
    // Parentheses become underscores, also in Cyrillic text.
    EXPECT_EQ(TTemplateEditor::CleanName(QString::fromUtf8("Давление (мм)")), QString::fromUtf8("Давление _мм_"));
    TTemplateEditor editor(open());
    QString clash;
    EXPECT_FALSE(editor.NameAllowed("   ", &clash));
    // A blank name is refused without any clash text; a taken name sets the clash text.
    EXPECT_TRUE(clash.isEmpty());
    EXPECT_FALSE(editor.NameAllowed("Patient card", &clash));
    EXPECT_EQ(clash, "This template name already exists");
    EXPECT_TRUE(editor.NameAllowed("Visit", &clash));

    QString refusal;
    // The leading space is trimmed before the name check, so " Patient card" still clashes.
    EXPECT_EQ(editor.LeaveStep1(" Patient card", "x", refusal), -1);
    EXPECT_EQ(refusal, "The template with such name already exists");
    // On success, the name is trimmed and cleaned, ShortName becomes its transliteration, and the
    // description is trimmed.
    EXPECT_EQ(editor.LeaveStep1("  Visit (first) ", "  a visit ", refusal), 0);
    EXPECT_EQ(editor.Working().Name, "Visit _first_");
    EXPECT_EQ(editor.Working().ShortName, TTranslit::ToLatin("Visit _first_"));
    EXPECT_EQ(editor.Working().Description, "a visit");
}

TEST_F(TemplateEditorTest, RenamingATemplateToItsOwnNameIsAllowed)
{
    TTemplate& card = *clinic().Templates->Items(0);
    TTemplateEditor editor(open(), clinic(), card);
    EXPECT_EQ(editor.Caption(), " Edit the template");
    EXPECT_EQ(editor.Working().ID, "T001");
    // When editing T001, its own name counts as free.
    EXPECT_TRUE(editor.NameAllowed("Patient card"));
    QString refusal;
    EXPECT_EQ(editor.LeaveStep1("Patient card", "", refusal), 0) << refusal.toStdString();
}

TEST_F(TemplateEditorTest, SlotsAreAddedAndRemovedByName)
{
    TTemplateEditor editor(open());
    // Each new slot is a String slot named Slot-N; here N is the slot's position, 0 to 3.
    EXPECT_EQ(editor.AddSlot()->Name, "Slot-0");
    EXPECT_EQ(editor.Working().Slot(0)->DataType, "String");
    editor.AddSlot();
    editor.AddSlot();
    EXPECT_EQ(editor.AddSlot()->Name, "Slot-3");
    EXPECT_EQ(TTemplateEditor::RemoveQuestion("Slot-1"), "0=Remove: Slot-1 ?");
    // RemoveSlot returns the index of the named slot, or -1 when no slot has that name. The slots
    // after it move up one place.
    EXPECT_EQ(editor.RemoveSlot("Slot-1"), 1);
    EXPECT_EQ(editor.RemoveSlot("Slot-9"), -1);
    ASSERT_EQ(editor.Working().SlotCount(), 3);
    EXPECT_EQ(editor.Working().Slot(1)->Name, "Slot-2");
}

TEST_F(TemplateEditorTest, AFuzzySlotProposesAScaleNamedAfterTheTemplate)
{
    TTemplateEditor editor(open());
    QString refusal;
    ASSERT_EQ(editor.LeaveStep1("Visit card", "", refusal), 0);
    // After step 1 names the template "Visit card", the proposed scale name for Temperature is
    // "v-Temperature".
    EXPECT_EQ(editor.ProposedScaleName("Temperature"), "v-Temperature");
}

TEST_F(TemplateEditorTest, CreatingAppendsTheTemplateAsOneLoggedChange)
{
    TTemplateEditor editor(open());
    QString refusal;
    ASSERT_EQ(editor.LeaveStep1("Visit", "A visit", refusal), 0);
    editor.AddSlot();
    const QByteArray before = bytes(clinic());
    // Confirm appends the template at the end of the clinic's list and logs one Create entry. Undo
    // brings the bytes back.
    TTemplate* made = editor.Confirm(edits);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(clinic().Templates->Last(), made);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new template: Visit");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Create);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(clinic()), before);
}

TEST_F(TemplateEditorTest, EditingAUsedTemplateBringsItsUsersInStep)
{
    TKnowledgeBase& kb = workshop();
    TTemplate& engine = *kb.Templates->Items(0);
    // The Engine template gets three users: fact F001, rule R001 and rule template G001.
    kb.Facts->Add(fixture::fact("F001", "Engine", {{"state", "hot"}}, "Engine"));
    kb.Rules->Add(fixture::rule("R001", "Cool", {fixture::condition(fixture::fact("F002", "Engine", {{"state", "hot"}}))},
                                {}));
    kb.GRules->Add(fixture::grule("G001", {fixture::templ("T001", "Engine", {{"state", ""}})}, {}));
    TTemplateEditor editor(open(), kb, engine);
    QString refusal;
    ASSERT_EQ(editor.LeaveStep1("Engine", "the engine", refusal), 0);
    TSlot* added = editor.AddSlot();
    added->Name = added->ShortName = "speed";
    // Usages lists the rule template first, then the rule, then the fact. ChangeQuestion wraps
    // that list in the expected start and the closing question.
    const QStringList users = editor.Usages();
    ASSERT_EQ(users.size(), 3);
    EXPECT_TRUE(users[0].startsWith("[G001] [C0]")) << users[0].toStdString();
    EXPECT_TRUE(users[1].contains("R001"));
    EXPECT_TRUE(users[2].contains("F001"));
    const QString question = editor.ChangeQuestion();
    EXPECT_TRUE(question.startsWith("0=Changes in the template results to changes in connected objects:\r\n255="));
    EXPECT_TRUE(question.endsWith("\r\n\r\n0=Proceed?"));

    const QByteArray before = bytes(kb);
    // Confirm returns the same template object and adds the new slot to every user as well. It
    // logs one Edit entry, which undo rolls back together with the users' changes.
    ASSERT_EQ(editor.Confirm(edits), &engine);
    EXPECT_EQ(engine.Description, "the engine");
    ASSERT_EQ(engine.SlotCount(), 2);
    EXPECT_EQ(kb.Facts->Items(0)->SlotCount(), 2) << "the fact gets the new slot";
    EXPECT_EQ(kb.Rules->Items(0)->Conditions->Items(0)->Fact->SlotCount(), 2);
    EXPECT_EQ(kb.GRules->Items(0)->Conditions->Items(0)->SlotCount(), 2);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Edit the template: Engine");
    EXPECT_EQ(log.Items()[0]->Kind, TOperationsLog::Edit);
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[1]), before);
}

TEST_F(TemplateEditorTest, AnUnusedTemplateAsksNothing)
{
    TTemplateEditor editor(open(), workshop(), *workshop().Templates->Items(0));
    // With no users, Usages and ChangeQuestion are both empty.
    EXPECT_TRUE(editor.Usages().isEmpty());
    EXPECT_TRUE(editor.ChangeQuestion().isEmpty());
}

} // namespace
