// Pictures of project-tree nodes and the counts rebuilt in group captions.
#include "LanguageScope.h"
#include "PresentationFixtures.h"
#include "model/Funct.h"
#include "presentation/NodeImages.h"

#include <gtest/gtest.h>

namespace {

struct ImageCase {
    const char* lang;
    int level;
    const char* caption;
    const char* held; // kind of object held, "" for none
    int image;
};

std::shared_ptr<TObject> objectOf(const QString& kind)
{
    if (kind == "template") return New<TTemplate>();
    if (kind == "rule") return New<TRule>();
    if (kind == "fact") return New<TFact>();
    if (kind == "var") return std::make_shared<TGlobalVar>();
    if (kind == "function") return New<TFunct>();
    if (kind == "task") return New<TTask>();
    if (kind == "grule") return New<TGRule>();
    if (kind == "slot") return std::make_shared<TSlot>();
    if (kind == "term") return New<TFVar>();
    if (kind == "scale") return New<TFScale>();
    if (kind == "condition") return std::make_shared<TCondition>();
    if (kind == "action") return std::make_shared<TRAction>();
    if (kind == "package") return std::make_shared<TTmObj>();
    return nullptr;
}

class NodeImages : public ::testing::TestWithParam<ImageCase> {};

TEST_P(NodeImages, ByLevelCaptionAndHeldObject)
{
    const ImageCase& c = GetParam();
    LanguageScope lang(QString::fromLatin1(c.lang));
    const TNodeImageRules rules;
    const auto held = objectOf(QString::fromLatin1(c.held));
    EXPECT_EQ(rules.Image(c.level, QString::fromUtf8(c.caption), held.get()), c.image);
}

INSTANTIATE_TEST_SUITE_P(
    Presentation, NodeImages,
    ::testing::Values(
        ImageCase{"en/", 0, "Knowledge bases (projects) [1]", "", 1}, ImageCase{"en/", 1, "Clinic", "", 1},
        ImageCase{"en/", 2, "Templates [3]", "", 2}, ImageCase{"en/", 2, "Templates of cases [3]", "", 2},
        ImageCase{"en/", 2, "Initial facts [3]", "", 4}, ImageCase{"en/", 2, "Cases [3]", "", 4},
        ImageCase{"en/", 2, "Generalized rules [1]", "", 16}, ImageCase{"en/", 2, "Rules [1]", "", 3},
        ImageCase{"en/", 2, "Tasks [0]", "", 14}, ImageCase{"en/", 2, "Scales [0]", "", 5},
        ImageCase{"en/", 2, "Fuzzy variables [0]", "", 10}, ImageCase{"en/", 2, "Something else", "", 17},
        ImageCase{"ru/", 2, "Образцы (шаблоны) [3]", "", 2}, ImageCase{"ru/", 2, "Образцы прецедентов [3]", "", 2},
        ImageCase{"ru/", 2, "Начальные факты [3]", "", 4}, ImageCase{"ru/", 2, "Прецеденты [3]", "", 4},
        ImageCase{"ru/", 2, "Обобщенные правила [3]", "", 16}, ImageCase{"ru/", 2, "Правила [3]", "", 3},
        ImageCase{"ru/", 2, "Глобальные переменные [1]", "", 5}, ImageCase{"ru/", 2, "Функции [1]", "", 10},
        ImageCase{"ru/", 2, "Задачи [1]", "", 14}, ImageCase{"ru/", 2, "Шкалы [1]", "", 5},
        ImageCase{"en/", 3, "People", "package", 17}, ImageCase{"en/", 3, "[T001] Patient", "template", 12},
        ImageCase{"en/", 3, "[R001] flu", "rule", 3}, ImageCase{"en/", 4, "[F001] Patient", "fact", 13},
        ImageCase{"en/", 3, "x", "var", 9}, ImageCase{"en/", 3, "f", "function", 11},
        ImageCase{"en/", 3, "P001", "task", 15}, ImageCase{"en/", 3, "[G001] g", "grule", 16},
        ImageCase{"en/", 4, "age", "slot", 8}, ImageCase{"en/", 4, "low", "term", 11},
        ImageCase{"en/", 3, "[S001] Temperature", "scale", 9}, ImageCase{"en/", 4, "Conditions [2]", "", 7},
        ImageCase{"en/", 4, "Actions [1]", "", 6}, ImageCase{"en/", 5, "AND Patient", "condition", 7},
        ImageCase{"en/", 5, "Add the fact: Diagnosis", "action", 6},
        // The caption words count below level 2 too, before the parts' own pictures.
        ImageCase{"en/", 3, "[T009] Actions log", "template", 6},
        ImageCase{"en/", 5, "AND Actions", "condition", 7}));

class CountCaptions : public ::testing::Test {
protected:
    LanguageScope english;
    std::shared_ptr<TKnowledgeBase> kb = fixture::clinic();
    TNodeImageRules rules;
};

TEST_F(CountCaptions, RootCountsOpenBasesGroupsTheirList)
{
    EXPECT_EQ(rules.CountCaption("Knowledge bases (projects) [1]", 0, nullptr, 3), "Knowledge bases (projects) [3]");
    kb->Rules->Delete(1);
    EXPECT_EQ(rules.CountCaption("Rules [2]", 2, kb.get(), 1), "Rules [1]");
    EXPECT_EQ(rules.CountCaption("Generalized rules [9]", 2, kb.get(), 1), "Generalized rules [2]");
    EXPECT_EQ(rules.CountCaption("Initial facts [0]", 2, kb.get(), 1), "Initial facts [2]");
    EXPECT_EQ(rules.CountCaption("Templates [0]", 2, kb.get(), 1), "Templates [5]");
    EXPECT_EQ(rules.CountCaption("Tasks [0]", 2, kb.get(), 1), "Tasks [3]");
    EXPECT_EQ(rules.CountCaption("Scales [7]", 2, kb.get(), 1), "Scales [1]");
    EXPECT_EQ(rules.CountCaption("Fuzzy [7]", 2, kb.get(), 1), "Fuzzy [0]");
}

TEST_F(CountCaptions, CaptionsWithoutBracketOrListStayAsTheyAre)
{
    EXPECT_EQ(rules.CountCaption("People", 3, kb.get(), 1), "People");
    EXPECT_EQ(rules.CountCaption("Conditions [2]", 4, kb.get(), 1), "Conditions [2]");
    EXPECT_EQ(rules.CountCaption("Rules [2]", 2, nullptr, 1), "Rules [2]");
}

} // namespace
