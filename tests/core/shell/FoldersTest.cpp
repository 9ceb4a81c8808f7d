// Making, renaming and filling folders from the main window.
#include "ModelBuilders.h"
#include "shell/WindowCommands.h"
#include "storage/ProjectFile.h"
#include "util/Messages.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using fixture::addPackage;

// 2 January, ten seconds past midnight: 86410 seconds into the year.
const QDateTime kNow(QDate(2024, 1, 2), QTime(0, 0, 10), QTimeZone::utc());

// kNow is 1 × 86400 + 10 seconds into the year, hence the ID 86410. ID2 11 marks a folder made on
// the facts group, so the folder goes only into the fact folder list, at the top level.
TEST(NewFolder, OnAGroupMakesATopLevelFolderNamedAfterTheSecondOfTheYear)
{
    auto kb = fixture::base();
    TTmObj* folder = WindowCommands::NewFolder(*kb, 11, nullptr, kNow);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->ID, "86410");
    EXPECT_EQ(folder->Name, "New package");
    EXPECT_EQ(folder->ID_Root, "");
    EXPECT_EQ(folder->ID2, 11);
    // Each line of the list reads ID=Name followed by CRLF.
    EXPECT_EQ(kb->FactPackageList->Text(), "86410=New package\r\n");
    EXPECT_EQ(kb->FactPackageList->ObjectAs<TTmObj>(0), folder) << "the line owns the folder";
    for (const TLineList* other : {kb->TempPackageList.get(), kb->GRulePackageList.get(), kb->RulePackageList.get()})
        EXPECT_TRUE(other->IsEmpty());
}

// Where the window makes a folder decides its ID2: beside an element the package kind, on a
// group or a folder the kind + 10, whether or not the new folder ends up inside another.
struct PlaceCase {
    // packageKind is 0 for templates, 1 for facts, 2 for rule templates and 3 for rules, matching
    // the list function each row uses. id2 is the value FolderID2 should return.
    const char* name;
    int packageKind;
    bool besideElement;
    bool inAFolder;
    int id2;
    TLineList* (*list)(TKnowledgeBase&);
};

// These are plain functions so that PlaceCase can hold a function pointer and stay an aggregate.
TLineList* templates(TKnowledgeBase& kb) { return kb.TempPackageList.get(); }
TLineList* facts(TKnowledgeBase& kb) { return kb.FactPackageList.get(); }
TLineList* grules(TKnowledgeBase& kb) { return kb.GRulePackageList.get(); }
TLineList* rules(TKnowledgeBase& kb) { return kb.RulePackageList.get(); }

class FolderPlace : public ::testing::TestWithParam<PlaceCase> {};

// The outer folder 500 is made with the group ID2 of its kind. A row with inAFolder makes the new
// folder inside it, so ID_Root must be 500. Either way, the list ends up with both folders.
TEST_P(FolderPlace, GivesTheID2OfWhereItWasMade)
{
    const PlaceCase& c = GetParam();
    auto kb = fixture::base();
    TLineList* list = c.list(*kb);
    addPackage(*list, "500", "Outer", c.packageKind + 10);
    const TTmObj* outer = list->ObjectAs<TTmObj>(0);
    // A group gives kind + 10 and an element gives the kind: facts on the group give 11, a rule
    // gives 3.
    const int id2 = WindowCommands::FolderID2(c.packageKind, c.besideElement);
    EXPECT_EQ(id2, c.id2);
    TTmObj* folder = WindowCommands::NewFolder(*kb, id2, c.inAFolder ? outer : nullptr, kNow);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->ID2, c.id2);
    EXPECT_EQ(folder->ID_Root, c.inAFolder ? "500" : "");
    EXPECT_GE(list->IndexOfObject(folder), 0) << "in its kind's list";
    EXPECT_EQ(list->Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Selections, FolderPlace, ::testing::Values(
    PlaceCase{"templatesGroup", 0, false, false, 10, templates},
    PlaceCase{"factsGroup", 1, false, false, 11, facts},
    PlaceCase{"ruleTemplatesGroup", 2, false, false, 12, grules},
    PlaceCase{"rulesGroup", 3, false, false, 13, rules},
    PlaceCase{"aFolderOfFacts", 1, false, true, 11, facts},
    PlaceCase{"aTemplate", 0, true, false, 0, templates},
    PlaceCase{"aFact", 1, true, false, 1, facts},
    PlaceCase{"aRuleTemplate", 2, true, false, 2, grules},
    PlaceCase{"aRule", 3, true, false, 3, rules},
    PlaceCase{"aRuleInAFolder", 3, true, true, 3, rules}),
    [](const auto& info) { return std::string(info.param.name); });

// Both folders get ID 86410 because they go into different lists, so numbering is per list. The
// XML must store ID2 with an empty ID_Root as <ID_Root/>. ReadBytes returns 0 on success, and
// reading back restores both ID2 values.
TEST(NewFolder, TheID2IsStoredInTheProjectFile)
{
    auto kb = fixture::base();
    ASSERT_NE(WindowCommands::NewFolder(*kb, WindowCommands::FolderID2(1, false), nullptr, kNow), nullptr);
    ASSERT_NE(WindowCommands::NewFolder(*kb, WindowCommands::FolderID2(3, true), nullptr, kNow), nullptr);
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_TRUE(xml.contains("<FactPackageList><Package><ID>86410</ID><Name>New package</Name><ID_Root/><ID2>11</ID2>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<RulePackageList><Package><ID>86410</ID><Name>New package</Name><ID_Root/><ID2>3</ID2>"))
        << xml.toStdString();
    auto read = fixture::base();
    ASSERT_EQ(ProjectFile::ReadBytes(xml, *read), 0);
    EXPECT_EQ(read->FactPackageList->ObjectAs<TTmObj>(0)->ID2, 11);
    EXPECT_EQ(read->RulePackageList->ObjectAs<TTmObj>(0)->ID2, 3);
}

// 86410 and 86411 are taken, so the new folder gets 86412. The list is ordered by name, not ID,
// which puts New package between Alpha and Zeta.
TEST(NewFolder, TakesTheNextFreeNumberAndKeepsTheListSorted)
{
    auto kb = fixture::base();
    addPackage(*kb->TempPackageList, "86410", "Zeta", 0);
    addPackage(*kb->TempPackageList, "86411", "Alpha", 0);
    TTmObj* folder = WindowCommands::NewFolder(*kb, 10, nullptr, kNow);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->ID, "86412");
    EXPECT_EQ(kb->TempPackageList->Text(), "86411=Alpha\r\n86412=New package\r\n86410=Zeta\r\n");
}

// The ID2 values tried lie just outside the ranges 0–3 and 10–13 that the other tests accept.
// Making a template folder (0) inside a fact folder is refused too. FolderID2 gives -1 for kind 4,
// and no refusal adds a folder.
TEST(NewFolder, RefusesAnUnknownKindOrAnEnclosingFolderOfAnotherKind)
{
    auto kb = fixture::base();
    addPackage(*kb->FactPackageList, "7", "Cases", 1);
    const auto* factFolder = kb->FactPackageList->ObjectAs<TTmObj>(0);
    for (const int id2 : {4, 9, 14, -1, 20})
        EXPECT_EQ(WindowCommands::NewFolder(*kb, id2, nullptr, kNow), nullptr) << id2;
    EXPECT_EQ(WindowCommands::NewFolder(*kb, 0, factFolder, kNow), nullptr);
    EXPECT_EQ(WindowCommands::FolderID2(4, false), -1);
    EXPECT_TRUE(kb->TempPackageList->IsEmpty());
    EXPECT_EQ(kb->FactPackageList->Count(), 1);
}

// SetLookup returns the lookup it replaces. That lookup is put back before any ASSERT, so a
// failing assertion cannot return early and leave this lookup in place for later tests. ID2 12
// makes a rule template folder, hence the GRulePackageList line.
TEST(NewFolder, TakesItsNameThroughTheTranslation)
{
    const auto previous = Translation::SetLookup([](int file, const QString& key) {
        return file == 12 && key == QLatin1String("New package") ? QStringLiteral("Новый пакет") : QString();
    });
    auto kb = fixture::base();
    const TTmObj* folder = WindowCommands::NewFolder(*kb, 12, nullptr, kNow);
    Translation::SetLookup(previous);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Name, "Новый пакет");
    EXPECT_EQ(kb->GRulePackageList->Text(), "86410=Новый пакет\r\n");
}

// Renaming re-sorts the list by name, so Omega moves after Beta. A folder that is not one of the
// list's objects is refused with -1 even though it shares ID 2, and the list is unchanged.
TEST(RenameFolder, UpdatesTheNameAndItsLineAndSorts)
{
    auto kb = fixture::base();
    addPackage(*kb->FactPackageList, "1", "Alpha", 1);
    addPackage(*kb->FactPackageList, "2", "Beta", 1);
    auto* alpha = kb->FactPackageList->ObjectAs<TTmObj>(0);
    EXPECT_EQ(WindowCommands::RenameFolder(*kb, *alpha, "Omega"), 0);
    EXPECT_EQ(alpha->Name, "Omega");
    EXPECT_EQ(kb->FactPackageList->Text(), "2=Beta\r\n1=Omega\r\n");

    TTmObj stranger;
    stranger.ID = "2";
    EXPECT_EQ(WindowCommands::RenameFolder(*kb, stranger, "X"), -1);
    EXPECT_EQ(kb->FactPackageList->Text(), "2=Beta\r\n1=Omega\r\n");
}

// The four element kinds give 0 to 3 in list order; a scale and a task have no folders and give
// -1.
TEST(PackageKindOf, IsTheKindOfTheElementsFolders)
{
    auto t = fixture::templ("T001", "Pump");
    const std::pair<std::shared_ptr<TObject>, int> cases[] = {
        {t, 0},
        {fixture::fact("F001", "Pump"), 1},
        {fixture::grule("G001", {t}, {}), 2},
        {fixture::rule("R001", "High"), 3},
        {fixture::scale("S001", "Level", {}), -1},
        {New<TTask>(), -1},
    };
    for (const auto& [element, kind] : cases)
        EXPECT_EQ(WindowCommands::PackageKindOf(element.get()), kind);
}

// Rules R001 (in folder 10) and R002 (at the top); rule folders 10 and 11 (inside 10);
// a fact folder 12.
struct CopyBase {
    std::unique_ptr<TKnowledgeBase> kb = fixture::base();
    std::shared_ptr<TRule> filed = fixture::rule("R001", "High", {fixture::condition(fixture::fact("F001", "Pump"))});
    std::shared_ptr<TRule> loose = fixture::rule("R002", "Low");
    TTmObj* alarms = addPackage(*kb->RulePackageList, "10", "Alarms", 3).get();
    // Critical lies inside Alarms, so copying into it sets RootPackageName to 10.
    TTmObj* critical = addPackage(*kb->RulePackageList, "11", "Critical", 3, "10").get();
    // A fact folder in the same base, used to check that a target of another kind is not used as
    // the rule's folder.
    TTmObj* facts = addPackage(*kb->FactPackageList, "12", "Readings", 1).get();

    CopyBase()
    {
        filed->PackageName = "10";
        kb->Rules->Add(filed);
        kb->Rules->Add(loose);
    }
};

// The filed rule, in folder 10, is offered only Critical; the unfiled rule is offered both rule
// folders. A template is offered none, since the base has no template folders.
TEST(CopyTargets, AreTheFoldersOfTheKindExceptTheCurrentOne)
{
    CopyBase b;
    EXPECT_EQ(WindowCommands::CopyTargets(*b.kb, b.filed.get()), std::vector<TTmObj*>({b.critical}));
    EXPECT_EQ(WindowCommands::CopyTargets(*b.kb, b.loose.get()), std::vector<TTmObj*>({b.alarms, b.critical}));
    EXPECT_TRUE(WindowCommands::CopyTargets(*b.kb, fixture::templ("T001", "Pump").get()).empty());
}

// With false the rule is moved: same ID, same rule count, PackageName set to the target's ID and
// RootPackageName to the target's ID_Root.
TEST(CopyToFolder, RemoveMovesTheRuleWithoutACopy)
{
    CopyBase b;
    EXPECT_EQ(WindowCommands::CopyToFolder(*b.kb, {b.loose.get()}, b.critical, false), 1);
    ASSERT_EQ(b.kb->Rules->Count(), 2);
    EXPECT_EQ(b.loose->PackageName, "11");
    EXPECT_EQ(b.loose->RootPackageName, "10");
    EXPECT_EQ(b.loose->ID, "R002");
}

// With true a copy is appended with the next free number, R003 after R002. Its condition fact is a
// separate object, and the original keeps its folder.
TEST(CopyToFolder, CopyAddsOneRuleWithANewIdentifierInTheFolder)
{
    CopyBase b;
    EXPECT_EQ(WindowCommands::CopyToFolder(*b.kb, {b.filed.get()}, b.critical, true), 1);
    ASSERT_EQ(b.kb->Rules->Count(), 3);
    const TRule* copy = b.kb->Rules->Last();
    EXPECT_EQ(copy->ID, "R003");
    EXPECT_EQ(copy->Name, "High");
    EXPECT_EQ(copy->PackageName, "11");
    EXPECT_EQ(copy->RootPackageName, "10");
    ASSERT_EQ(copy->Conditions->Count(), 1);
    EXPECT_NE(copy->Conditions->Items(0)->Fact, b.filed->Conditions->Items(0)->Fact) << "a copy, not shared";
    EXPECT_EQ(b.filed->PackageName, "10") << "the original stays where it was";
}

// A folder missing from the rule list, a fact folder and a null target all file the rule at the
// top with empty folder names. Both names are reset before each target so that each pass shows the
// clearing.
TEST(CopyToFolder, AFolderTheBaseDoesNotListForTheKindFilesAtTheTop)
{
    CopyBase b;
    TTmObj unknown;
    unknown.ID = "99";
    unknown.ID_Root = "10";
    // Unknown folder, a folder of facts, and the group's top.
    for (const TTmObj* target : {static_cast<const TTmObj*>(&unknown), static_cast<const TTmObj*>(b.facts),
                                 static_cast<const TTmObj*>(nullptr)}) {
        b.filed->PackageName = "10";
        b.filed->RootPackageName = "x";
        EXPECT_EQ(WindowCommands::CopyToFolder(*b.kb, {b.filed.get()}, target, false), 1);
        EXPECT_EQ(b.filed->PackageName, "");
        EXPECT_EQ(b.filed->RootPackageName, "");
    }
}

// The rule of the other base and the scale are skipped. Only b.loose is copied, so the call
// returns 1, b gains one rule and the other base is left as it was.
TEST(CopyToFolder, SkipsElementsOfOtherBasesAndOtherKinds)
{
    CopyBase b;
    CopyBase other;
    auto scale = fixture::scale("S001", "Level", {});
    b.kb->FScales->Add(scale);
    EXPECT_EQ(WindowCommands::CopyToFolder(*b.kb, {other.loose.get(), scale.get(), b.loose.get()}, b.alarms, true), 1);
    EXPECT_EQ(b.kb->Rules->Count(), 3);
    EXPECT_EQ(other.kb->Rules->Count(), 2);
    EXPECT_EQ(other.loose->PackageName, "");
}

} // namespace
