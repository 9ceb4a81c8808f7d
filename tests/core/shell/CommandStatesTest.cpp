// Which main-window commands a selection enables, by the node, its base and the user mode.
#include "ModelBuilders.h"
#include "shell/WindowCommands.h"

#include <gtest/gtest.h>

namespace {

enum class TBaseSetup {
    None,
    ProductionEmpty,
    ProductionTemplatesOnly, // templates, no facts, rules or rule templates
    ProductionFull,          // templates, facts, rules and rule templates
    ProductionNoFacts,       // templates, rules and rule templates but no facts
    CaseEmpty,
    CaseTemplatesOnly,
    CaseWithFacts,
};

// Returns null for None, so the case runs with no base at all. Case setups set Kind to 1 and
// production setups to 0. The two Empty setups return before any template is added. Every other
// setup adds template T001 Pump with slot Pressure. Facts are added only for ProductionFull and
// CaseWithFacts, and the rule and rule template only for ProductionFull and ProductionNoFacts. For
// example, CaseTemplatesOnly ends with just Pump.
std::unique_ptr<TKnowledgeBase> makeBase(TBaseSetup setup)
{
    if (setup == TBaseSetup::None)
        return nullptr;
    auto kb = fixture::base();
    const bool caseBase = setup == TBaseSetup::CaseEmpty || setup == TBaseSetup::CaseTemplatesOnly ||
                          setup == TBaseSetup::CaseWithFacts;
    kb->Kind = caseBase ? 1 : 0;
    if (setup == TBaseSetup::ProductionEmpty || setup == TBaseSetup::CaseEmpty)
        return kb;
    // Pump is kept in a variable so that the rule template added below refers to the same template
    // object the base lists.
    auto pump = fixture::templ("T001", "Pump", {{"Pressure", ""}});
    kb->Templates->Add(pump);
    if (setup == TBaseSetup::ProductionFull || setup == TBaseSetup::CaseWithFacts)
        kb->Facts->Add(fixture::fact("F001", "Pump", {{"Pressure", "5"}}));
    if (setup == TBaseSetup::ProductionFull || setup == TBaseSetup::ProductionNoFacts) {
        kb->Rules->Add(fixture::rule("R001", "High", {fixture::condition(fixture::fact("F002", "Pump"))},
                                     {fixture::action(fixture::fact("F003", "Pump"))}));
        kb->GRules->Add(fixture::grule("G001", {pump}, {pump}));
    }
    return kb;
}

// The enabled commands as words, in declaration order, and the Delete hint.
QString enabled(const WindowCommands::TCommandStates& s)
{
    QStringList out;
    // The order of this table fixes the word order of every expected string in kStateCases, so
    // reordering it breaks every case. Two fields print under shorter words than their names:
    // LoomCommands as Loom and OrderedFactsBox as OrderedFacts.
    const std::pair<bool, const char*> flags[] = {
        {s.Edit, "Edit"},         {s.Delete, "Delete"},           {s.BottomEdit, "BottomEdit"},
        {s.BottomDelete, "BottomDelete"}, {s.Translit, "Translit"}, {s.NewFolder, "NewFolder"},
        {s.CreateES, "CreateES"}, {s.Aggregate, "Aggregate"},     {s.RunByRules, "RunByRules"},
        {s.RunByCases, "RunByCases"}, {s.NewGRule, "NewGRule"},   {s.NewRule, "NewRule"},
        {s.NewFact, "NewFact"},   {s.NewTemplate, "NewTemplate"}, {s.Check, "Check"},
        {s.LoomCommands, "Loom"}, {s.OrderedFactsBox, "OrderedFacts"},
    };
    for (const auto& [on, name] : flags)
        if (on)
            out.append(QString::fromLatin1(name));
    // The hint is printed only when it differs from "Delete". The base selections, for example,
    // expect "hint:Close".
    if (s.DeleteHint != QLatin1String("Delete"))
        out.append(QStringLiteral("hint:") + s.DeleteHint);
    // Yields an empty string when no flag is on and the hint is the default, which is what
    // RootWithNoBase expects.
    return out.join(QLatin1Char(' '));
}

// One row of the table: name becomes the test's name suffix, so it must be unique and usable in a
// gtest name. level goes to CommandStates unchanged; the rows use 0 for the root, 1 for a base, 2
// for a group, 3 for an element and 4 or 5 for its parts. expected is the string that enabled()
// must produce.
struct StateCase {
    const char* name;
    TElementKind kind;
    int level;
    TBaseSetup base;
    bool administrator;
    const char* expected;
};

class CommandStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStates, EnableWhatTheSelectionAllows)
{
    const StateCase& c = GetParam();
    // The base must stay alive for the whole call; for None, get() passes a null base.
    const auto kb = makeBase(c.base);
    // The result is compared as one joined string, so a failure shows every enabled command and
    // the hint together.
    EXPECT_EQ(enabled(WindowCommands::CommandStates(c.kind, c.level, kb.get(), c.administrator)),
              QString::fromUtf8(c.expected));
}

// Production bases always enable the check and new template (Administrator); the node adds
// its own commands; Operator mode takes away New folder, Delete and New template.
const StateCase kStateCases[] = {
    {"RootWithNoBase", TElementKind::None, 0, TBaseSetup::None, true, ""},
    {"RootWithABase", TElementKind::None, 0, TBaseSetup::ProductionEmpty, true, "NewTemplate Check Loom"},
    {"ProductionBaseWithTemplatesOnly", TElementKind::Base, 1, TBaseSetup::ProductionTemplatesOnly, true,
     "Edit Delete BottomEdit BottomDelete Translit Aggregate NewGRule NewFact NewTemplate Check OrderedFacts "
     "hint:Close"},
    {"ProductionGroupFull", TElementKind::None, 2, TBaseSetup::ProductionFull, true,
     "NewFolder RunByRules NewGRule NewRule NewFact NewTemplate Check Loom"},
    {"ProductionWithoutFactsCannotRun", TElementKind::None, 2, TBaseSetup::ProductionNoFacts, true,
     "NewFolder NewGRule NewRule NewFact NewTemplate Check Loom"},
    {"CaseBaseEmpty", TElementKind::Base, 1, TBaseSetup::CaseEmpty, true,
     "Edit Delete BottomEdit BottomDelete Translit Aggregate NewTemplate OrderedFacts hint:Close"},
    {"CaseGroupWithTemplatesOnly", TElementKind::None, 2, TBaseSetup::CaseTemplatesOnly, true,
     "NewFolder NewFact NewTemplate Loom"},
    {"CaseFactWithFacts", TElementKind::Fact, 3, TBaseSetup::CaseWithFacts, true,
     "Edit Delete BottomEdit BottomDelete RunByCases NewFact NewTemplate Loom OrderedFacts"},
    {"TemplateAdministrator", TElementKind::Template, 3, TBaseSetup::ProductionTemplatesOnly, true,
     "Edit Delete BottomDelete NewGRule NewFact NewTemplate Check Loom"},
    {"TemplateOperator", TElementKind::Template, 3, TBaseSetup::ProductionTemplatesOnly, false,
     "NewGRule NewFact Check Loom"},
    {"RuleTemplateAdministrator", TElementKind::GRule, 3, TBaseSetup::ProductionTemplatesOnly, true,
     "Edit Delete BottomDelete NewGRule NewFact NewTemplate Check Loom OrderedFacts"},
    {"RuleOperatorKeepsEdit", TElementKind::Rule, 3, TBaseSetup::ProductionFull, false,
     "Edit BottomEdit RunByRules NewGRule NewRule NewFact Check Loom OrderedFacts"},
    {"BaseOperatorCannotClose", TElementKind::Base, 1, TBaseSetup::CaseEmpty, false,
     "Edit BottomEdit Translit Aggregate OrderedFacts hint:Close"},
    {"Slot", TElementKind::Slot, 4, TBaseSetup::CaseEmpty, true, "NewTemplate Loom"},
    {"Condition", TElementKind::Condition, 5, TBaseSetup::CaseEmpty, true, "NewTemplate Loom OrderedFacts"},
    {"Scale", TElementKind::Scale, 3, TBaseSetup::CaseEmpty, true, "Delete NewTemplate Loom"},
    {"FuzzyVariable", TElementKind::Term, 4, TBaseSetup::CaseEmpty, true, "NewTemplate Loom"},
    {"TaskOfProductionBase", TElementKind::Task, 3, TBaseSetup::ProductionEmpty, true,
     "CreateES NewTemplate Check Loom"},
    {"TaskOfCaseBase", TElementKind::Task, 3, TBaseSetup::CaseEmpty, true, "NewTemplate Loom"},
    {"TopFolderTakesASubfolder", TElementKind::Folder, 3, TBaseSetup::CaseEmpty, true,
     "Edit Delete BottomEdit BottomDelete NewFolder NewTemplate Loom"},
    {"NestedFolderTakesNoSubfolder", TElementKind::Folder, 4, TBaseSetup::CaseEmpty, true,
     "Edit Delete BottomEdit BottomDelete NewTemplate Loom"},
    {"FolderOperator", TElementKind::Folder, 3, TBaseSetup::CaseEmpty, false, "Loom"},
    {"GroupOperator", TElementKind::None, 2, TBaseSetup::CaseTemplatesOnly, false, "NewFact Loom"},
};

// The generator names each instance after StateCase::name, so every row's name must be unique and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Selections, CommandStates, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases show that surrounding spaces and tabs are trimmed before an exact, case-sensitive
// comparison. An extra character, an inner space or empty input does not match.
TEST(AdministratorKeyword, MatchesTheTrimmedTextExactly)
{
    const std::pair<const char*, bool> cases[] = {
        {"zorb", true}, {"  zorb \t", true}, {"Zorb", false}, {"zorb1", false}, {"z orb", false}, {"", false},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(WindowCommands::IsAdministratorKeyword(QString::fromLatin1(typed), QStringLiteral("zorb")), expected)
            << typed;
    // With an empty keyword, empty input does not switch modes either.
    EXPECT_FALSE(WindowCommands::IsAdministratorKeyword(QString(), QString())) << "no keyword, no switch";
}

} // namespace
