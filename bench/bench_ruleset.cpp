// Content hashes and rule-template derivation on generated large bases (LargeBase: 1,000
// templates, 100,000 facts of 10 slots, 20,000 rules of 3 conditions and 2 actions).
// - Hashing every fact and rule against reading the same base from its project file:
//   the hashes must cost no more than loading the base.
// - GetGRules over 2,000 and over 20,000 rules whose shapes grow with them (two rules per
//   shape): ten times the rules should take about ten times as long. At 2,000 rules it is
//   also compared with calling IndexOfGRule and AddGRule rule by rule.
#include "LargeBase.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"
#include "support/RatioReporter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

struct LargeBase {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("large.ekb"));
    std::unique_ptr<TKnowledgeBase> kb = MakeLargeBase();
    LargeBase() { ProjectFile::WriteQuiet(*kb, file); }
};

LargeBase& largeBase()
{
    static LargeBase b;
    return b;
}

// Rules without facts; rule i is given shape i / 2 (the first two conditions tell the
// shapes apart), so that the number of rule templates grows with the rules.
TKnowledgeBase& rulesOfGrowingShapes(int rules)
{
    static std::map<int, std::unique_ptr<TKnowledgeBase>> bases;
    auto& kb = bases[rules];
    if (kb)
        return *kb;
    LargeBaseParams p;
    p.facts = 1;
    p.rules = rules;
    kb = MakeLargeBase(p);
    const int templates = kb->Templates->Count();
    for (int i = 0; i < rules; ++i) {
        const int s = i / 2;
        const int shape[] = {s % templates, (s / templates * 37 + 500) % templates, (s * 7) % templates,
                             (s * 13 + 1) % templates, (s * 29 + 3) % templates};
        TRule* r = (*kb->Rules)[i];
        int k = 0;
        for (const auto& c : *r->Conditions)
            c->Fact->ShortName = (*kb->Templates)[shape[k++ % 5]]->ShortName;
        for (const auto& a : *r->Actions)
            a->Fact->ShortName = (*kb->Templates)[shape[k++ % 5]]->ShortName;
    }
    return *kb;
}

void BM_HashEveryFactAndRule(benchmark::State& state)
{
    TKnowledgeBase& kb = *largeBase().kb;
    for (auto _ : state) {
        kb.GetHashForFacts();
        kb.GetHashForRules();
    }
    benchmark::DoNotOptimize((*kb.Rules)[0]->Hash);
}

void BM_ReadProjectFile(benchmark::State& state)
{
    const QString& file = largeBase().file;
    for (auto _ : state) {
        auto kb = std::make_unique<TKnowledgeBase>();
        kb->Init();
        if (ProjectFile::ReadQuiet(file, *kb) != 0)
            state.SkipWithError("the project file could not be read");
        benchmark::DoNotOptimize(kb->Rules->Count());
        state.PauseTiming(); // freeing the base is not part of reading it
        kb.reset();
        state.ResumeTiming();
    }
}

template <class Derive>
void deriveRuleTemplates(benchmark::State& state, Derive derive)
{
    TKnowledgeBase& kb = rulesOfGrowingShapes(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetGRules)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleByRule)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({
        {"Hashing every fact and rule / reading the base's project file", "BM_HashEveryFactAndRule",
         "BM_ReadProjectFile", 1.0},
        {"GetGRules: 20,000 rules / 2,000 rules (10 is linear)", "BM_GetGRules/20000", "BM_GetGRules/2000", 12.0},
        {"Rule by rule / GetGRules at 2,000 rules", "BM_RuleByRule/2000", "BM_GetGRules/2000", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
