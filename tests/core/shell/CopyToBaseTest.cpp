// Copying or moving an element into another open base, and transliterating names.
#include "ModelBuilders.h"
#include "shell/WindowCommands.h"

#include <gtest/gtest.h>

namespace {

// Source: template Pump (fuzzy slot on scale Level, filed in folder 5), template Valve,
// a fact of Pump, a rule over Pump and Valve, a rule template over Pump, a task.
struct Source {
    // Default member initialisers run before the constructor body, so the body can file and add
    // every element built here.
    std::unique_ptr<TKnowledgeBase> kb = fixture::base("Source");
    // Pump's slot Level is fuzzy and names scale Level, which is why copying anything that uses
    // Pump also brings the scale.
    std::shared_ptr<TTemplate> pump = fixture::templ("T007", "Pump", {{"Level", "Level", "Fuzzy"}, {"State", ""}});
    std::shared_ptr<TTemplate> valve = fixture::templ("T008", "Valve", {{"Opening", ""}});
    std::shared_ptr<TFact> fact = fixture::fact("F009", "Pump", {{"State", "on"}}, "Main pump");
    // The rule uses Pump in its condition and in its second action, and Valve in its first action.
    // ARuleBringsEachTemplateOnce expects each of the two templates only once.
    std::shared_ptr<TRule> rule =
        fixture::rule("R004", "Open", {fixture::condition(fixture::fact("F010", "Pump"))},
                      {fixture::action(fixture::fact("F011", "Valve")), fixture::action(fixture::fact("F012", "Pump"))});
    std::shared_ptr<TGRule> grule = fixture::grule("G003", {pump}, {valve});
    std::shared_ptr<TFScale> level = fixture::scale("S002", "Level", {"low", "high"});
    std::shared_ptr<TTask> task = New<TTask>();

    Source()
    {
        // Folders 5 and 6 exist in no target base, so copies come out with an empty PackageName.
        pump->PackageName = "5";
        fact->PackageName = "6";
        kb->Templates->Add(pump);
        kb->Templates->Add(valve);
        kb->Facts->Add(fact);
        kb->Rules->Add(rule);
        kb->GRules->Add(grule);
        kb->FScales->Add(level);
        // The task's fact is of Valve, so copying the task brings Valve alone. K2 is given a
        // non-null object so the copy test can see that it comes back null.
        task->ID = "P002";
        task->F1 = fixture::fact("F013", "Valve");
        task->K1 = kb.get();
        task->K2 = std::make_shared<TObject>();
        kb->Tasks->Add(task);
    }
};

// Gives the ShortNames in list order, so the tests check both which templates arrived and in what
// order.
QStringList shortNames(const TList<TTemplate>& templates)
{
    QStringList out;
    for (const auto& t : templates)
        out.append(t->ShortName);
    return out;
}

// Copying into an empty target renumbers everything there: fact F009 becomes F001 and template
// T007 becomes T001. Slot Level brings scale Level with both of its terms, low and high.
TEST(CopyToBase, AFactBringsItsTemplateAndTheTemplatesScale)
{
    Source src;
    auto to = fixture::base("Target");
    const auto copy = std::dynamic_pointer_cast<TFact>(WindowCommands::CopyToBase(*src.kb, *to, src.fact.get(), false));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(to->Facts->Count(), 1);
    EXPECT_EQ(to->Facts->Items(0), copy.get());
    EXPECT_EQ(copy->Name, "Main pump");
    EXPECT_EQ(copy->ID, "F001") << "an identifier of the target";
    EXPECT_EQ(copy->PackageName, "") << "the target has no such folder";
    EXPECT_EQ(shortNames(*to->Templates), QStringList({"Pump"}));
    EXPECT_EQ(to->Templates->Items(0)->ID, "T001");
    EXPECT_EQ(to->Templates->Items(0)->PackageName, "");
    ASSERT_EQ(to->FScales->Count(), 1);
    EXPECT_EQ(to->FScales->Items(0)->Name, "Level");
    EXPECT_EQ(to->FScales->Items(0)->TermCount(), 2);
    EXPECT_EQ(src.kb->Facts->Count(), 1) << "a copy leaves the source alone";
}

// The target already has a template with ShortName Pump but a different Name. The match goes by
// ShortName, so the fact reuses the target's Pump and no second Pump is added.
TEST(CopyToBase, ATemplateTheTargetHasIsNotBroughtAgain)
{
    Source src;
    auto to = fixture::base("Target");
    to->Templates->Add(fixture::templ("T001", "Pump", {}, "Pump of the target"));
    ASSERT_NE(WindowCommands::CopyToBase(*src.kb, *to, src.fact.get(), false), nullptr);
    EXPECT_EQ(shortNames(*to->Templates), QStringList({"Pump"}));
    EXPECT_TRUE(to->FScales->IsEmpty()) << "no template copied, no scale brought";
}

// Pump appears twice in the rule, yet the target ends up with Pump then Valve, once each, in order
// of first use.
TEST(CopyToBase, ARuleBringsEachTemplateOnce)
{
    Source src;
    auto to = fixture::base("Target");
    const auto copy = std::dynamic_pointer_cast<TRule>(WindowCommands::CopyToBase(*src.kb, *to, src.rule.get(), false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID, "R001");
    EXPECT_EQ(copy->Actions->Count(), 2);
    EXPECT_EQ(shortNames(*to->Templates), QStringList({"Pump", "Valve"}));
}

// The target's Valve T050 is reused for the action side. Pump is appended after it, at index 1,
// and the copied condition takes that new template's identifier.
TEST(CopyToBase, ARuleTemplatesComponentsNameTheTargetsTemplates)
{
    Source src;
    auto to = fixture::base("Target");
    to->Templates->Add(fixture::templ("T050", "Valve"));
    const auto copy = std::dynamic_pointer_cast<TGRule>(WindowCommands::CopyToBase(*src.kb, *to, src.grule.get(), false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shortNames(*to->Templates), QStringList({"Valve", "Pump"}));
    EXPECT_EQ(copy->Conditions->Items(0)->ID, to->Templates->Items(1)->ID);
    EXPECT_EQ(copy->Actions->Items(0)->ID, "T050");
}

// The copy's K1 must be the target base and its K2 null. Only Valve, the template of the task's
// fact, comes along.
TEST(CopyToBase, ATaskBelongsToTheTargetWithoutThePreparedRun)
{
    Source src;
    auto to = fixture::base("Target");
    const auto copy = std::dynamic_pointer_cast<TTask>(WindowCommands::CopyToBase(*src.kb, *to, src.task.get(), false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->K1, to.get());
    EXPECT_EQ(copy->K2, nullptr);
    EXPECT_EQ(shortNames(*to->Templates), QStringList({"Valve"})) << "the query case's template";
}

// Moving empties the source's rule list, while the templates the rule brings are still copied, so
// the source keeps both templates.
TEST(CopyToBase, MoveTakesTheElementOutOfTheSource)
{
    Source src;
    auto to = fixture::base("Target");
    ASSERT_NE(WindowCommands::CopyToBase(*src.kb, *to, src.rule.get(), true), nullptr);
    EXPECT_TRUE(src.kb->Rules->IsEmpty());
    EXPECT_EQ(to->Rules->Count(), 1);
    EXPECT_EQ(src.kb->Templates->Count(), 2) << "templates brought along are copied, not moved";
}

// Pump is used by the source's fact, rule and rule template, so moving it returns null. The
// expectations below check that the target gains neither a template nor a scale, which means
// nothing is added before the refusal.
TEST(CopyToBase, MovingATemplateTheSourceStillUsesIsRefused)
{
    Source src;
    auto to = fixture::base("Target");
    EXPECT_EQ(WindowCommands::CopyToBase(*src.kb, *to, src.pump.get(), true), nullptr);
    EXPECT_EQ(src.kb->Templates->Count(), 2);
    EXPECT_TRUE(to->Templates->IsEmpty());
    EXPECT_TRUE(to->FScales->IsEmpty()) << "the target is left as it was";

    EXPECT_EQ(WindowCommands::CopyToBase(*src.kb, *to, src.level.get(), true), nullptr) << "scale used by Pump";
    EXPECT_NE(WindowCommands::CopyToBase(*src.kb, *to, src.pump.get(), false), nullptr) << "copying is fine";
}

// Three refusals: the source and target are the same base, the fact belongs to a different Source
// instance, and the slot is not a whole element. None of them changes either base.
TEST(CopyToBase, RefusesTheSameBaseAndForeignElements)
{
    Source src;
    Source other;
    auto to = fixture::base("Target");
    EXPECT_EQ(WindowCommands::CopyToBase(*src.kb, *src.kb, src.fact.get(), false), nullptr);
    EXPECT_EQ(WindowCommands::CopyToBase(*src.kb, *to, other.fact.get(), false), nullptr);
    EXPECT_EQ(WindowCommands::CopyToBase(*src.kb, *to, src.pump->Slot(0), false), nullptr);
    EXPECT_EQ(src.kb->Facts->Count(), 1);
    EXPECT_TRUE(to->Facts->IsEmpty());
    EXPECT_TRUE(to->Templates->IsEmpty());
}

// Names before and after: template Щука и ёж (slot Цвет), fact and rule of it, a second
// template Щи left alone unless the whole base is transliterated.
struct TranslitBase {
    // ShortNames are Latin throughout, while Names are the Cyrillic text that gets transliterated.
    // The rest of the code checks that ShortNames never change.
    std::unique_ptr<TKnowledgeBase> kb = fixture::base();
    std::shared_ptr<TTemplate> pike = fixture::templ("T001", "Shchuka", {{"Tsvet", ""}}, "Щука и ёж");
    std::shared_ptr<TTemplate> soup = fixture::templ("T002", "Shchi", {}, "Щи");
    std::shared_ptr<TFact> fact = fixture::fact("F001", "Shchuka", {}, "Щука и ёж");
    // The condition's fact is named Щи, like the second template, so the results show whether a
    // rule selection reaches into its conditions.
    std::shared_ptr<TRule> rule = fixture::rule("R001", "R", {fixture::condition(fixture::fact("F002", "Shchuka", {}, "Щи"))});

    TranslitBase()
    {
        // The slot's Name is set apart from its ShortName, so the results show whether
        // transliterating a template also changes its slots.
        pike->Slot(0)->Name = "Щука";
        rule->Name = "Щи";
        kb->Templates->Add(pike);
        kb->Templates->Add(soup);
        kb->Facts->Add(fact);
        kb->Rules->Add(rule);
    }
    // The order is fixed: template Pike, its slot, template Soup, the fact, the rule, and the
    // rule's condition fact.
    QString names() const
    {
        return QStringList({pike->Name, pike->Slot(0)->Name, soup->Name, fact->Name, rule->Name,
                            rule->Conditions->Items(0)->Fact->Name})
            .join(QLatin1Char('|'));
    }
};

// pick chooses the selection from a fresh TranslitBase, table is the table code passed as is,
// result is the expected return (0 done, -1 refused), and names is the expected names() string.
struct TranslitCase {
    const char* name;
    std::function<TObject*(TranslitBase&)> pick;
    const char* table;
    int result;
    const char* names;
};

class Transliterate : public ::testing::TestWithParam<TranslitCase> {};

TEST_P(Transliterate, ChangesTheNamesOfTheSelectionOnly)
{
    const TranslitCase& c = GetParam();
    TranslitBase b;
    // Each case builds its own TranslitBase, so no case sees the renames of another.
    EXPECT_EQ(WindowCommands::Transliterate(c.pick(b), *b.kb, QString::fromLatin1(c.table)), c.result);
    EXPECT_EQ(b.names(), QString::fromUtf8(c.names));
    EXPECT_EQ(b.pike->ShortName, "Shchuka") << "service names stay";
}

// The cases show spaces turning into hyphens, for example "Щука и ёж" becoming "Shchuka-i-ezh". A
// template selection also changes its slot, a rule selection also changes its condition fact, and
// a fact selection touches only the fact. A refusal leaves every name as it was.
const TranslitCase kTranslitCases[] = {
    {"Base", [](TranslitBase& b) -> TObject* { return b.kb.get(); }, "FL", 0, "Shchuka-i-ezh|Shchuka|Shchi|Shchuka-i-ezh|Shchi|Shchi"},
    {"Template", [](TranslitBase& b) -> TObject* { return b.pike.get(); }, "FL", 0, "Shchuka-i-ezh|Shchuka|Щи|Щука и ёж|Щи|Щи"},
    {"Fact", [](TranslitBase& b) -> TObject* { return b.fact.get(); }, "FL", 0, "Щука и ёж|Щука|Щи|Shchuka-i-ezh|Щи|Щи"},
    {"Rule", [](TranslitBase& b) -> TObject* { return b.rule.get(); }, "FL", 0, "Щука и ёж|Щука|Щи|Щука и ёж|Shchi|Shchi"},
    {"UnknownTable", [](TranslitBase& b) -> TObject* { return b.pike.get(); }, "XL", -1, "Щука и ёж|Щука|Щи|Щука и ёж|Щи|Щи"},
    {"SlotIsNotASelection", [](TranslitBase& b) -> TObject* { return b.pike->Slot(0); }, "FL", -1, "Щука и ёж|Щука|Щи|Щука и ёж|Щи|Щи"},
};

INSTANTIATE_TEST_SUITE_P(Selections, Transliterate, ::testing::ValuesIn(kTranslitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The BL table turns hyphens back into spaces: "Shchi-i-kasha" becomes "Щи и каша". A template of
// another base is refused with -1 and keeps its name.
TEST(Transliterate, BackToRussianAndOnlyForTheBasesOwnElements)
{
    TranslitBase b;
    b.soup->Name = "Shchi-i-kasha";
    EXPECT_EQ(WindowCommands::Transliterate(b.soup.get(), *b.kb, "BL"), 0);
    EXPECT_EQ(b.soup->Name, "Щи и каша");

    TranslitBase other;
    EXPECT_EQ(WindowCommands::Transliterate(other.pike.get(), *b.kb, "FL"), -1);
    EXPECT_EQ(other.pike->Name, "Щука и ёж");
}

} // namespace
