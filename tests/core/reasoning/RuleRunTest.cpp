/*
 * Tests the rule-run helpers of RuleRun on small hand-built knowledge bases and, in the SampleRun
 * fixture, on sample bases read from the resources folder. Several helpers are checked without the
 * engine: matching fired names to rules, replacing facts with initial-fact blocks, preparing and
 * storing tasks, and building report and refusal texts. The engine tests choose a program library
 * with LibraryFor, run through RuleRun::Run or RunTaskOnce, and map the fired names back to rules
 * with FiredRules. SampleRun sends messages into a list during each test and restores the previous
 * handler in TearDown, so the capture does not leak into other tests.
 */
#include "reasoning/RuleRun.h"

#include "ModelBuilders.h"
#include "RunFolder.h"
#include "plugins/PluginHost.h"
#include "reasoning/RRPManager.h"
#include "storage/ProjectFile.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace {

// Two rules the fired names are matched against by service name.
std::unique_ptr<TKnowledgeBase> twoRules()
{
    // Rule IDs are R001 and R002 while the service names are r1 and r2, so the case_counts row can
    // show that lookup goes by ShortName and is case-sensitive.
    auto kb = fixture::base();
    kb->Rules->Add(fixture::rule("R001", "r1"));
    kb->Rules->Add(fixture::rule("R002", "r2"));
    return kb;
}

// One FiredRules scenario. The name becomes the generated test name, fired is the engine's list in
// firing order, and trim says whether surrounding spaces are dropped before lookup.
struct FiredCase {
    const char* name;
    QStringList fired;
    bool trim;
    QStringList expected; // service names of the rules found
};

class FiredRulesInBase : public ::testing::TestWithParam<FiredCase> {};

TEST_P(FiredRulesInBase, AreFoundByServiceNameInFiringOrder)
{
    const auto kb = twoRules();
    QStringList got;
    // FiredRules returns one rule per matching fired name, so comparing ShortNames checks order
    // and repeats together.
    for (const auto& r : RuleRun::FiredRules(*kb, GetParam().fired, GetParam().trim))
        got << r->ShortName;
    EXPECT_EQ(got, GetParam().expected);
}

// Each row traces one rule. {"", "r3", "r1"} yields only r1, because the empty name and the
// unknown r3 match nothing. " r1 " matches only when trim is true.
INSTANTIATE_TEST_SUITE_P(Cases, FiredRulesInBase, ::testing::Values(
    FiredCase{"repeats_kept", {"r2", "r1", "r2"}, true, {"r2", "r1", "r2"}},
    FiredCase{"unknown_and_empty_skipped", {"", "r3", "r1"}, true, {"r1"}},
    FiredCase{"trimmed_when_asked", {" r1 "}, true, {"r1"}},
    FiredCase{"untrimmed_name_misses", {" r1 "}, false, {}},
    FiredCase{"case_counts", {"R1"}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RuleRunFacts, InitialFactsReplaceTheBasesFacts)
{
    auto kb = fixture::base();
    // The old facts F001 and F007 must both disappear. Each new fact takes its slot names and data
    // types from the template, which is how the Number type below is reached.
    kb->Templates->Add(fixture::templ("T001", "Brakes", {{"Pedal", "firm;soft", "Symbol"}, {"Pads", "8", "Number"}}));
    kb->Facts->Add(fixture::fact("F001", "Brakes", {{"Pedal", "firm"}, {"Pads", "8"}}));
    kb->Facts->Add(fixture::fact("F007", "Old", {{"x", "1"}}));
    const TTemplate* brakes = (*kb->Templates)[0];

    // The nullptr block has no template and is skipped, so the count is 2. Input values are
    // trimmed ("  soft " becomes "soft"), and each constraint goes to the slot at the same
    // position.
    const std::vector<RuleRun::TInitialFact> blocks = {
        {brakes, {"  soft ", "2.5"}, {"=", "<"}},
        {nullptr, {"ignored"}, {"="}},
        {brakes, {"firm"}, {">="}}, // fewer inputs than slots: the rest stays empty
    };
    EXPECT_EQ(RuleRun::ReplaceFacts(*kb, blocks), 2);
    ASSERT_EQ(kb->Facts->Count(), 2);
    const TFact& first = *(*kb->Facts)[0];
    const TFact& second = *(*kb->Facts)[1];
    // New facts take the template's name as both Name and ShortName, and get Mode "1".
    EXPECT_EQ(first.Name, "Brakes");
    EXPECT_EQ(first.ShortName, "Brakes");
    EXPECT_EQ(first.Mode, "1");
    ASSERT_EQ(first.SlotCount(), 2);
    EXPECT_EQ(first.Slot(0)->Value, "soft");
    EXPECT_EQ(first.Slot(0)->Constraint, "=");
    EXPECT_EQ(first.Slot(1)->Value, "2.5");
    EXPECT_EQ(first.Slot(1)->Constraint, "<");
    EXPECT_EQ(first.Slot(1)->DataType, "Number");
    EXPECT_EQ(second.Slot(0)->Constraint, ">=");
    EXPECT_EQ(second.Slot(1)->Value, "");
    EXPECT_EQ(second.Slot(1)->Constraint, "");
    // Both facts come from the same template, yet each gets its own generated ID with the F
    // prefix.
    EXPECT_TRUE(first.ID.startsWith('F'));
    EXPECT_NE(first.ID, second.ID);
}

TEST(RuleRunTasks, PreparedTaskCarriesTheBasesDescriptionAndTheDate)
{
    auto kb = fixture::base();
    kb->Description = "Diagnosis of cars";
    auto existing = New<TTask>();
    existing->ID = "P001";
    kb->Tasks->Add(existing);
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    // PrepareTask picks the next free P-number after the existing P001 and uses it as the name
    // too. It stamps both dates with DateText of the given time and copies the base's description.
    const auto task = RuleRun::PrepareTask(*kb, when);
    EXPECT_EQ(task->ID, "P002");
    EXPECT_EQ(task->Name, "P002");
    EXPECT_EQ(task->Creation_date, RuleRun::DateText(when));
    EXPECT_EQ(task->Modification_date, task->Creation_date);
    EXPECT_EQ(task->task_Ver, "1");
    EXPECT_EQ(task->Description, "Diagnosis of cars");
    EXPECT_EQ(task->Authors, RuleRun::DefaultAuthor());
    EXPECT_EQ(kb->Tasks->Count(), 1) << "preparing stores nothing";
}

TEST(RuleRunTasks, StoringKeepsTheRunAndGivesATakenIDANewOne)
{
    auto first = fixture::base("first");
    auto second = fixture::base("second");
    for (const char* id : {"P001", "P002"}) {
        auto t = New<TTask>();
        t->ID = id;
        second->Tasks->Add(t);
    }
    // first has no tasks, so the prepared ID is P001, which is already taken in second.
    const auto task = RuleRun::PrepareTask(*first, QDateTime::currentDateTime());
    ASSERT_EQ(task->ID, "P001");
    const auto run = std::make_shared<TRRPKnowledgeBase>();

    // Without a run, StoreTask returns -1 and leaves the task list as it was.
    EXPECT_EQ(RuleRun::StoreTask(*second, task, nullptr), -1);
    EXPECT_EQ(second->Tasks->Count(), 2) << "no run, nothing stored";

    // With a run, the same shared task object is appended and renumbered past P001 and P002 to
    // P003. It is linked to the run in K2 and to its base in K1.
    ASSERT_EQ(RuleRun::StoreTask(*second, task, run), 0);
    ASSERT_EQ(second->Tasks->Count(), 3);
    EXPECT_EQ(second->Tasks->Shared(2), task);
    EXPECT_EQ(task->ID, "P003");
    EXPECT_EQ(task->Name, "P003") << "a name that was the ID follows it";
    EXPECT_EQ(task->K2, run);
    EXPECT_EQ(task->K1, second.get());

    // A name set by the user no longer equals the ID, so renumbering to P004 leaves the name
    // alone.
    auto named = RuleRun::PrepareTask(*first, QDateTime::currentDateTime());
    named->Name = "Cold start";
    ASSERT_EQ(RuleRun::StoreTask(*second, named, run), 0);
    EXPECT_EQ(named->ID, "P004");
    EXPECT_EQ(named->Name, "Cold start");
}

TEST(RuleRunTasks, RunReportListsFactsAndFirings)
{
    EXPECT_EQ(RuleRun::RunReport(3, 5),
              "0=Knowledge base RUN report:\r\n255=   Facts changed: 3\r\n255=   Rules fired: 5");
}

TEST(RuleRunTasks, TestingIsRefusedForABaseWithProblems)
{
    auto kb = fixture::base();
    // A single template named p gives an empty refusal. Two more with the same name give a
    // non-empty refusal, and the two errors stay in CErrors.
    kb->Templates->Add(fixture::templ("T001", "p"));
    EXPECT_EQ(RuleRun::TestingRefusal(*kb), "");
    kb->Templates->Add(fixture::templ("T002", "p"));
    kb->Templates->Add(fixture::templ("T003", "p"));
    EXPECT_EQ(RuleRun::TestingRefusal(*kb), "0=2The violations of the knowledge base consistency are detected");
    EXPECT_EQ(kb->CErrors->Count(), 2) << "the problems stay listed for the window";
}

// --- runs on the engine

struct LibraryCase {
    // withList says whether any language list is passed. lines and index fill the list and its
    // current selection. expectLibrary says whether a library path should come back.
    const char* name;
    bool withList;
    QStringList lines;
    int index;
    bool expectLibrary;
};

class RunLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(RunLibrary, ProgramTextOnlyWhileALanguageIsChosen)
{
    // The RunFolder is kept alive for the test. Even when the list line names /x/cs.so, the
    // returned path is expected to end in Dll/cs.so.
    RunFolder folder;
    TLanguageLibraries languages;
    for (const QString& l : GetParam().lines)
        languages.List.Add(l);
    languages.CurrentIndex = GetParam().index;
    const QString library = RuleRun::LibraryFor(GetParam().withList ? &languages : nullptr);
    EXPECT_EQ(library.isEmpty(), !GetParam().expectLibrary) << library.toStdString();
    if (GetParam().expectLibrary)
        EXPECT_TRUE(library.endsWith("Dll/cs.so")) << library.toStdString();
}

// Without a list, the present library is returned. With a list, index -1 (no language) and an
// empty list at index 0 both give an empty path.
INSTANTIATE_TEST_SUITE_P(Cases, RunLibrary, ::testing::Values(
    LibraryCase{"no_list_library_present", false, {}, -1, true},
    LibraryCase{"language_chosen", true, {"/x/cs.so=CLIPS"}, 0, true},
    LibraryCase{"language_given_up", true, {"/x/cs.so=CLIPS"}, -1, false},
    LibraryCase{"no_language_library", true, {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

class SampleRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every message text is collected so tests can assert that none arrived or print them on
        // failure. The old handler is kept for TearDown.
        previous_ = Messages::SetHandler([this](TMessageKind, const QString& t) { messages << t; });
        kb.Init();
        // ReadQuiet returns 0 on success. The English car diagnosis sample is the base every test
        // of this fixture starts from.
        ASSERT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/car_diagnosis_en.ekb"), kb), 0);
    }
    void TearDown() override { Messages::SetHandler(previous_); }

    RunFolder folder;
    TKnowledgeBase kb;
    QStringList messages;

private:
    Messages::Handler previous_;
};

TEST_F(SampleRun, ATaskIsRunOnceAndKeepsItsRun)
{
    TTask& task = *(*kb.Tasks)[0];
    // The sample's first task starts with no run kept in K2.
    ASSERT_FALSE(task.K2);
    // The run result is kept in K2 and becomes the current manager's KB. The rrp.tmp and
    // rrp_oudata files are left in the Data folder.
    const auto fired = RuleRun::RunTaskOnce(task);
    ASSERT_TRUE(task.K2);
    const auto manager = TRRPManager::Current();
    ASSERT_TRUE(manager);
    EXPECT_EQ(task.K2, manager->KB) << "the run the task keeps is the current one";
    ASSERT_FALSE(fired.empty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(folder.Path("Data/rrp.tmp")));
    EXPECT_TRUE(QFile::exists(folder.Path("Data/rrp_oudata")));
    // Every fired rule must resolve to a rule of the base by service name.
    for (const auto& r : fired)
        EXPECT_GE(kb.IndexOfRuleByName(r->ShortName), 0);

    // A second call reuses the run in K2: no new manager becomes current, and the same fired rules
    // come back.
    const auto again = RuleRun::RunTaskOnce(task);
    EXPECT_EQ(TRRPManager::Current(), manager) << "a kept run is not repeated";
    EXPECT_EQ(again, fired);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The sample describes one car: what fires is what that car has, each once, and nothing
// joined from observations that do not belong together.
TEST_F(SampleRun, TheSamplesRunFindsWhatItsCarHas)
{
    // Each sample file is read into its own base and run with the default library. The sorted
    // names must equal the expected list exactly, so a rule firing twice or an extra rule fails.
    for (const auto& [file, expected] :
         {std::pair{"car_diagnosis_en.ekb", QStringList{"Flooded engine", "Worn pads"}},
          std::pair{"car_diagnosis_ru.ekb", QStringList{QString::fromUtf8("Залитые свечи"), QString::fromUtf8("Изношенные колодки")}}}) {
        TKnowledgeBase sample;
        sample.Init();
        ASSERT_EQ(ProjectFile::ReadQuiet(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/") + file, sample), 0);
        const auto manager = RuleRun::Run(sample, RuleRun::LibraryFor(nullptr));
        ASSERT_TRUE(manager && manager->KB);
        QStringList fired;
        // Engine names are matched with trimming on. Rule Names, not service names, are then
        // compared with the expected list.
        for (const auto& r : RuleRun::FiredRules(sample, manager->KB->FiredRules, true))
            fired << r->Name;
        fired.sort();
        EXPECT_EQ(fired, expected) << file << " " << messages.join('\n').toStdString();
    }
}

TEST_F(SampleRun, WithoutProgramTextNothingFires)
{
    // result starts at 99, so the check below proves that Run wrote 0.
    int result = 99;
    // An empty library path still yields a manager with a run base, and it becomes current, but no
    // rule fires.
    const auto manager = RuleRun::Run(kb, QString(), &result);
    ASSERT_TRUE(manager->KB);
    EXPECT_TRUE(manager->KB->FiredRules.isEmpty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TRRPManager::Current(), manager);
}

TEST_F(SampleRun, ATaskWithoutBaseIsNotRun)
{
    // A fresh task has no base, so RunTaskOnce returns nothing and keeps no run.
    auto task = New<TTask>();
    EXPECT_TRUE(RuleRun::RunTaskOnce(*task).empty());
    EXPECT_FALSE(task->K2);
}

} // namespace
