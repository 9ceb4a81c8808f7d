// Deleting elements and folders from the main window: refusals, what goes, what stays.
#include "ModelBuilders.h"
#include "shell/WindowCommands.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using fixture::addPackage;

// A refusal text is a "0=" line with this header, followed by one "255=" line per user, each
// ending in CRLF.
const QString kTemplateRefusal =
    QStringLiteral("Удалить образец/шаблон нельзя, так как он используется в фактах и/или правилах: ");

// A production base: templates Pump (used by a fact, a rule and a rule template), Valve
// (with a fuzzy slot on scale Level) and Spare (unused); one of every other element.
struct DeletionBase {
    // The base is named Plant so that the caption for closing it can show the name.
    std::unique_ptr<TKnowledgeBase> kb = fixture::base("Plant");
    // Pump's Name differs from its ShortName; the deletion caption shows the Name, Насос.
    std::shared_ptr<TTemplate> pump = fixture::templ("T001", "Pump", {{"Pressure", ""}, {"State", ""}}, "Насос");
    // Valve's fuzzy slot on scale Level is what makes the refusal for Level name Valve.
    std::shared_ptr<TTemplate> valve = fixture::templ("T002", "Valve", {{"Opening", "Level", "Fuzzy"}});
    std::shared_ptr<TTemplate> spare = fixture::templ("T003", "Spare");
    std::shared_ptr<TFact> fact = fixture::fact("F001", "Pump", {{"Pressure", "5"}}, "Main pump");
    std::shared_ptr<TRule> rule = fixture::rule("R001", "High", {fixture::condition(fixture::fact("F002", "Pump"))},
                                                {fixture::action(fixture::fact("F003", "Pump"))});
    // This rule template uses Pump as both condition and action, yet the refusal must name it only
    // once.
    std::shared_ptr<TGRule> grule = fixture::grule("G001", {pump}, {pump});
    std::shared_ptr<TFScale> level = fixture::scale("S001", "Level", {"low", "high"});
    // Speed is used by no template, so deleting it is allowed.
    std::shared_ptr<TFScale> unused = fixture::scale("S002", "Speed", {"slow"});
    std::shared_ptr<TTask> task = New<TTask>();
    std::shared_ptr<TFVar> fvar = New<TFVar>();

    DeletionBase()
    {
        kb->Templates->Add(pump);
        kb->Templates->Add(valve);
        kb->Templates->Add(spare);
        kb->Facts->Add(fact);
        kb->Rules->Add(rule);
        kb->GRules->Add(grule);
        kb->FScales->Add(level);
        kb->FScales->Add(unused);
        // The task also gets a Name, but its caption must still show the ID P001.
        task->ID = "P001";
        task->Name = "Diagnosis";
        kb->Tasks->Add(task);
        fvar->ID = "V100";
        fvar->Name = "Temperature";
        kb->FVars->Add(fvar);
    }
};

// Only facts of Pump are listed, so the Valve fact Inlet valve is left out. Each fact is shown by
// its Name.
TEST(DeletionRefusal, TemplateUsedByOneFactListsTheFactInRed)
{
    auto kb = fixture::base();
    auto pump = fixture::templ("T001", "Pump");
    kb->Templates->Add(pump);
    kb->Templates->Add(fixture::templ("T002", "Valve"));
    kb->Facts->Add(fixture::fact("F001", "Valve", {}, "Inlet valve"));
    kb->Facts->Add(fixture::fact("F002", "Pump", {}, "Main pump"));

    EXPECT_EQ(WindowCommands::DeletionRefusal(*kb, pump.get()), "0=" + kTemplateRefusal + "\r\n255=Main pump\r\n");
    EXPECT_EQ(kb->Templates->Count(), 2) << "a refusal changes nothing";
}

// Users are grouped in this order: rule templates by ID, rules by Name, then facts by Name. Spare
// has no users, so the result is an empty string, which means deletion may go ahead.
TEST(DeletionRefusal, ListsRuleTemplatesThenRulesThenFactsEachOnce)
{
    DeletionBase b;
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.pump.get()),
              "0=" + kTemplateRefusal + "\r\n255=G001\r\n255=High\r\n255=Main pump\r\n")
        << "the rule template uses Pump on both sides and is named once";
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.spare.get()), "");
}

// A scale refusal is one line with no trailing CRLF and names each template by its ShortName.
TEST(DeletionRefusal, ScaleUsedByATemplateNamesTheTemplate)
{
    DeletionBase b;
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.level.get()),
              "0=The variable cannot be deleted because it is used in Templates: Valve");
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.unused.get()), "");
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.fact.get()), "") << "facts and rules are never refused";
    EXPECT_EQ(WindowCommands::DeletionRefusal(*b.kb, b.rule.get()), "");
}

// How many elements each list holds, and whether any holds `o`.
std::vector<int> census(const DeletionBase& b)
{
    return {b.kb->Templates->Count(), b.kb->Facts->Count(), b.kb->Rules->Count(), b.kb->GRules->Count(),
            b.kb->Tasks->Count(),     b.kb->FScales->Count(), b.kb->FVars->Count(), b.level->TermCount(),
            b.pump->SlotCount()};
}

// Matches by address only. Beyond the base's lists it checks only Pump's slots and Level's terms,
// the two inner lists the deletion cases reach.
bool anyListHolds(const DeletionBase& b, const TObject* o)
{
    auto in = [o](const auto& list) {
        for (const auto& e : list)
            if (e.get() == o)
                return true;
        return false;
    };
    bool found = in(*b.kb->Templates) || in(*b.kb->Facts) || in(*b.kb->Rules) || in(*b.kb->GRules) ||
                 in(*b.kb->Tasks) || in(*b.kb->FScales) || in(*b.kb->FVars) || in(*b.pump->Slots);
    return found || b.level->ListOfValues->IndexOfObject(o) >= 0;
}

struct DeleteCase {
    const char* name;
    std::function<const TObject*(const DeletionBase&)> pick;
    size_t list; // index into census()
};

class DeleteElement : public ::testing::TestWithParam<DeleteCase> {};

// The test expects exactly one count to drop by one, every other count to stay the same, and the
// picked address to be gone from every list. After the call, picked is only compared and never
// dereferenced.
TEST_P(DeleteElement, RemovesExactlyThatElementFromItsList)
{
    DeletionBase b;
    const DeleteCase& c = GetParam();
    const TObject* picked = c.pick(b);
    std::vector<int> expected = census(b);
    --expected[c.list];

    EXPECT_EQ(WindowCommands::DeleteElement(*b.kb, picked), 0);
    EXPECT_EQ(census(b), expected);
    EXPECT_FALSE(anyListHolds(b, picked));
}

// Each row picks something nothing else depends on: the unused template Spare, the unused scale
// Speed, the term high at index 1 and the slot State at index 1.
const DeleteCase kDeleteCases[] = {
    {"Template", [](const DeletionBase& b) -> const TObject* { return b.spare.get(); }, 0},
    {"Fact", [](const DeletionBase& b) -> const TObject* { return b.fact.get(); }, 1},
    {"Rule", [](const DeletionBase& b) -> const TObject* { return b.rule.get(); }, 2},
    {"RuleTemplate", [](const DeletionBase& b) -> const TObject* { return b.grule.get(); }, 3},
    {"Task", [](const DeletionBase& b) -> const TObject* { return b.task.get(); }, 4},
    {"Scale", [](const DeletionBase& b) -> const TObject* { return b.unused.get(); }, 5},
    {"FuzzyVariable", [](const DeletionBase& b) -> const TObject* { return b.fvar.get(); }, 6},
    {"TermOfAScale", [](const DeletionBase& b) -> const TObject* { return b.level->Term(1); }, 7},
    {"SlotOfATemplate", [](const DeletionBase& b) -> const TObject* { return b.pump->Slot(1); }, 8},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteElement, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// None of these elements belongs to b, whether a top-level element, a slot or a term. Each is
// refused with -1 and every count stays the same.
TEST(DeleteElement, AnElementOfAnotherBaseIsRefusedAndNothingChanges)
{
    DeletionBase b;
    DeletionBase other;
    for (const TObject* foreign : {static_cast<const TObject*>(other.fact.get()), static_cast<const TObject*>(other.rule.get()),
                                   static_cast<const TObject*>(other.pump->Slot(0)), static_cast<const TObject*>(other.level->Term(0))})
        EXPECT_EQ(WindowCommands::DeleteElement(*b.kb, foreign), -1);
    EXPECT_EQ(b.kb->Facts->Count(), 1);
    EXPECT_EQ(b.kb->Rules->Count(), 1);
    EXPECT_EQ(b.pump->SlotCount(), 2);
    EXPECT_EQ(b.level->TermCount(), 2);
    EXPECT_EQ(WindowCommands::DeleteElement(*b.kb, b.kb.get()), -1) << "a base is closed, not deleted";
}

// After slot 0, Pressure, is deleted, the list shifts down and State is at index 0.
TEST(DeleteElement, TheKeptSlotIsTheOtherOne)
{
    DeletionBase b;
    ASSERT_EQ(WindowCommands::DeleteElement(*b.kb, b.pump->Slot(0)), 0);
    ASSERT_EQ(b.pump->SlotCount(), 1);
    EXPECT_EQ(b.pump->Slot(0)->ShortName, "State");
}

// The caption is "Close" for a base and "Deletion" otherwise, then the kind in the program's text
// and the element's Name. The rule template and the task are shown by ID instead; the task shows
// P001 even though its Name is Diagnosis.
TEST(DeletionCaption, NamesTheKindAndTheElement)
{
    DeletionBase b;
    TTmObj folder;
    folder.Name = "Pumps";
    const std::pair<const TObject*, QString> cases[] = {
        {b.kb.get(), "Close базы знаний: Plant"},
        {&folder, "Deletion папки: Pumps"},
        {b.rule.get(), "Deletion правила: High"},
        {b.pump.get(), "Deletion образца/шаблона: Насос"},
        {b.grule.get(), "Deletion образца/шаблона правила: G001"},
        {b.fact.get(), "Deletion факта: Main pump"},
        {b.pump->Slot(0), "Deletion свойства/слота: Pressure"},
        {b.fvar.get(), "Deletion переменной: Temperature"},
        {b.level.get(), "Deletion scale: Level"},
        {b.task.get(), "Deletion задачи: P001"},
    };
    for (const auto& [held, caption] : cases)
        EXPECT_EQ(WindowCommands::DeletionCaption(held), caption);
}

// Facts filed in folder 100, its sub-folder 101, another folder 200 and at the top; a
// template filed under a template folder that happens to share the identifier 100.
struct FolderBase {
    std::unique_ptr<TKnowledgeBase> kb = fixture::base();
    TTmObj* pumps = nullptr;

    FolderBase()
    {
        pumps = addPackage(*kb->FactPackageList, "100", "Pumps", 1).get();
        // Folder 101 has 100 as its root, so deleting folder 100 must take folder 101 and the fact
        // filed there.
        addPackage(*kb->FactPackageList, "101", "Spare pumps", 1, "100");
        addPackage(*kb->FactPackageList, "200", "Valves", 1);
        // This template folder shares ID 100 with the fact folder, which checks that deleting a
        // fact folder looks only at the fact folders.
        addPackage(*kb->TempPackageList, "100", "Pump templates", 0);
        // Deleting folder 100 should remove F001, F002 and F005 (filed in 101), and keep F003
        // (unfiled) and F004 (in 200).
        const std::pair<const char*, const char*> facts[] = {
            {"F001", "100"}, {"F002", "100"}, {"F003", ""}, {"F004", "200"}, {"F005", "101"}};
        for (const auto& [id, package] : facts) {
            auto f = fixture::fact(id, "Pump");
            f->PackageName = package;
            kb->Facts->Add(f);
        }
        auto t = fixture::templ("T001", "Pump");
        t->PackageName = "100";
        kb->Templates->Add(t);
    }
    QStringList factIds() const
    {
        QStringList out;
        for (const auto& f : *kb->Facts)
            out.append(f->ID);
        return out;
    }
};

// Only the line of folder 200 is left in the fact folder list.
TEST(DeleteFolder, RemovesTheFolderItsSubfoldersAndTheirElementsOnly)
{
    FolderBase b;
    EXPECT_EQ(WindowCommands::DeleteFolder(*b.kb, b.pumps), 0);
    EXPECT_EQ(b.factIds(), QStringList({"F003", "F004"}));
    EXPECT_EQ(b.kb->FactPackageList->Text(), "200=Valves\r\n");
    EXPECT_EQ(b.kb->Templates->Count(), 1) << "a template filed under a same-numbered template folder stays";
    EXPECT_EQ(b.kb->TempPackageList->Count(), 1);
}

// A folder that belongs to another base is refused with -1, and so is a null folder; neither facts
// nor folders are removed.
TEST(DeleteFolder, AFolderOfAnotherBaseIsRefused)
{
    FolderBase b;
    FolderBase other;
    EXPECT_EQ(WindowCommands::DeleteFolder(*b.kb, other.pumps), -1);
    EXPECT_EQ(WindowCommands::DeleteFolder(*b.kb, nullptr), -1);
    EXPECT_EQ(b.kb->Facts->Count(), 5);
    EXPECT_EQ(b.kb->FactPackageList->Count(), 3);
}

// The folder with an empty identifier must not match F003's empty PackageName. Only the folder
// itself goes, which brings the count from 4 back to 3.
TEST(DeleteFolder, AFolderWithoutIdentifierLeavesTheUnfiledElements)
{
    FolderBase b;
    auto* blank = addPackage(*b.kb->FactPackageList, "", "Blank", 1).get();
    EXPECT_EQ(WindowCommands::DeleteFolder(*b.kb, blank), 0);
    EXPECT_EQ(b.kb->Facts->Count(), 5) << "F003 has no folder and must survive";
    EXPECT_EQ(b.kb->FactPackageList->Count(), 3);
}

} // namespace
