// The rule editor's, rule browser's and rule-template editor's models: names they propose,
// what each page lets through, the components, and what reaches the base (and what does
// not, when the dialog is cancelled).
#include "EditorFixture.h"
#include "editing/GRuleEditor.h"
#include "editing/RuleBrowser.h"
#include "editing/RuleEditor.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/Replacements.h"

#include <QLocale>

namespace {

// A production base "Bank": applicants, decisions and the rule template Loan (Applicant =>
// Decision) with the rules Loan_1 and Loan_2 made from it.
class RuleEditorTest : public EditorFixture {
protected:
    // Appends a third base "Bank" after the fixture's bases, so it sits at bases[2], where bank()
    // reads it, and every test in this file starts from the same two rule templates and two rules.
    void SetUp() override
    {
        EditorFixture::SetUp();
        auto kb = fixture::base(QStringLiteral("Bank"));
        // Income has no allowed values and status allows "good;bad". The tests expect the first to
        // become a text box and the second a list, and expect the list to grow when a new value is
        // saved.
        kb->Templates->Add(fixture::templ("T001", "Applicant", {{"income", "", "Number"}, {"status", "good;bad", "String"}}));
        kb->Templates->Add(fixture::templ("T002", "Decision", {{"verdict", "yes;no", "String"}}));
        kb->Templates->Add(fixture::templ("T003", "Branch", {{"city", "", "String"}}));
        // Loan (G001) takes Applicant as its condition and Decision as its action, with slot names
        // but no values. Only Loan has its Name and ShortName set by hand; G002 keeps whatever the
        // fixture gives it.
        auto loan = fixture::grule("G001", {fixture::templ("T001", "Applicant", {{"income", ""}, {"status", ""}})},
                                   {fixture::templ("T002", "Decision", {{"verdict", ""}})});
        loan->Name = loan->ShortName = "Loan";
        kb->GRules->Add(loan);
        // G002 (Branch => Decision) gets no rules, so the browser listing has one rule template
        // with rules and one without.
        kb->GRules->Add(fixture::grule("G002", {fixture::templ("T003", "Branch", {{"city", ""}})},
                                       {fixture::templ("T002", "Decision", {{"verdict", ""}})}));
        // Both rules are made of Loan. Because Loan_1 and Loan_2 exist, the tests expect the next
        // proposed name to be Loan_3 and the next ID to be R003. R002 leaves income empty.
        kb->Rules->Add(rule("R001", "Loan_1", "100", "good", "yes"));
        kb->Rules->Add(rule("R002", "Loan_2", "", "bad", "no"));
        bases.Add(std::move(kb));
    }

    // Builds a rule of Loan's shape: one Applicant condition with the given income and status, and
    // one Decision action with the given verdict.
    static std::shared_ptr<TRule> rule(const char* id, const char* name, const char* income, const char* status,
                                       const char* verdict)
    {
        auto r = fixture::rule(id, name,
                               {fixture::condition(fixture::fact("F1", "Applicant", {{"income", income}, {"status", status}}))},
                               {fixture::action(fixture::fact("F2", "Decision", {{"verdict", verdict}}))});
        r->ShortName = TTranslit::ToLatin(r->Name); // as the editors name rules
        return r;
    }

    // Index 2 because SetUp appends Bank after the fixture's two bases. loan() is the first rule
    // template, G001.
    TKnowledgeBase& bank() { return *bases[2]; }
    TGRule& loan() { return *bank().GRules->Items(0); }

    // A rule editor in create mode on a new rule of Loan, as the browser makes it.
    std::unique_ptr<TRuleEditor> creating()
    {
        // The browser needs Bank chosen before NewRule. ApplyDefaults then fills the ID,
        // description, salience and CF that TheFirstPageFillsInDefaults checks.
        TRuleBrowser browser(open());
        browser.ChooseBase("Bank");
        auto e = std::make_unique<TRuleEditor>(bank(), browser.NewRule(loan()), &loan());
        e->ApplyDefaults();
        return e;
    }
};

TEST_F(RuleEditorTest, TheBrowserNamesTheNextRuleAfterTheFreeNumber)
{
    TRuleBrowser browser(open());
    // Three bases are open and one of them holds cases, so the browser offers only the two
    // production bases.
    ASSERT_EQ(browser.Bases().size(), 2u) << "the case base is left out";
    browser.ChooseBase("Bank");
    const auto made = browser.NewRule(loan());
    ASSERT_TRUE(made);
    // Loan_1 and Loan_2 are taken, so the first free number after Loan_ is 3. The new rule copies
    // Loan's shape: an "and" condition with both Applicant slots and an "add" action.
    EXPECT_EQ(made->Name, "Loan_3");
    ASSERT_EQ(made->Conditions->Count(), 1);
    EXPECT_EQ(made->Conditions->Items(0)->Operator, "and");
    EXPECT_EQ(made->Actions->Items(0)->Operator, "add");
    EXPECT_EQ(made->Conditions->Items(0)->Fact->SlotCount(), 2);

    // the listing: Loan with its two rules (green), the other rule template without (red)
    const auto listing = browser.Listing();
    // There is one entry per rule template. Shape points at the rule template in the base, and
    // Rules holds the rules made of it.
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0].Shape, &loan());
    EXPECT_EQ(listing[0].Rules.size(), 2u);
    EXPECT_TRUE(listing[0].HasRules());
    EXPECT_FALSE(listing[1].HasRules());
}

TEST_F(RuleEditorTest, TheBrowserNeedsAProductionBase)
{
    // With only the case base open, the browser has no production base: it reports that in a
    // message and lists nothing.
    std::vector<std::shared_ptr<TKnowledgeBase>> casesOnly = {open()[0]};
    TRuleBrowser browser(casesOnly);
    EXPECT_EQ(browser.NoBasesMessage(),
              "0=It is unable to add the rule because of absence the rule-based knowledge bases");
    EXPECT_TRUE(browser.Listing().empty());
}

TEST_F(RuleEditorTest, TheBrowserListsTheRuleTemplatesOfTheChosenFolder)
{
    // Folder "7" holds rule templates and folder "9" holds rules, and both are named Credit. G002
    // is moved into folder 7, so the root ("") lists only Loan.
    auto folder = fixture::addPackage(*bank().GRulePackageList, "7", "Credit", 2);
    fixture::addPackage(*bank().RulePackageList, "9", "Credit", 3);
    bank().GRules->Items(1)->PackageName = "7";
    TRuleBrowser browser(open());
    browser.ChooseBase("Bank");
    EXPECT_EQ(browser.FolderEntries(), (QStringList{"", "Credit"}));
    ASSERT_EQ(browser.Listing().size(), 1u);
    EXPECT_EQ(browser.Listing()[0].Shape, &loan());
    // Index 1 of FolderEntries is Credit, so the listing switches to G002. A rule made there goes
    // to rule folder 9, which is found by the shared name rather than the number.
    browser.ChooseFolder(1);
    ASSERT_EQ(browser.Listing().size(), 1u);
    EXPECT_EQ(browser.Listing()[0].Shape, bank().GRules->Items(1));
    // a rule made there goes into the rule folder of the same name
    EXPECT_EQ(browser.NewRule(*bank().GRules->Items(1))->PackageName, "9");
}

TEST_F(RuleEditorTest, TheRuleFolderIsMadeOnlyWhenARuleIsSaved)
{
    fixture::addPackage(*bank().GRulePackageList, "7", "Credit", 2);
    loan().PackageName = "7";
    // No rule folder named Credit exists yet. The test expects NewRule to leave the base's bytes
    // as they were and to leave the new rule without a folder.
    const QByteArray before = bytes(bank());
    TRuleBrowser browser(open());
    browser.ChooseBase("Bank");
    auto made = browser.NewRule(loan());
    EXPECT_EQ(bytes(bank()), before) << "looking changes nothing";
    EXPECT_EQ(made->PackageName, "") << "no rule folder Credit yet";

    TRuleEditor e(bank(), made, &loan());
    e.ApplyDefaults();
    // StoreValue takes the part, the component index, the slot index and the text. Income 10 with
    // verdict no makes the rule complete and unlike Loan_1 and Loan_2.
    e.StoreValue(TRuleEditor::Conditions, 0, 0, "10");
    e.StoreValue(TRuleEditor::Actions, 0, 0, "no");
    QString refusal;
    ASSERT_TRUE(e.Confirm(edits, refusal)) << refusal.toStdString();
    const TLineList& ruleFolders = *bank().RulePackageList;
    // Only after Confirm does the Credit rule folder appear, and the rule is given that folder's
    // name.
    ASSERT_EQ(ruleFolders.Count(), 1);
    EXPECT_EQ(ruleFolders.ValueFromIndex(0), "Credit");
    EXPECT_EQ(made->PackageName, ruleFolders.Names(0));
    // UndoTo(0) returns 0 here and rolls back every logged change. That includes the new rule
    // folder, so the bytes match the base as it was before the browser opened.
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

TEST_F(RuleEditorTest, DeletingARuleIsLoggedAndCanBeUndone)
{
    TRuleBrowser browser(open());
    browser.ChooseBase("Bank");
    const QByteArray before = bytes(bank());
    EXPECT_EQ(TRuleBrowser::DeleteQuestion(), "0=Delete the rule?");
    // DeleteRule returns 0 and removes the rule from the base. It logs one entry named after the
    // deleted rule's ID.
    ASSERT_EQ(browser.DeleteRule(edits, *bank().Rules->Items(0)), 0);
    EXPECT_EQ(bank().Rules->Count(), 1);
    EXPECT_EQ(log.Items()[0]->Name, "Deletion of the rule: [R001]");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

TEST_F(RuleEditorTest, TheFirstPageFillsInDefaults)
{
    auto e = creating();
    const TRule& r = e->Working();
    // The caption keeps its leading space.
    EXPECT_EQ(e->Caption(), " Create a new rule");
    EXPECT_EQ(r.ID, "R003");
    EXPECT_EQ(e->Header(), "[R003]");
    EXPECT_EQ(r.Description, "Description of the rule: Loan_3");
    EXPECT_EQ(r.Salience, "1");
    EXPECT_EQ(r.CF, "1");
    EXPECT_EQ(e->CountText(TRuleEditor::Conditions),
              "Condition of the rule consists on 1 elements that you need to describe:");
    EXPECT_EQ(e->ComponentCaption(TRuleEditor::Actions, 0), "Decision:");
    EXPECT_EQ(TRuleEditor::Steps()[4].Text, "STEP 5: Loom - Scheme");
}

TEST_F(RuleEditorTest, ValueBoxesFollowTheTemplateSlotTypes)
{
    auto e = creating();
    // Income has no allowed values, so its box is free text. Status lists "good;bad", so its box
    // is a list offering each value split at ';'.
    const auto boxes = e->Boxes(TRuleEditor::Conditions, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Kind, TRuleEditor::TValueBox::Text);
    EXPECT_EQ(boxes[1].Kind, TRuleEditor::TValueBox::List);
    EXPECT_EQ(boxes[1].Offers, (QStringList{"good", "bad"}));
}

TEST_F(RuleEditorTest, EmptyBoxesShowWhatTheReplacementsPropose)
{
    TReplacements replacements;
    // several items: the value the base's rules give that slot in an action
    replacements.Lines.Add("Decision:verdict=a b");
    auto e = creating();
    // Before SetReplacements, an empty box shows nothing.
    EXPECT_EQ(e->Boxes(TRuleEditor::Actions, 0)[0].Value, "") << "none set yet";
    e->SetReplacements(&replacements);
    // Once replacements are set, the empty verdict box shows "yes", the value that R001, the first
    // rule, gives that action slot. Status gets no proposal because no line names Applicant's
    // status.
    EXPECT_EQ(e->Boxes(TRuleEditor::Actions, 0)[0].Value, "yes");
    EXPECT_EQ(e->Boxes(TRuleEditor::Conditions, 0)[1].Value, "") << "no line for that slot";
    e->StoreValue(TRuleEditor::Actions, 0, 0, "no");
    EXPECT_EQ(e->Boxes(TRuleEditor::Actions, 0)[0].Value, "no") << "a value of its own wins";
}

TEST_F(RuleEditorTest, ATypedValueJoinsTheAllowedValuesOnlyWhenTheRuleIsSaved)
{
    const QByteArray before = bytes(bank());
    {
        auto e = creating();
        // StoreValue trims " unknown " and returns true because the value is new to the slot's
        // offers. From then on the value is offered. "good" returns false because it is already
        // there.
        EXPECT_TRUE(e->StoreValue(TRuleEditor::Conditions, 0, 1, " unknown "));
        EXPECT_TRUE(e->Boxes(TRuleEditor::Conditions, 0)[1].Offers.contains("unknown")) << "offered from now on";
        EXPECT_FALSE(e->StoreValue(TRuleEditor::Conditions, 0, 1, "good")) << "already offered";
    }
    // The scoped editor is destroyed without Confirm, so the template's allowed values in the base
    // stay as they were.
    EXPECT_EQ(bytes(bank()), before) << "cancelled: the template keeps its values";

    auto e = creating();
    e->StoreValue(TRuleEditor::Conditions, 0, 1, "unknown");
    e->StoreValue(TRuleEditor::Actions, 0, 0, "maybe");
    QString refusal;
    ASSERT_TRUE(e->Confirm(edits, refusal)) << refusal.toStdString();
    // After Confirm, each typed value is appended to its template slot's ';'-separated list, in
    // order.
    EXPECT_EQ(bank().Templates->Items(0)->Slot(1)->Value, "good;bad;unknown");
    EXPECT_EQ(bank().Templates->Items(1)->Slot(0)->Value, "yes;no;maybe");
}

TEST_F(RuleEditorTest, CreateModeAsksForValuesPageByPage)
{
    struct Case {
        int page;
        bool conditionValue;
        bool actionValue;
        const char* refusal;
    };
    // Each case gives the page being left, whether a condition value and an action value are set,
    // and the refusal expected. Leaving the first page needs nothing. From the condition preview
    // onward a condition is needed, and leaving the action preview needs an action too; with
    // neither set, the condition refusal is the one reported.
    const Case cases[] = {
        {TRuleEditor::ConditionsPage, false, false, ""},
        {TRuleEditor::ConditionPreviewPage, false, false, "At least one condition must be set"},
        {TRuleEditor::ConditionPreviewPage, true, false, ""},
        {TRuleEditor::ActionsPage, false, true, "At least one condition must be set"},
        {TRuleEditor::ActionsPage, true, false, ""},
        {TRuleEditor::ActionPreviewPage, true, false, "At least one action must be set"},
        {TRuleEditor::ActionPreviewPage, false, false, "At least one condition must be set"},
        {TRuleEditor::ActionPreviewPage, true, true, ""},
    };
    for (const Case& c : cases) {
        auto e = creating();
        if (c.conditionValue)
            e->StoreValue(TRuleEditor::Conditions, 0, 0, "50");
        if (c.actionValue)
            e->StoreValue(TRuleEditor::Actions, 0, 0, "yes");
        QString refusal;
        const int rc = e->Forward(c.page, "Loan_3", "d", refusal);
        EXPECT_EQ(refusal, c.refusal) << "page " << c.page;
        // Forward returns 0 when the page may be left and -1 when it fills the refusal text.
        EXPECT_EQ(rc, refusal.isEmpty() ? 0 : -1);
    }
}

TEST_F(RuleEditorTest, NamesAreCleanedAndMustBeFree)
{
    auto e = creating();
    // Parentheses become underscores and the space is kept.
    EXPECT_EQ(TRuleEditor::CleanName("Loan (big)"), "Loan _big_");
    QString clash;
    // A blank name is refused. The clash text is only checked after "Loan_1", which exists in the
    // base.
    EXPECT_FALSE(e->NameAllowed("  ", &clash));
    EXPECT_FALSE(e->NameAllowed("Loan_1", &clash));
    EXPECT_EQ(clash, "This rule name already exists");
    EXPECT_TRUE(e->NameAllowed("Loan_9", &clash));
    QString refusal;
    // Leaving the first page checks the name as well. Its refusal text differs from the clash text
    // NameAllowed gives.
    EXPECT_EQ(e->Forward(TRuleEditor::ConditionsPage, "Loan_2", "", refusal), -1);
    EXPECT_EQ(refusal, "The rule with such name already exists");

    // an edited rule keeps its own name
    TRuleEditor edit(bank(), *bank().Rules->Items(0), TRuleEditor::TMode::Edit);
    // In edit mode, R001 may keep its own name, Loan_1.
    EXPECT_TRUE(edit.NameAllowed("Loan_1"));
}

TEST_F(RuleEditorTest, CertaintyFactorsFollowTheLocale)
{
    struct Case {
        QLocale::Language language;
        const char* typed;
        const char* stored;
    };
    // In these cases, text that cannot be read, the text "0.0" and an empty string are all stored
    // as "1", while "0" is kept. A comma or a point is read in either locale, and the result is
    // written with the current locale's mark: "0,5" becomes "0.5" in English, and "0.5" becomes
    // "0,5" in German. Surrounding spaces are dropped.
    const Case cases[] = {
        {QLocale::English, "abc", "1"}, {QLocale::English, "0", "0"},     {QLocale::English, "0.0", "1"},
        {QLocale::English, "0,5", "0.5"}, {QLocale::German, "0.5", "0,5"}, {QLocale::German, " 0,25 ", "0,25"},
        {QLocale::German, "", "1"},
    };
    // Copies the current default locale so it can be restored after the loop; otherwise later
    // tests would run in German.
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(TRuleEditor::NormalisedCF(c.typed), c.stored) << c.typed;
    }
    QLocale::setDefault(saved);
}

TEST_F(RuleEditorTest, ARuleLikeAnotherIsRefusedWhateverItsName)
{
    auto e = creating();
    e->StoreValue(TRuleEditor::Conditions, 0, 0, "100");
    e->StoreValue(TRuleEditor::Conditions, 0, 1, "good");
    e->StoreValue(TRuleEditor::Actions, 0, 0, "yes");
    // LeaveMainFields sets the name, description, salience and CF. Only the name differs from
    // Loan_1, and the values equal Loan_1's (100, good, yes).
    e->LeaveMainFields("Quite another name", "", "5", "0.5");
    const QByteArray before = bytes(bank());
    QString refusal;
    // The duplicate is found by its values, not its name. Confirm returns nullptr and leaves both
    // the base and the log untouched.
    EXPECT_EQ(e->Confirm(edits, refusal), nullptr);
    EXPECT_EQ(refusal, "Such rule already exists");
    EXPECT_EQ(bytes(bank()), before);
    EXPECT_EQ(log.Count(), 0);

    // With verdict no, the rule no longer matches Loan_1 (which says yes) or Loan_2 (whose income
    // is empty). It is added as the third rule and logged under its new name.
    e->StoreValue(TRuleEditor::Actions, 0, 0, "no");
    TRule* made = e->Confirm(edits, refusal);
    ASSERT_TRUE(made) << refusal.toStdString();
    EXPECT_EQ(bank().Rules->Count(), 3);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new rule: Quite another name");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

TEST_F(RuleEditorTest, EveryModeChecksBeforeTheRuleReachesTheBase)
{
    for (auto mode : {TRuleEditor::TMode::Edit, TRuleEditor::TMode::EditInBrowser}) {
        TRule& second = *bank().Rules->Items(1);
        const QByteArray before = bytes(bank());
        // Both modes work on a copy of R002. Shape() finds Loan as the rule template the rule was
        // made of.
        TRuleEditor e(bank(), second, mode);
        EXPECT_EQ(e.Caption(), " Edit the rule");
        EXPECT_EQ(e.Shape(), &loan());
        // made equal to Loan_1: refused
        e.StoreValue(TRuleEditor::Conditions, 0, 0, "100");
        e.StoreValue(TRuleEditor::Conditions, 0, 1, "good");
        e.StoreValue(TRuleEditor::Actions, 0, 0, "yes");
        QString refusal;
        EXPECT_EQ(e.Confirm(edits, refusal), nullptr);
        EXPECT_EQ(refusal, "Such rule already exists");
        // emptied: refused as incomplete
        for (int s = 0; s < 2; ++s)
            e.StoreValue(TRuleEditor::Conditions, 0, s, "");
        EXPECT_EQ(e.Confirm(edits, refusal), nullptr);
        EXPECT_EQ(refusal, "At least one condition must be set");
        EXPECT_EQ(bytes(bank()), before) << "the rule in the base was never touched";
    }
}

TEST_F(RuleEditorTest, EditingChangesTheRuleOnlyOnTheLastStep)
{
    TRule& first = *bank().Rules->Items(0);
    const QByteArray before = bytes(bank());
    TRuleEditor e(bank(), first, TRuleEditor::TMode::EditInBrowser);
    e.StoreValue(TRuleEditor::Conditions, 0, 0, "250");
    e.LeaveMainFields("Loan big", "bigger", "7", "0.8");
    // Values and main fields go only to the working copy; the base's rule still holds 100.
    EXPECT_EQ(first.Conditions->Items(0)->Fact->Slot(0)->Value, "100");
    EXPECT_EQ(bytes(bank()), before);
    QString refusal;
    // Confirm writes into the same object in the base instead of adding a new rule. The rule keeps
    // its ID R001 and takes the new name, salience and values. The log entry uses the new name.
    ASSERT_EQ(e.Confirm(edits, refusal), &first) << refusal.toStdString();
    EXPECT_EQ(first.Name, "Loan big");
    EXPECT_EQ(first.ID, "R001");
    EXPECT_EQ(first.Salience, "7");
    EXPECT_EQ(first.Conditions->Items(0)->Fact->Slot(0)->Value, "250");
    EXPECT_EQ(log.Items()[0]->Name, "Edit the rule: Loan big");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

TEST_F(RuleEditorTest, ComponentsAreAddedRemovedAndAutoFilled)
{
    auto e = creating();
    // With a single component, removing it is not allowed: CanRemove(0) is false and
    // RemoveComponent returns -1.
    EXPECT_FALSE(TRuleEditor::CanRemove(0));
    EXPECT_EQ(e->RemoveComponent(TRuleEditor::Conditions, 0), -1);
    e->StoreValue(TRuleEditor::Conditions, 0, 0, "70");
    // AddComponent(part, 0) returns 0 and inserts a new, empty component of the same template and
    // operator at index 0. The component holding 70 moves to index 1.
    ASSERT_EQ(e->AddComponent(TRuleEditor::Conditions, 0), 0);
    ASSERT_EQ(e->ComponentCount(TRuleEditor::Conditions), 2);
    const TRule& r = e->Working();
    EXPECT_EQ(r.Conditions->Items(0)->Fact->ShortName, "Applicant");
    EXPECT_EQ(r.Conditions->Items(0)->Operator, "and");
    EXPECT_EQ(r.Conditions->Items(0)->Fact->Slot(0)->Value, "") << "the new one is empty, in front";
    EXPECT_EQ(r.Conditions->Items(1)->Fact->Slot(0)->Value, "70");
    ASSERT_EQ(e->AddComponent(TRuleEditor::Actions, 0), 0);
    EXPECT_EQ(r.Actions->Items(0)->Operator, "add");

    // auto-fill offers the facts of Applicant in the base's rules and fills only empty slots
    const QStringList choices = e->AutoFillChoices(TRuleEditor::Conditions, 1);
    ASSERT_EQ(choices.size(), 2);
    const int chosen = choices.indexOf(choices.filter("good").value(0));
    ASSERT_GE(chosen, 0);
    // AutoFill returns 1 here and fills only empty slots: income keeps 70 and status takes "good".
    // Choice 99 gives -1, and component 7 offers no choices.
    EXPECT_EQ(e->AutoFill(TRuleEditor::Conditions, 1, chosen), 1);
    EXPECT_EQ(r.Conditions->Items(1)->Fact->Slot(0)->Value, "70");
    EXPECT_EQ(r.Conditions->Items(1)->Fact->Slot(1)->Value, "good");
    EXPECT_EQ(e->AutoFill(TRuleEditor::Conditions, 1, 99), -1);
    EXPECT_TRUE(e->AutoFillChoices(TRuleEditor::Conditions, 7).isEmpty());

    // With two components, removing one is allowed.
    ASSERT_EQ(e->RemoveComponent(TRuleEditor::Conditions, 1), 0);
    EXPECT_EQ(e->ComponentCount(TRuleEditor::Conditions), 1);
}

TEST_F(RuleEditorTest, ARuleTemplateIsMadeFromChosenTemplates)
{
    TGRuleEditor e(open());
    // The editor starts on the first production base, Workshop. Choosing Bank proposes G003
    // because G001 and G002 are taken there.
    ASSERT_EQ(e.Base(), &workshop()) << "the first production base";
    e.ChooseBase("Bank");
    EXPECT_EQ(e.Caption(), " Create a new generalized rule");
    EXPECT_EQ(e.Working().ID, "G003");
    EXPECT_EQ(e.Working().Name, "Generalized-rule-G003");
    EXPECT_EQ(e.Working().Description, "Description of generalized rule G003");
    EXPECT_EQ(e.HelpMessage(TGRuleEditor::NamePage), 71);

    QString clash;
    EXPECT_FALSE(e.NameAllowed("Loan", &clash));
    EXPECT_EQ(clash, "This rule name already exists");
    QString refusal;
    // "Loan" is taken. LeaveNamePage returns -1 with its own refusal text; otherwise it trims and
    // cleans the name and trims the description.
    EXPECT_EQ(e.LeaveNamePage("Loan", "", refusal), -1);
    EXPECT_EQ(refusal, "The template with such name already exists");
    ASSERT_EQ(e.LeaveNamePage(" Branch loan (x) ", " d ", refusal), 0);
    EXPECT_EQ(e.Working().Name, "Branch loan _x_");
    EXPECT_EQ(e.Working().Description, "d");

    EXPECT_EQ(TGRuleEditor::AddQuestion(0), "0=Do add the component (Condition) ?");
    // With the action list empty, the parts are not complete.
    e.SetParts({2, -1}, {});
    EXPECT_FALSE(e.PartsComplete()) << "no THEN part yet";
    // The numbers are rows of Bank's templates: 2 is Branch, 0 is Applicant and 1 is Decision.
    // GetRUID joins the condition names with '+', then '>', then the action names. PartRows(0)
    // gives back the condition rows.
    e.SetParts({2, 0}, {1});
    ASSERT_TRUE(e.PartsComplete());
    EXPECT_EQ(e.Working().GetRUID(), "Branch+Applicant>Decision");
    EXPECT_EQ(e.Working().Conditions->Items(1)->ID, "T001");
    EXPECT_EQ(e.PartRows(0), (std::vector<int>{2, 0}));

    const QByteArray before = bytes(bank());
    // Confirm adds the rule template as the third one and logs it under the cleaned name. Undo
    // restores the bytes.
    TGRule* made = e.Confirm(edits);
    ASSERT_TRUE(made);
    EXPECT_EQ(bank().GRules->Count(), 3);
    EXPECT_EQ(log.Items()[0]->Name, "Create a new generalized rule: Branch loan _x_");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

TEST_F(RuleEditorTest, ARuleTemplateIsEditedOnACopyWithItsFolder)
{
    fixture::addPackage(*bank().GRulePackageList, "7", "Credit", 2);
    const QByteArray before = bytes(bank());
    {
        // The editor works on a copy. Leaving this scope without Confirm keeps the chosen folder
        // and the new parts out of the base.
        TGRuleEditor e(open(), bank(), loan());
        EXPECT_EQ(e.Caption(), " Edit the generalized rule");
        EXPECT_EQ(e.HelpMessage(TGRuleEditor::NamePage), 72);
        EXPECT_EQ(e.FolderEntries(), (QStringList{"", "Credit"}));
        // Index 1 is the Credit folder, package "7".
        e.ChooseFolder(1);
        QString refusal;
        ASSERT_EQ(e.LeaveNamePage("Loan", "same name is fine", refusal), 0) << refusal.toStdString();
        e.SetParts({0}, {1, 1});
    }
    EXPECT_EQ(bytes(bank()), before) << "cancelled";

    TGRuleEditor e(open(), bank(), loan());
    e.ChooseFolder(1);
    QString refusal;
    e.LeaveNamePage("Loan plus", "", refusal);
    e.SetParts({0}, {1, 1});
    // Confirm writes into the same Loan object: the ID stays G001, the folder becomes 7, and the
    // parts become one Applicant condition and two Decision actions.
    ASSERT_EQ(e.Confirm(edits), &loan());
    EXPECT_EQ(loan().ID, "G001");
    EXPECT_EQ(loan().PackageName, "7");
    EXPECT_EQ(loan().GetRUID(), "Applicant>Decision+Decision");
    EXPECT_EQ(log.Items()[0]->Name, "Edit the generalized rule: Loan");
    ASSERT_EQ(log.UndoTo(0), 0);
    EXPECT_EQ(bytes(*bases[2]), before);
}

} // namespace
