// Case retrieval on a generated case base of 100,000 cases of 10 slots (numbers, texts, sets
// and intervals), against reading that base's project file in the same run: one retrieval
// should take at most a fifth of the read. Also the slot comparisons per second.
//
// ORVX_BENCH_SCALE (default 1) scales the number of cases.
#include "LargeCaseBase.h"
#include "RatioReporter.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "reasoning/CaseRetrieval.h"
#include "storage/ProjectFile.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QString g_file;
TKnowledgeBase* g_base = nullptr;

void BM_ReadCaseBase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = std::make_unique<TKnowledgeBase>();
        kb->Init();
        state.ResumeTiming();
        if (ProjectFile::ReadQuiet(g_file, *kb) != 0)
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

void BM_Retrieval(benchmark::State& state)
{
    auto task = CaseRetrieval::NewTask(*g_base, MakeLargeCaseQuery(*g_base));
    const int slots = task->F1->SlotCount();
    TCRPManager manager;
    for (auto _ : state)
        if (manager.CaseRetrieveProcedureV2(*task, *g_base) != 0)
            state.SkipWithError("retrieval failed");
    // every query slot against every case, and the query against itself
    const double comparisons = static_cast<double>(slots) * (g_base->Facts->Count() + 1);
    state.counters["slot_comparisons_per_s"] =
        benchmark::Counter(comparisons * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReadCaseBase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Retrieval)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* scaleEnv = std::getenv("ORVX_BENCH_SCALE");
    const double scale = scaleEnv && std::atof(scaleEnv) > 0 ? std::atof(scaleEnv) : 1.0;
    LargeCaseBaseParams params;
    params.cases = std::max(1, static_cast<int>(params.cases * scale));

    QTemporaryDir dir;
    g_file = dir.filePath("cases.ekb");
    auto generated = MakeLargeCaseBase(params);
    if (ProjectFile::WriteQuiet(*generated, g_file) != 0) {
        std::fprintf(stderr, "could not write the case base\n");
        return 1;
    }
    generated.reset();
    // The retrieval runs on the base as read from the file, as it would in the program.
    auto loaded = std::make_unique<TKnowledgeBase>();
    loaded->Init();
    if (ProjectFile::ReadQuiet(g_file, *loaded) != 0) {
        std::fprintf(stderr, "could not read the case base\n");
        return 1;
    }
    g_base = loaded.get();
    std::printf("Case base: %d cases x %d slots; file %.1f MB\n", params.cases, params.slots,
                static_cast<double>(QFileInfo(g_file).size()) / 1e6);

    TRatioReporter reporter({{"one retrieval / reading the base's project file (CPU)", "BM_Retrieval/iterations:5",
                              "BM_ReadCaseBase/iterations:3", 0.2}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
