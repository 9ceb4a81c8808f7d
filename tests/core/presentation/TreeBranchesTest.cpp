// Tree branches of the project tree, the compact tree and the check trees, in English, on a
// small base with folders: captions, order, pictures and what is expanded.
#include "LanguageScope.h"
#include "PresentationFixtures.h"
#include "presentation/TreeBranches.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// One line per node: indented caption, "#" picture, "+" when expanded, "..." when its parts
// are left for later.
QStringList dump(const TTreeNode& n, int depth = 0)
{
    QStringList out{QString(depth * 2, QLatin1Char(' ')) + n.Caption + QStringLiteral(" #") +
                    QString::number(n.Picture) + (n.Expanded ? QStringLiteral(" +") : QString()) +
                    (n.DeferredParts ? QStringLiteral(" ...") : QString())};
    for (const TTreeNode& c : n.Children)
        out += dump(c, depth + 1);
    return out;
}

struct BranchCase {
    const char* name;
    std::function<TTreeNode(const std::shared_ptr<TKnowledgeBase>&)> build;
    QStringList expected;
};

std::shared_ptr<TKnowledgeBase> caseBase()
{
    auto kb = fixture::clinic();
    kb->Kind = 1;
    return kb;
}

const BranchCase kBranches[] = {
    {"MainBranch",
     [](const auto& kb) { return TreeBranches::MainBranch(kb); },
     {"Clinic #1 +",
      "  Templates [5] #2 +",
      "    People #17",
      "      [T001] Patient #12 ...",
      "      Children #17",
      "        [T002] Child #12 ...",
      "    [T003] Visit (  ) #12 ...",
      "    [T004] Lost #12",
      "    [T005] Diagnosis #12 ...",
      "  Initial facts [2] #4 +",
      "    Ward #17",
      "      [F002] Visit #13",
      "    [F001] Patient #13",
      "  Generalized rules [2] #16 +",
      "    [G002] G002 #16 ...",
      "    Diagnostics #17",
      "      [G001] G001 #16 ...",
      "  Rules [2] #3 +",
      "    Diagnostics #17",
      "      [R001] flu #3 ...",
      "    [R002] cold #3 ...",
      "  Tasks [3] #14 +",
      "    P001 #15",
      "    P002 (second run) #15",
      "    P003 #15",
      "  Scales [1] #5 +",
      "    [S001] Temperature #9 ..."}},
    {"CompactBranch",
     [](const auto& kb) { return TreeBranches::CompactBranch(kb); },
     {"Clinic #1 +",
      "  Templates [5] #2 +",
      "    People #17",
      "      [T001] Patient #12",
      "      Children #17",
      "        [T002] Child #12",
      "    [T003] Visit (  ) #12",
      "    [T004] Lost #12",
      "    [T005] Diagnosis #12",
      "  Initial facts [2] #4 +",
      "    Ward #17",
      "      [F002] Visit #13",
      "    [F001] Patient #13",
      "  Generalized rules [2] #16 +",
      "    [G002] G002 #16",
      "    Diagnostics #17",
      "      [G001] G001 #16",
      "  Rules [2] #3 +",
      "    Diagnostics #17",
      "      [R001] flu #3",
      "    [R002] cold #3",
      "  Scales [1] #5 +",
      "    [S001] Temperature #5"}},
    {"CheckBranch",
     [](const auto& kb) { return TreeBranches::CheckBranch(kb); },
     {"Knowledge base: Clinic #1 +",
      "  Templates [5] #2",
      "    People #17",
      "      [T001] Patient #12",
      "      Children #17",
      "        [T002] Child #12",
      "    [T003] Visit (  ) #12",
      "    [T004] Lost #12",
      "    [T005] Diagnosis #12",
      "  Initial facts [2] #4",
      "    Ward #17",
      "      [F002] Visit #13",
      "    [F001] Patient #13",
      "  Generalized rules [2] #16",
      "    Diagnostics #17",
      "      [G001] G001 #16",
      "    [G002] G002 #16",
      "  Rules [2] #3",
      "    Diagnostics #17",
      "      [R001] flu #3",
      "    [R002] cold #3",
      "  Tasks [3] #14",
      "    P001 #15",
      "    P002 (second run) #15",
      "    P003 #15",
      "  Scales [1] #5",
      "    [S001] Temperature #9"}},
    {"CheckBranchForRules",
     [](const auto& kb) { return TreeBranches::CheckBranchForRules(kb); },
     {"Knowledge base: Clinic #1 +",
      "  Generalized rules [2] #16",
      "    Diagnostics #17",
      "      [G001] G001 #16",
      "    [G002] G002 #16",
      "  Rules [2] #3",
      "    Diagnostics #17",
      "      [R001] flu #3",
      "    [R002] cold #3",
      "  Tasks [3] #14",
      "    P001 #15",
      "    P002 (second run) #15",
      "    P003 #15"}},
    {"MainBranchOfACaseBase",
     [](const auto&) { return TreeBranches::MainBranch(caseBase()); },
     {"Clinic #1 +",
      "  Templates of cases [5] #2 +",
      "    People #17",
      "      [T001] Patient #12 ...",
      "      Children #17",
      "        [T002] Child #12 ...",
      "    [T003] Visit (  ) #12 ...",
      "    [T004] Lost #12",
      "    [T005] Diagnosis #12 ...",
      "  Cases [2] #4 +",
      "    Ward #17",
      "      [F002] Visit #13",
      "    [F001] Patient #13",
      "  Tasks [3] #14 +",
      "    P001 #15",
      "    P002 (second run) #15",
      "    P003 #15",
      "  Scales [1] #5 +",
      "    [S001] Temperature #9 ..."}},
    {"CheckBranchOfAnEmptyBase",
     [](const auto&) { return TreeBranches::CheckBranch(fixture::base(QStringLiteral("Empty"))); },
     {"Knowledge base: Empty #1 +"}},
    {"MainBranchOfAnEmptyBase",
     [](const auto&) { return TreeBranches::MainBranch(fixture::base(QStringLiteral("Empty"))); },
     {"Empty #1", "  Templates [0] #2", "  Initial facts [0] #4", "  Generalized rules [0] #16", "  Rules [0] #3",
      "  Tasks [0] #14", "  Scales [0] #5"}},
};

class Branches : public ::testing::TestWithParam<BranchCase> {
protected:
    LanguageScope english;
};

TEST_P(Branches, CaptionsOrderPicturesAndExpansion)
{
    const TTreeNode root = GetParam().build(fixture::clinic());
    EXPECT_EQ(dump(root).join('\n'), GetParam().expected.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Presentation, Branches, ::testing::ValuesIn(kBranches),
                         [](const auto& info) { return std::string(info.param.name); });

class Parts : public ::testing::Test {
protected:
    LanguageScope english;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    TreeBranches::TOptions eager{false};
};

TEST_F(Parts, RuleTemplateAndScaleNodesCarryTheirParts)
{
    EXPECT_EQ(dump(TreeBranches::ElementNode(kb->Rules->Shared(0), eager)),
              (QStringList{"[R001] flu #3", "  Conditions [2] #7", "    AND Patient #7", "    OR Visit #7",
                           "  Actions [1] #6", "    Add the fact: Diagnosis #6"}));
    EXPECT_EQ(dump(TreeBranches::ElementNode(kb->Rules->Shared(1), eager)),
              (QStringList{"[R002] cold #3", "  Conditions [0] #7", "  Actions [1] #6",
                           "    Delete the fact: Diagnosis #6"}));
    EXPECT_EQ(dump(TreeBranches::ElementNode(kb->GRules->Shared(0), eager)),
              (QStringList{"[G001] G001 #16", "  Conditions [1] #7", "    [T001] Patient #12", "      age #8",
                           "  Actions [1] #6", "    [T005] Diagnosis #12", "      name #8"}));
    EXPECT_EQ(dump(TreeBranches::ElementNode(kb->Templates->Shared(0), eager)),
              (QStringList{"[T001] Patient #12", "  age (years) #8", "  temperature #8"}));
    EXPECT_EQ(dump(TreeBranches::ElementNode(kb->FScales->Shared(0), eager)),
              (QStringList{"[S001] Temperature #9", "  low #11", "  high (fever) #11"}));
}

TEST_F(Parts, DeferredPartsAreWhatTheEagerNodeHolds)
{
    for (const std::shared_ptr<TObject> e : {std::shared_ptr<TObject>(kb->Rules->Shared(0)),
                                             std::shared_ptr<TObject>(kb->GRules->Shared(0)),
                                             std::shared_ptr<TObject>(kb->Templates->Shared(0)),
                                             std::shared_ptr<TObject>(kb->FScales->Shared(0))}) {
        const TTreeNode lazy = TreeBranches::ElementNode(e);
        EXPECT_TRUE(lazy.DeferredParts);
        EXPECT_TRUE(lazy.Children.empty());
        TTreeNode opened = lazy;
        opened.DeferredParts = false;
        opened.Children = TreeBranches::PartNodes(*e, eager);
        EXPECT_EQ(dump(opened), dump(TreeBranches::ElementNode(e, eager)));
    }
    EXPECT_FALSE(TreeBranches::ElementNode(kb->Templates->Shared(3)).DeferredParts) << "a template without slots";
    EXPECT_FALSE(TreeBranches::ElementNode(kb->Facts->Shared(0)).DeferredParts);
}

TEST_F(Parts, NodesHoldTheirElements)
{
    const TTreeNode branch = TreeBranches::MainBranch(kb);
    EXPECT_EQ(branch.Object.get(), kb.get());
    const TTreeNode& templates = branch.Children[0];
    EXPECT_EQ(templates.Kind, TNodeKind::Group);
    EXPECT_EQ(templates.Object, nullptr);
    EXPECT_EQ(templates.Children[0].Kind, TNodeKind::Folder);
    EXPECT_EQ(templates.Children[0].Object.get(), kb->TempPackageList->Objects(0));
    EXPECT_EQ(templates.Children[0].Children[0].Object.get(), (*kb->Templates)[0]);
    const TTreeNode rule = TreeBranches::ElementNode(kb->Rules->Shared(0), eager);
    EXPECT_EQ(rule.Children[0].Kind, TNodeKind::PartGroup);
    EXPECT_EQ(rule.Children[0].Children[1].Object.get(), (*kb->Rules)[0]->Conditions->Items(1));
}

TEST_F(Parts, ContainsPartFindsSlotsConditionsActionsComponentsAndTerms)
{
    const TRule& r = *(*kb->Rules)[0];
    const TGRule& g = *(*kb->GRules)[0];
    EXPECT_TRUE(TreeBranches::ContainsPart(r, r.Conditions->Items(1)));
    EXPECT_TRUE(TreeBranches::ContainsPart(r, r.Actions->Items(0)));
    EXPECT_FALSE(TreeBranches::ContainsPart(r, r.Conditions->Items(1)->Fact.get()));
    EXPECT_TRUE(TreeBranches::ContainsPart(g, g.Actions->Items(0)));
    EXPECT_TRUE(TreeBranches::ContainsPart(g, g.Actions->Items(0)->Slot(0)));
    EXPECT_TRUE(TreeBranches::ContainsPart(*(*kb->Templates)[0], (*kb->Templates)[0]->Slot(1)));
    EXPECT_FALSE(TreeBranches::ContainsPart(*(*kb->Templates)[1], (*kb->Templates)[0]->Slot(1)));
    EXPECT_TRUE(TreeBranches::ContainsPart(*(*kb->FScales)[0], (*kb->FScales)[0]->Term(1)));
    EXPECT_FALSE(TreeBranches::ContainsPart(r, nullptr));
}

TEST(ProjectTree, RootCountsTheBasesAndOpensWithAnExpandedBranch)
{
    LanguageScope english;
    const TTreeNode none = TreeBranches::ProjectTree({});
    EXPECT_EQ(none.Caption, "Knowledge bases (projects) [0]");
    EXPECT_FALSE(none.Expanded);
    const TTreeNode empty = TreeBranches::ProjectTree({fixture::base(QStringLiteral("Empty"))});
    EXPECT_FALSE(empty.Expanded) << "an empty base comes back collapsed";
    const TTreeNode two = TreeBranches::ProjectTree({fixture::base(QStringLiteral("Empty")), fixture::clinic()});
    EXPECT_EQ(two.Caption, "Knowledge bases (projects) [2]");
    EXPECT_TRUE(two.Expanded);
    ASSERT_EQ(two.Children.size(), 2u);
    EXPECT_EQ(two.Children[1].Caption, "Clinic");
}

TEST(ProjectTree, RussianGroupCaptions)
{
    LanguageScope russian(QStringLiteral("ru/"));
    const TTreeNode branch = TreeBranches::MainBranch(fixture::clinic());
    QStringList groups;
    for (const TTreeNode& g : branch.Children)
        groups << g.Caption;
    EXPECT_EQ(groups, (QStringList{"Образцы (шаблоны) [5]", "Начальные факты [2]", "Обобщенные правила [2]",
                                   "Правила [2]", "Задачи [3]", "Шкалы [1]"}));
}

} // namespace
