// Stamps of frozen copies against the full comparison: a live element matches the stamp of
// its frozen copy only where it holds exactly the copy's content, whatever was done to it;
// and an element nobody touched does match, or a log entry would read every frozen copy.
#include "RichBase.h"
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "storage/snapshot/ContentStamp.h"
#include "storage/snapshot/ExactCopy.h"
#include "storage/snapshot/SameContent.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace fixture;
using namespace Snapshot;

// One element of each shape a stamp walks: slots, a rule's parts and their facts, line
// lists and a number.
struct Elements {
    std::shared_ptr<TFact> Fact;
    std::shared_ptr<TRule> Rule;
    std::shared_ptr<TFVar> Term;
};

Elements elements()
{
    Elements e;
    const std::unique_ptr<TKnowledgeBase> kb = richBase(QStringLiteral("A"));
    e.Fact = kb->Facts->Shared(0);
    e.Rule = kb->Rules->Shared(0);
    e.Term = kb->FVars->Shared(0);
    e.Fact->Slots->Add(std::make_shared<TSlot>(*e.Fact->Slot(0)));
    e.Fact->Slot(2)->Value = QStringLiteral("97"); // the same length as slot 0's "41"
    for (int i = 0; i < 12; ++i) // more texts than one mask word marks
        e.Fact->Slots->Add(std::make_shared<TSlot>(*e.Fact->Slot(1)));
    return e;
}

// The same characters in a buffer of their own.
QString detached(const QString& s)
{
    return QString(s.constData(), s.size());
}

struct Case {
    const char* name;
    std::function<void(Elements&)> change;
    bool matches; // the stamps of all three still match
    bool same;    // all three still hold their frozen copies' content
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ContentStampTest : public ::testing::TestWithParam<Case> {};

TEST_P(ContentStampTest, AStampMatchesOnlyWhatHoldsTheFrozenContent)
{
    Elements live = elements();
    const Elements frozen{ExactCopy(*live.Fact), ExactCopy(*live.Rule), ExactCopy(*live.Term)};
    TStampStore store;
    const TStampRange fact = store.Add(*frozen.Fact);
    const TStampRange rule = store.Add(*frozen.Rule);
    const TStampRange term = store.Add(*frozen.Term);
    ASSERT_GT(fact.Size, 0u);
    ASSERT_GT(rule.Size, 0u);
    ASSERT_GT(term.Size, 0u);

    GetParam().change(live);

    const bool factMatches = store.Matches(*live.Fact, fact);
    const bool ruleMatches = store.Matches(*live.Rule, rule);
    const bool termMatches = store.Matches(*live.Term, term);
    const bool factSame = SameContent(*live.Fact, *frozen.Fact);
    const bool ruleSame = SameContent(*live.Rule, *frozen.Rule);
    const bool termSame = SameContent(*live.Term, *frozen.Term);
    EXPECT_TRUE(!factMatches || factSame);
    EXPECT_TRUE(!ruleMatches || ruleSame);
    EXPECT_TRUE(!termMatches || termSame);
    EXPECT_EQ(factMatches && ruleMatches && termMatches, GetParam().matches);
    EXPECT_EQ(factSame && ruleSame && termSame, GetParam().same);
}

const Case kCases[] = {
    {"Untouched", [](Elements&) {}, true, true},
    {"SlotReplacedByItsCopy",
     [](Elements& e) { e.Fact->Slots->Raw()[1] = std::make_shared<TSlot>(*e.Fact->Slot(1)); }, true, true},
    {"NullTextMadeEmpty", [](Elements& e) { e.Fact->Slot(0)->Constraint = QStringLiteral(""); }, true, true},
    {"SameCharactersWrittenBack", [](Elements& e) { e.Fact->Name = detached(e.Fact->Name); }, false, true},
    {"SameCharactersBackThenALaterFieldChanged",
     [](Elements& e) {
         e.Fact->Name = detached(e.Fact->Name);
         e.Fact->Slot(2)->Constraint = QStringLiteral(">");
     },
     false, false},
    {"CharacterChangedInPlace", [](Elements& e) { e.Fact->Slot(0)->Value[0] = QLatin1Char('5'); }, false, false},
    {"TextEmptied", [](Elements& e) { e.Fact->Description.clear(); }, false, false},
    {"EmptyTextFilled", [](Elements& e) { e.Fact->Slot(1)->Constraint = QStringLiteral("="); }, false, false},
    {"EqualLengthTextsSwapped",
     [](Elements& e) { std::swap(e.Fact->Slot(0)->Value, e.Fact->Slot(2)->Value); }, false, false},
    {"TextOfAnotherElementTaken", [](Elements& e) { e.Fact->Slot(0)->Value = e.Fact->Slot(2)->Value; }, false, false},
    {"TextPastTheFirstMaskEmptied", [](Elements& e) { e.Fact->Slots->Last()->Value.clear(); }, false, false},
    {"EmptyTextPastTheFirstMaskFilled", [](Elements& e) { e.Fact->Slots->Last()->Description = QStringLiteral("d"); },
     false, false},
    {"SlotAdded", [](Elements& e) { e.Fact->Slots->Add(std::make_shared<TSlot>()); }, false, false},
    {"SlotRemoved", [](Elements& e) { e.Fact->Slots->Delete(1); }, false, false},
    {"SlotsReordered", [](Elements& e) { e.Fact->Slots->Exchange(0, 2); }, false, false},
    {"SlotGone", [](Elements& e) { e.Fact->Slots->Raw()[1] = nullptr; }, false, false},
    {"DrawingLineChanged", [](Elements& e) { e.Fact->DrawParams->SetString(0, QStringLiteral("X=2")); }, false, false},
    {"DrawingLineGetsAnObject",
     [](Elements& e) {
         auto lines = std::make_unique<TLineList>();
         lines->AddRef(e.Fact->DrawParams->Strings(0), e.Term.get());
         e.Fact->DrawParams = std::move(lines);
     },
     false, false},
    {"RuleOperatorChanged", [](Elements& e) { e.Rule->Conditions->Items(1)->Operator = QStringLiteral("an"); }, false,
     false},
    {"RulePartConstraintChanged",
     [](Elements& e) { e.Rule->Conditions->Items(0)->Fact->Slot(0)->Constraint = QStringLiteral("<="); }, false, false},
    {"RulePartFactGone", [](Elements& e) { e.Rule->Actions->Items(1)->Fact = nullptr; }, false, false},
    {"RulePartsSwapped", [](Elements& e) { e.Rule->Actions->Exchange(0, 1); }, false, false},
    {"NumberChanged", [](Elements& e) { e.Term->Len = 2; }, false, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, ContentStampTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a stamp cannot tell leaves the element without one: the full comparison decides.
TEST(ContentStampStoreTest, ElementsAStampCannotTellHaveNone)
{
    TStampStore store;
    auto f = ExactCopy(*richBase(QStringLiteral("A"))->Facts->Items(0));
    f->Description = QString(0x10000, QLatin1Char('d'));
    EXPECT_EQ(store.Add(*f).Size, 0u) << "a text too long to pack";
    f->Description.clear();
    f->Slots->Raw()[0] = nullptr;
    EXPECT_EQ(store.Add(*f).Size, 0u) << "an empty place among the slots";
    EXPECT_FALSE(store.Matches(*f, TStampRange{}));
}

TEST(ContentStampStoreTest, CopiedRangesKeepTheirWordsAcrossChunks)
{
    TStampStore store;
    TStampStore other;
    const auto fact = ExactCopy(*richBase(QStringLiteral("A"))->Facts->Items(0));
    std::vector<TStampRange> ranges;
    for (int i = 0; i < 5000; ++i) // more than one chunk of words
        ranges.push_back(store.Add(*fact));
    EXPECT_TRUE(store.Matches(*fact, ranges.back()));
    const TStampRange copied = other.CopyFrom(store, ranges[4321]);
    EXPECT_EQ(copied.Size, ranges[4321].Size);
    EXPECT_TRUE(other.Matches(*fact, copied));
    EXPECT_TRUE(store.Matches(*fact, ranges.front()));
}

} // namespace
