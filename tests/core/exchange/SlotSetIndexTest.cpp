// The slot-set index answers as the scan of all templates does, fact after fact, whatever
// template the fact before matched and whatever template the fact is named after.
#include "exchange/common/SlotSetIndex.h"

#include "ModelBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace fixture;

std::vector<QString> slotNames(const TTemplate& t)
{
    std::vector<QString> names;
    for (const auto& s : *t.Slots)
        names.push_back(s->ShortName);
    return names;
}

std::shared_ptr<TFact> factWith(const QString& name, const std::vector<QString>& slots)
{
    auto f = fact(QStringLiteral("F"), name);
    for (const QString& s : slots)
        f->Slots->Add(slot({s, QStringLiteral("v")}));
    return f;
}

// Templates sharing slot sets, names repeating within a template and across templates, a
// template with more slots than a machine word has bits; facts made after them with their
// slots shuffled, one dropped, one repeated, one renamed or one added, named after the
// template or after another one.
class SlotSetIndexAnswersAsTheScan : public ::testing::TestWithParam<unsigned> {};

TEST_P(SlotSetIndexAnswersAsTheScan, FactAfterFact)
{
    std::mt19937 rng(GetParam());
    auto upTo = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 1)); };
    const std::vector<QString> pool = {"a", "b", "c", "A", "тон", "Тон", "", "x y", "b "};
    const std::vector<QString> names = {"car", "Car", "engine", "двигатель", "", "car"};
    auto kb = base();
    for (int i = 1 + upTo(7); i > 0; --i) {
        auto t = templ(QStringLiteral("T"), names[rng() % names.size()]);
        const bool wide = rng() % 6 == 0;
        for (int k = wide ? 64 + upTo(8) : upTo(4); k > 0; --k)
            t->Slots->Add(slot({wide ? QStringLiteral("s%1").arg(upTo(80)) : pool[rng() % pool.size()], "v"}));
        kb->Templates->Add(t);
    }
    // Copies of an earlier template's slot set, in another order, under another name.
    for (int i = upTo(2); i > 0; --i) {
        std::vector<QString> slots = slotNames(*(*kb->Templates)[upTo(kb->Templates->Count() - 1)]);
        std::shuffle(slots.begin(), slots.end(), rng);
        auto t = templ(QStringLiteral("T"), names[rng() % names.size()]);
        for (const QString& s : slots)
            t->Slots->Add(slot({s, "v"}));
        kb->Templates->Add(t);
    }

    const TSlotSetIndex index(*kb);
    for (int i = 0; i < 400; ++i) {
        const TTemplate& t = *(*kb->Templates)[upTo(kb->Templates->Count() - 1)];
        std::vector<QString> slots = slotNames(t);
        switch (rng() % 7) {
        case 0:
            std::shuffle(slots.begin(), slots.end(), rng);
            break;
        case 1:
            if (!slots.empty())
                slots.erase(slots.begin() + upTo(static_cast<int>(slots.size()) - 1));
            break;
        case 2:
            if (!slots.empty())
                slots[static_cast<size_t>(upTo(static_cast<int>(slots.size()) - 1))] = slots.front();
            break;
        case 3:
            if (!slots.empty())
                slots[static_cast<size_t>(upTo(static_cast<int>(slots.size()) - 1))] = pool[rng() % pool.size()];
            break;
        case 4:
            slots.push_back(pool[rng() % pool.size()]);
            break;
        default:
            break;
        }
        const QString name = rng() % 3 ? t.ShortName : names[rng() % names.size()];
        const auto f = factWith(name, slots);
        ASSERT_EQ(index.Find(*f), kb->IndexOfTemplateV3(f.get())) << "fact " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomBases, SlotSetIndexAnswersAsTheScan, ::testing::Range(1u, 61u));

struct SlotSetCase {
    const char* what;
    std::vector<std::vector<QString>> templates; // named t0, t1, ...
    std::vector<QString> fact;
    QString factName;
    int expected;
};

class SlotSetIndexCases : public ::testing::TestWithParam<SlotSetCase> {};

TEST_P(SlotSetIndexCases, AfterEachOtherFact)
{
    const SlotSetCase& c = GetParam();
    auto kb = base();
    for (size_t i = 0; i < c.templates.size(); ++i) {
        auto t = templ(QStringLiteral("T"), QStringLiteral("t%1").arg(i));
        for (const QString& s : c.templates[i])
            t->Slots->Add(slot({s, "v"}));
        kb->Templates->Add(t);
    }
    const TSlotSetIndex index(*kb);
    const auto f = factWith(c.factName, c.fact);
    ASSERT_EQ(kb->IndexOfTemplateV3(f.get()), c.expected) << c.what;
    EXPECT_EQ(index.Find(*f), c.expected) << c.what << ", first";
    // Once more after a fact of every template, so that each is the one last matched.
    for (size_t i = 0; i < c.templates.size(); ++i) {
        const auto other = factWith(QString(), c.templates[i]);
        index.Find(*other);
        EXPECT_EQ(index.Find(*f), c.expected) << c.what << ", after a fact of t" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlotSetIndexCases,
    ::testing::Values(
        SlotSetCase{"named after a later template with the same set", {{"a", "b"}, {"b", "a"}}, {"a", "b"}, "t1", 0},
        SlotSetCase{"a repeated fact slot is found twice in distinct names", {{"a", "b"}}, {"a", "a"}, "t0", 0},
        SlotSetCase{"repeated names on both sides", {{"b", "c"}, {"a", "a"}}, {"a", "a"}, "t1", 1},
        SlotSetCase{"a template with a repeated name takes a fact of its other name", {{"a", "a"}}, {"a", "b"}, "t0", -1},
        SlotSetCase{"letter case counts", {{"a", "B"}, {"a", "b"}}, {"b", "a"}, "t0", 1},
        SlotSetCase{"no slots", {{"a"}, {}}, {}, "t0", 1},
        SlotSetCase{"one more slot", {{"a", "b"}}, {"a", "b", "c"}, "t0", -1},
        SlotSetCase{"named after no template", {{"c"}, {"b", "a"}}, {"a", "b"}, "zz", 1}),
    [](const ::testing::TestParamInfo<SlotSetCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
