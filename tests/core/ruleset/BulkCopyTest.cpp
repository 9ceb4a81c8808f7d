// Copying many elements from one base into another: by masks, by the ticks of a check
// tree, or everything; copying the very same elements again adds nothing twice, and says so.
#include "ModelBuilders.h"
#include "ruleset/BulkCopy.h"

#include <functional>

#include <QSet>
#include <gtest/gtest.h>

namespace {

using fixture::action;
using fixture::condition;
using fixture::fact;
using fixture::templ;

std::shared_ptr<TTmObj> package(const QString& id, const QString& name, int id2, const QString& root = QString())
{
    auto p = std::make_shared<TTmObj>();
    p->ID = id;
    p->Name = name;
    p->ID2 = id2;
    p->ID_Root = root;
    return p;
}

// A small, clean base: every fact, rule and rule template fits its templates.
struct Source {
    std::unique_ptr<TKnowledgeBase> kb = fixture::base("Source");
    std::shared_ptr<TTemplate> patient = templ("T001", "patient", {{"age", ""}, {"sex", "m;f"}}, "t-patient");
    std::shared_ptr<TTemplate> diagnosis = templ("T002", "diagnosis", {{"name", ""}}, "t-diagnosis");
    std::shared_ptr<TFact> f1 = fact("F001", "patient", {{"age", "40"}, {"sex", "m"}}, "f1");
    std::shared_ptr<TFact> f2 = fact("F002", "patient", {{"age", "50"}, {"sex", "f"}}, "f2");
    std::shared_ptr<TFact> f3 = fact("F003", "diagnosis", {{"name", "flu"}}, "f3");
    std::shared_ptr<TFact> f4 = fact("F004", "diagnosis", {{"name", "cold"}}, "f4");
    std::shared_ptr<TRule> r1 = fixture::rule("R001", "r1", {condition(fact("F005", "patient", {{"age", "40", "", ">"}, {"sex", ""}}))},
                                              {action(fact("F005", "diagnosis", {{"name", "flu"}}))});
    std::shared_ptr<TRule> r2 = fixture::rule("R002", "r2", {condition(fact("F005", "patient", {{"age", ""}, {"sex", "f"}}))},
                                              {action(fact("F005", "diagnosis", {{"name", "cold"}}))});
    std::shared_ptr<TGRule> g1 = fixture::grule("G001", {templ("", "patient", {{"age", ""}, {"sex", ""}})}, {templ("", "diagnosis", {{"name", ""}})});
    std::shared_ptr<TGRule> g2 = fixture::grule("G002", {templ("", "diagnosis", {{"name", ""}})}, {templ("", "patient", {{"age", ""}, {"sex", ""}})});
    std::shared_ptr<TTask> task = New<TTask>();
    std::shared_ptr<TFScale> scale = fixture::scale("S001", "s1", {"low", "high"});
    std::shared_ptr<TTmObj> cases = package("11", "Cases", 1);
    std::shared_ptr<TTmObj> oldCases = package("12", "Old cases", 11, "11");
    std::shared_ptr<TTmObj> shapes = package("13", "Shapes", 2);

    Source()
    {
        kb->Templates->Add(patient);
        kb->Templates->Add(diagnosis);
        for (const auto& f : {f1, f2, f3, f4})
            kb->Facts->Add(f);
        kb->Rules->Add(r1);
        kb->Rules->Add(r2);
        kb->GRules->Add(g1);
        kb->GRules->Add(g2);
        task->ID = "P001";
        task->Name = "p1";
        task->F1 = f1;
        task->K1 = kb.get();
        task->CBRPResults->Add("F001=1");
        kb->Tasks->Add(task);
        kb->FScales->Add(scale);
        f1->PackageName = "11";
        f3->PackageName = "12";
        kb->FactPackageList->AddObject("11=Cases", cases);
        kb->FactPackageList->AddObject("12=Old cases", oldCases);
        kb->GRulePackageList->AddObject("13=Shapes", shapes);
    }
};

// What a base holds, list by list: names of elements, lines of packages.
QString contents(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& t : *kb.Templates)
        out << "T:" + t->Name;
    for (const auto& f : *kb.Facts)
        out << "F:" + f->Name;
    for (const auto& r : *kb.Rules)
        out << "R:" + r->Name;
    for (const auto& g : *kb.GRules)
        out << "G:" + g->Name;
    for (const auto& t : *kb.Tasks)
        out << "P:" + t->Name;
    for (const auto& s : *kb.FScales)
        out << "S:" + s->Name;
    for (const TLineList* list : {kb.TempPackageList.get(), kb.FactPackageList.get(), kb.GRulePackageList.get(),
                                  kb.RulePackageList.get()})
        for (int i = 0; i < list->Count(); ++i)
            out << "K:" + list->Strings(i);
    return out.join(' ');
}

// Identifiers that occur more than once in one list.
QStringList repeatedIds(const TKnowledgeBase& kb)
{
    QStringList out;
    auto scan = [&](const auto& list) {
        QSet<QString> seen;
        for (const auto& e : list)
            if (seen.contains(e->ID))
                out << e->ID;
            else
                seen.insert(e->ID);
    };
    scan(*kb.Templates);
    scan(*kb.Facts);
    scan(*kb.Rules);
    scan(*kb.GRules);
    scan(*kb.Tasks);
    scan(*kb.FScales);
    return out;
}

// --- masks

struct MaskCase {
    const char* name;
    const char *VL, *RL, *FL, *TL, *FuL;
    int rc;
    const char* contents;
    const char* baseName;
};

class CopyByMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(CopyByMasks, CopiesTheSelectedElements)
{
    Source src;
    auto target = fixture::base("Target");
    const MaskCase& c = GetParam();
    EXPECT_EQ(target->CopyRFT(src.kb.get(), c.RL, c.FL, c.TL, c.VL, c.FuL), c.rc);
    EXPECT_EQ(contents(*target), c.contents);
    EXPECT_EQ(target->Name, c.baseName);
    EXPECT_EQ(src.kb->Templates->Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Masks, CopyByMasks, ::testing::Values(
    MaskCase{"everything", "11", "11", "1111", "11", "1", 0,
             "T:t-patient T:t-diagnosis F:f1 F:f2 F:f3 F:f4 R:r1 R:r2 G:G001 G:G002 P:p1", "Target"},
    MaskCase{"onlyOnesSelect", "01", "10", "0x01", "a1", "0", 0, "T:t-diagnosis F:f4 R:r1 G:G002", "Target"},
    MaskCase{"longerMasks", "111", "000", "00000", "000", "00", 0, "G:G001 G:G002", "Target"},
    MaskCase{"shortMask", "11", "11", "111", "11", "1", -1, "F:f1 F:f2 F:f3 R:r1 R:r2 G:G001 G:G002", "Target [Error]"},
    MaskCase{"emptyMaskOfAFullList", "", "11", "1111", "11", "1", -1, "", "Target [Error]"},
    MaskCase{"allEmpty", "", "", "", "", "", -2, "", "Target"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyByMasks, CopiesTakeTheTargetsIdentifiersAndTasksShareTheirQuery)
{
    Source src;
    auto target = fixture::base("Target");
    target->Templates->Add(templ("T005", "other"));
    target->Facts->Add(fact("F009", "other", {}, "mine"));
    target->Tasks->Add(New<TTask>());
    (*target->Tasks)[0]->ID = "P003";
    ASSERT_EQ(target->CopyRFT(src.kb.get(), "11", "1111", "11", "11", "1"), 0);
    EXPECT_EQ((*target->Templates)[1]->ID, "T006");
    EXPECT_EQ((*target->Templates)[2]->ID, "T007");
    EXPECT_EQ((*target->Facts)[1]->ID, "F010");
    EXPECT_EQ((*target->Facts)[4]->ID, "F013");
    EXPECT_EQ((*target->GRules)[1]->ID, "G002");
    const TRule* r = (*target->Rules)[0];
    EXPECT_EQ(r->ID, "R001");
    EXPECT_EQ((*r->Conditions)[0]->Fact->ID, "F010") << "the rule was copied before the facts";
    EXPECT_NE((*r->Conditions)[0]->Fact, (*src.r1->Conditions)[0]->Fact);
    const TTask* t = (*target->Tasks)[1];
    EXPECT_EQ(t->ID, "P004");
    EXPECT_EQ(t->F1, src.f1) << "the same query case, not a copy";
    EXPECT_EQ(t->K1, src.kb.get());
    EXPECT_EQ(t->CBRPResults->Text(), "F001=1\r\n");
    EXPECT_EQ(repeatedIds(*target), QStringList());
}

// --- check trees

TCheckNode node(const QString& caption, std::shared_ptr<TObject> object, std::vector<TCheckNode> children = {})
{
    TCheckNode n;
    n.Caption = caption;
    n.Object = std::move(object);
    n.Children = std::move(children);
    return n;
}

void tick(std::vector<TCheckNode>& nodes, const QSet<QString>& ticked)
{
    for (auto& n : nodes) {
        n.Checked = ticked.contains(n.Caption);
        tick(n.Children, ticked);
    }
}

// The tree the export and import dialog shows: the base node, groups, elements and
// folders, a sub-folder, one node too deep, and a second root that is never read.
std::vector<TCheckNode> treeOf(const Source& s)
{
    std::vector<TCheckNode> roots;
    roots.push_back(node("base", nullptr, {
        node("templates", s.patient, {node("t1", s.patient), node("t2", s.diagnosis)}),
        node("facts", nullptr, {
            node("cases", s.cases, {
                node("f1", s.f1),
                node("old", s.oldCases, {node("f3", s.f3, {node("deep", s.f4)})}),
            }),
            node("f2", s.f2),
        }),
        node("rule templates", nullptr, {node("shapes", s.shapes, {node("g1", s.g1)}), node("g2", s.g2)}),
        node("rules", nullptr, {node("r1", s.r1)}),
        node("tasks", nullptr, {node("p1", s.task)}),
        node("scales", nullptr, {node("s1", s.scale)}),
    }));
    roots.push_back(node("second root", nullptr, {node("group", nullptr, {node("f4 again", s.f4)})}));
    return roots;
}

const QSet<QString> kEverything = {"base", "templates", "t1", "t2", "facts", "cases", "f1", "old", "f3", "deep", "f2",
                                   "rule templates", "shapes", "g1", "g2", "rules", "r1", "tasks", "p1", "scales", "s1",
                                   "second root", "group", "f4 again"};

struct TreeCase {
    const char* name;
    QSet<QString> ticked;
    bool withScales;
    const char* contents;
};

class CopyTicked : public ::testing::TestWithParam<TreeCase> {};

TEST_P(CopyTicked, DepthRules)
{
    Source src;
    auto tree = treeOf(src);
    tick(tree, GetParam().ticked);
    auto target = fixture::base("Target");
    const int rc = GetParam().withScales ? target->CopyRFT_V4(tree) : target->CopyRFT_V2(tree);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(contents(*target), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(Trees, CopyTicked, ::testing::Values(
    TreeCase{"nothing", {}, false, ""},
    TreeCase{"everything", kEverything, false,
             "T:t-patient T:t-diagnosis F:f1 F:f3 F:f2 R:r1 G:G001 G:G002 P:p1 "
             "K:11=cases K:12=old K:13=shapes"},
    TreeCase{"everythingWithScales", kEverything, true,
             "T:t-patient T:t-diagnosis F:f1 F:f3 F:f2 R:r1 G:G001 G:G002 P:p1 S:s1 "
             "K:11=cases K:12=old K:13=shapes"},
    TreeCase{"childrenOfAnUntickedFolderAreNotReached", {"f1", "old", "f3", "g1"}, false, ""},
    TreeCase{"depthFourUnderAnUntickedDepthThree", {"cases", "f3"}, false, "F:f3 K:11=cases"},
    TreeCase{"depthThreeAlone", {"cases", "f1"}, false, "F:f1 K:11=cases"},
    TreeCase{"groupsAreNeverCopied", {"templates", "facts", "t2"}, false, "T:t-diagnosis"},
    TreeCase{"scaleNeedsV4", {"s1"}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyTicked, RuleTemplateComponentsTakeTheIdentifiersOfTheTargetsTemplates)
{
    Source src;
    auto tree = treeOf(src);
    tick(tree, {"t1", "t2", "g2"});
    auto target = fixture::base("Target");
    target->Templates->Add(templ("T010", "unrelated"));
    ASSERT_EQ(target->CopyRFT_V2(tree), 0);
    const TGRule* g = (*target->GRules)[0];
    EXPECT_EQ((*g->Conditions)[0]->ID, "T012");
    EXPECT_EQ((*g->Actions)[0]->ID, "T011");
}

TEST(CopyTicked, AnEmptyTreeCopiesNothing)
{
    auto target = fixture::base("Target");
    EXPECT_EQ(target->CopyRFT_V2({}), 0);
    EXPECT_EQ(contents(*target), "");
}

// --- the same elements copied again

std::vector<std::string> skipsOf(const std::vector<TCopySkip>& skipped)
{
    std::vector<std::string> out;
    for (const TCopySkip& s : skipped)
        out.push_back(QString("%1 %2 %3").arg(static_cast<int>(s.Kind)).arg(s.ID, s.Name).toStdString());
    return out;
}

TEST(CopyAgain, ASecondCopyOfTheSameElementsAddsNothingAndSaysWhatItLeftOut)
{
    Source src;
    auto tree = treeOf(src);
    tick(tree, kEverything);
    auto target = fixture::base("Target");
    std::vector<TCopySkip> skipped;
    ASSERT_EQ(target->CopyRFT_V4(tree, &skipped), 0);
    EXPECT_TRUE(skipped.empty());
    const QString once = contents(*target);

    ASSERT_EQ(target->CopyRFT_V4(tree, &skipped), 0);
    EXPECT_EQ(contents(*target), once);
    const auto k = [](TElementKind kind) { return std::to_string(static_cast<int>(kind)); };
    EXPECT_EQ(skipsOf(skipped), (std::vector<std::string>{
        k(TElementKind::Template) + " T001 t-patient", k(TElementKind::Template) + " T002 t-diagnosis",
        k(TElementKind::Folder) + " 11 cases", k(TElementKind::Fact) + " F001 f1", k(TElementKind::Folder) + " 12 old",
        k(TElementKind::Fact) + " F003 f3", k(TElementKind::Fact) + " F002 f2", k(TElementKind::Folder) + " 13 shapes",
        k(TElementKind::GRule) + " G001 G001", k(TElementKind::GRule) + " G002 G002", k(TElementKind::Rule) + " R001 r1",
        k(TElementKind::Task) + " P001 p1", k(TElementKind::Scale) + " S001 s1"}));
    const QString text = BulkCopy::SkipsText(skipped);
    EXPECT_TRUE(text.startsWith("0=Not copied: the knowledge base already holds these elements unchanged:\r\n0=[T001] t-patient"));
    EXPECT_TRUE(text.contains("\r\n0=[R001] r1\r\n"));
    EXPECT_EQ(BulkCopy::SkipsText({}), QString());

    // By masks: the rule, facts and templates the tree copied are there; r2 and f4 are not.
    skipped.clear();
    ASSERT_EQ(target->CopyRFT(src.kb.get(), "11", "1111", "11", "11", "0", &skipped), 0);
    QString expected = once;
    expected.replace(" R:r1 ", " R:r1 R:r2 ").replace("F:f2 ", "F:f2 F:f4 ");
    EXPECT_EQ(contents(*target), expected);
    EXPECT_EQ(skipped.size(), 8u) << "two rule templates, r1, f1 to f3 and two templates";
    EXPECT_EQ(target->CheckForCErrors(), 0) << target->CErrors->Text().toStdString();
    EXPECT_EQ(repeatedIds(*target), QStringList());
}

// The target holds an element that differs from the source's in one field only: the
// source's element is copied all the same.
struct DifferenceCase {
    const char* name;
    std::function<void(TKnowledgeBase&)> change; // applied to the target's copies
    const char* copied;                         // what the second copy adds
};

class CopyAgainAfterAChange : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(CopyAgainAfterAChange, TheChangedElementIsCopiedAgain)
{
    Source src;
    auto target = fixture::base("Target");
    ASSERT_EQ(target->CopyRFT(src.kb.get(), "11", "1111", "11", "00", "0"), 0);
    GetParam().change(*target);
    const QString before = contents(*target);
    std::vector<TCopySkip> skipped;
    ASSERT_EQ(target->CopyRFT(src.kb.get(), "11", "1111", "11", "00", "0", &skipped), 0);
    QStringList added = contents(*target).split(' ');
    for (const QString& item : before.split(' '))
        added.removeOne(item);
    EXPECT_EQ(added.join(' '), GetParam().copied);
    EXPECT_EQ(skipped.size(), QString(GetParam().copied).isEmpty() ? 8u : 7u);
}

TRule& firstRule(TKnowledgeBase& kb) { return *(*kb.Rules)[0]; }
TFact& firstFact(TKnowledgeBase& kb) { return *(*kb.Facts)[0]; }

INSTANTIATE_TEST_SUITE_P(Fields, CopyAgainAfterAChange, ::testing::Values(
    DifferenceCase{"renamedRule", [](TKnowledgeBase& kb) { firstRule(kb).Name = "my r1"; }, "R:r1"},
    DifferenceCase{"ruleServiceName", [](TKnowledgeBase& kb) { firstRule(kb).ShortName = "r1b"; }, "R:r1"},
    DifferenceCase{"ruleSalience", [](TKnowledgeBase& kb) { firstRule(kb).Salience = "5"; }, "R:r1"},
    DifferenceCase{"ruleCertainty", [](TKnowledgeBase& kb) { firstRule(kb).CF = "0.5"; }, "R:r1"},
    DifferenceCase{"ruleConditionOperator", [](TKnowledgeBase& kb) { (*firstRule(kb).Conditions)[0]->Operator = "or"; }, "R:r1"},
    DifferenceCase{"ruleConditionFactName", [](TKnowledgeBase& kb) { (*firstRule(kb).Conditions)[0]->Fact->Name = "x"; }, "R:r1"},
    DifferenceCase{"renamedFact", [](TKnowledgeBase& kb) { firstFact(kb).Name = "my f1"; }, "F:f1"},
    DifferenceCase{"factDescription", [](TKnowledgeBase& kb) { firstFact(kb).Description = "seen"; }, "F:f1"},
    DifferenceCase{"factMode", [](TKnowledgeBase& kb) { firstFact(kb).Mode = "0"; }, "F:f1"},
    DifferenceCase{"factSlotName", [](TKnowledgeBase& kb) { (*firstFact(kb).Slots)[0]->Name = "Age"; }, "F:f1"},
    DifferenceCase{"factFolder", [](TKnowledgeBase& kb) { firstFact(kb).PackageName.clear(); }, "F:f1"},
    DifferenceCase{"renamedTemplate", [](TKnowledgeBase& kb) { (*kb.Templates)[0]->Name = "Patient"; }, "T:t-patient"},
    DifferenceCase{"templateSlotDataType", [](TKnowledgeBase& kb) { (*(*kb.Templates)[1]->Slots)[0]->DataType = "Number"; },
                   "T:t-diagnosis"},
    DifferenceCase{"identifiersHashesAndPositionsDoNotCount", [](TKnowledgeBase& kb) {
        firstRule(kb).ID = "R099";
        firstRule(kb).Hash = "1_2";
        firstRule(kb).DrawParams->Add("x=5");
        firstFact(kb).ID = "F099";
        firstFact(kb).GetHash();
    }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyAgain, EqualElementsOfOneSourceAreAllCopiedAndConflictsStayVisible)
{
    Source src;
    src.kb->Facts->Add(fact("F006", "patient", {{"age", "40"}, {"sex", "m"}}, "f1 twin"));
    auto target = fixture::base("Target");
    target->Templates->Add(templ("T001", "diagnosis", {{"code", ""}}, "other diagnosis")); // same name, other slots
    ASSERT_EQ(target->CopyRFT(src.kb.get(), "00", "11111", "11", "00", "0"), 0);
    EXPECT_EQ(contents(*target), "T:other diagnosis T:t-patient T:t-diagnosis F:f1 F:f2 F:f3 F:f4 F:f1 twin");
    target->CheckForCErrors();
    EXPECT_TRUE(target->CErrors->Text().contains("[T003]: Shortname of the template: \"diagnosis\" is a duplicate"))
        << "the conflicting template is reported, not hidden";
    EXPECT_EQ(repeatedIds(*target), QStringList());
}

// --- everything

TEST(CopyEverything, FaithfulCopyInOrderWithNewIdentifiers)
{
    Source src;
    src.kb->TempPackageList->AddObject("10=Medical", package("10", "Medical", 0));
    src.kb->RulePackageList->AddObject("14=Shapes", package("14", "Shapes", 3));
    auto target = fixture::base("Target");
    ASSERT_EQ(target->CopyRFT_V3(src.kb.get()), 0);
    EXPECT_EQ(contents(*target), "T:t-patient T:t-diagnosis F:f1 F:f2 F:f3 F:f4 R:r1 R:r2 G:G001 G:G002 S:s1 "
                                 "K:10=Medical K:11=Cases K:12=Old cases K:13=Shapes K:14=Shapes");
    EXPECT_EQ(target->FactPackageList->ObjectAs<TTmObj>(1)->ID_Root, "11");
    EXPECT_NE(target->FactPackageList->Objects(1), src.oldCases.get());
    EXPECT_EQ((*target->FScales)[0]->TermCount(), 2);
    EXPECT_EQ((*target->Facts)[3]->ID, "F004");

    ASSERT_EQ(target->CopyRFT_V3(src.kb.get()), 0);
    EXPECT_EQ(target->Templates->Count(), 4) << "a whole copy keeps whatever it is given";
    EXPECT_EQ(repeatedIds(*target), QStringList());
    EXPECT_EQ(target->CopyRFT_V3(nullptr), -1);
}

TEST(CopyEverything, IntoItselfOnce)
{
    Source src;
    ASSERT_EQ(src.kb->CopyRFT_V3(src.kb.get()), 0);
    EXPECT_EQ(src.kb->Templates->Count(), 4);
    EXPECT_EQ(src.kb->Facts->Count(), 8);
    EXPECT_EQ(src.kb->FactPackageList->Count(), 4);
}

} // namespace
