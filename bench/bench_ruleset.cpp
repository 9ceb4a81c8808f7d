// Content hashes and rule-template derivation on a generated large base (1,000 templates,
// 100,000 facts of 10 slots, 20,000 rules of 3 conditions and 2 actions).
// - Hashing every fact and rule against the time the base takes to come into being. The
//   project-file reader is not there yet, so the stand-in reference is a whole-base copy
//   (CopyRFT_V3), which is cheaper than reading a file: the ratio errs on the strict side.
// - GetGRules over 2,000 and over 20,000 rules (two rules per shape, so the rule templates
//   grow with the rules): ten times the rules should take about ten times as long. At
//   2,000 rules it is also compared with calling IndexOfGRule and AddGRule rule by rule.
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "support/RatioReporter.h"

#include <array>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kTemplates = 1000;
constexpr int kSlots = 10;
constexpr int kFacts = 100000;
constexpr int kRules = 20000;

// Slot names and values are shared texts, as a reader's would largely be.
struct Texts {
    QStringList slotNames, values;
    Texts()
    {
        for (int k = 0; k < kSlots; ++k)
            slotNames << QStringLiteral("slot-%1").arg(k);
        for (int v = 0; v < 64; ++v)
            values << QStringLiteral("value %1").arg(v);
    }
};

std::shared_ptr<TFact> makeFact(const Texts& x, const QString& id, const QString& templ, int seed)
{
    auto f = New<TFact>();
    f->ID = id;
    f->Name = templ;
    f->ShortName = templ;
    for (int k = 0; k < kSlots; ++k) {
        auto s = std::make_shared<TSlot>();
        s->Name = x.slotNames[k];
        s->ShortName = x.slotNames[k];
        s->Value = x.values[(seed * 7 + k * 3) % x.values.size()];
        s->Constraint = k == 0 ? QStringLiteral(">") : QString();
        s->DataType = QStringLiteral("String");
        f->Slots->Add(std::move(s));
    }
    return f;
}

// Rule r has shape r / 2; the first two conditions tell the shapes apart.
std::array<int, 5> shapeOf(int r)
{
    const int s = r / 2;
    return {s % kTemplates, (s / kTemplates * 37 + 500) % kTemplates, (s * 7) % kTemplates, (s * 13 + 1) % kTemplates,
            (s * 29 + 3) % kTemplates};
}

std::unique_ptr<TKnowledgeBase> generate(int facts, int rules)
{
    const Texts x;
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    QStringList names;
    for (int t = 0; t < kTemplates; ++t) {
        auto templ = New<TTemplate>();
        templ->ID = QStringLiteral("T%1").arg(t + 1, 4, 10, QLatin1Char('0'));
        templ->ShortName = QStringLiteral("template-%1").arg(t);
        templ->Name = templ->ShortName;
        names << templ->ShortName;
        for (int k = 0; k < kSlots; ++k) {
            auto s = std::make_shared<TSlot>();
            s->Name = x.slotNames[k];
            s->ShortName = x.slotNames[k];
            templ->Slots->Add(std::move(s));
        }
        kb->Templates->Add(std::move(templ));
    }
    for (int i = 0; i < facts; ++i)
        kb->Facts->Add(makeFact(x, QStringLiteral("F%1").arg(i + 1, 6, 10, QLatin1Char('0')), names[i % kTemplates], i));
    for (int r = 0; r < rules; ++r) {
        auto rule = New<TRule>();
        rule->ID = QStringLiteral("R%1").arg(r + 1, 5, 10, QLatin1Char('0'));
        rule->ShortName = QStringLiteral("rule-%1").arg(r);
        rule->Name = rule->ShortName;
        const auto shape = shapeOf(r);
        const QString factId = QStringLiteral("F%1").arg(facts + 1);
        for (int k = 0; k < 5; ++k) {
            auto f = makeFact(x, factId, names[shape[k]], r + k);
            if (k < 3) {
                auto c = std::make_shared<TCondition>();
                c->Operator = QStringLiteral("and");
                c->Fact = std::move(f);
                rule->Conditions->Add(std::move(c));
            } else {
                auto a = std::make_shared<TRAction>();
                a->Operator = QStringLiteral("add");
                a->Fact = std::move(f);
                rule->Actions->Add(std::move(a));
            }
        }
        kb->Rules->Add(std::move(rule));
    }
    return kb;
}

TKnowledgeBase& largeBase()
{
    static const auto kb = generate(kFacts, kRules);
    return *kb;
}

TKnowledgeBase& rulesOnly(int rules)
{
    static std::map<int, std::unique_ptr<TKnowledgeBase>> bases;
    auto& kb = bases[rules];
    if (!kb)
        kb = generate(0, rules);
    return *kb;
}

void BM_HashEveryFactAndRule(benchmark::State& state)
{
    TKnowledgeBase& kb = largeBase();
    for (auto _ : state) {
        kb.GetHashForFacts();
        kb.GetHashForRules();
    }
    benchmark::DoNotOptimize((*kb.Rules)[0]->Hash);
}

void BM_CopyWholeBase(benchmark::State& state)
{
    const TKnowledgeBase& kb = largeBase();
    {
        auto first = std::make_unique<TKnowledgeBase>(); // pays for fresh pages from the system
        first->Init();
        first->CopyRFT_V3(&kb);
    }
    for (auto _ : state) {
        auto copy = std::make_unique<TKnowledgeBase>();
        copy->Init();
        copy->CopyRFT_V3(&kb);
        benchmark::DoNotOptimize(copy->Rules->Count());
        state.PauseTiming(); // freeing the copy is not part of making it
        copy.reset();
        state.ResumeTiming();
    }
}

template <class Derive>
void deriveRuleTemplates(benchmark::State& state, Derive derive)
{
    TKnowledgeBase& kb = rulesOnly(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        kb.GRules->Clear();
        state.ResumeTiming();
        derive(kb);
    }
    state.counters["rule templates"] = kb.GRules->Count();
}

void BM_GetGRules(benchmark::State& state)
{
    deriveRuleTemplates(state, [](TKnowledgeBase& kb) { kb.GetGRules(); });
}

// The same result, one IndexOfGRule scan per rule.
void BM_RuleByRule(benchmark::State& state)
{
    deriveRuleTemplates(state, [](TKnowledgeBase& kb) {
        for (const auto& r : *kb.Rules)
            if (kb.IndexOfGRule(r.get()) == -1)
                kb.AddGRule(r.get());
    });
}

} // namespace

BENCHMARK(BM_HashEveryFactAndRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWholeBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetGRules)->Arg(kRules / 10)->Arg(kRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleByRule)->Arg(kRules / 10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({
        {"Hashing every fact and rule / whole-base copy (stand-in for reading the base)", "BM_HashEveryFactAndRule",
         "BM_CopyWholeBase", 1.0},
        {"GetGRules: 20,000 rules / 2,000 rules (10 is linear)", "BM_GetGRules/20000", "BM_GetGRules/2000", 12.0},
        {"Rule by rule / GetGRules at 2,000 rules", "BM_RuleByRule/2000", "BM_GetGRules/2000", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
