// Transliteration of service names: the one-pass table against applying the lines in order.
#include "model/Translit.h"

#include <benchmark/benchmark.h>

static const QString kName = QString::fromUtf8("Давление в шинах переднего левого колеса №3");

static void BM_TranslitFL(benchmark::State& state)
{
    const TTranslit& tr = TTranslit::Instance();
    for (auto _ : state)
        benchmark::DoNotOptimize(tr.Trans(kName, tr.FL));
}
BENCHMARK(BM_TranslitFL);

static void BM_TranslitFLSequentialReference(benchmark::State& state)
{
    TLineList copy;
    copy.Assign(TTranslit::Instance().FL);
    for (auto _ : state)
        benchmark::DoNotOptimize(TTranslit::Instance().Trans(kName, copy));
}
BENCHMARK(BM_TranslitFLSequentialReference);

BENCHMARK_MAIN();
