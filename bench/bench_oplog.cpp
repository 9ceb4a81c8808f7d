// The operations log on a large base (1,000 templates, 100,000 facts, 20,000 rules): the
// time to record one entry after a small edit, against an exact whole-base copy measured
// in the same run, and the resident memory the log adds over 20 entries, against the
// memory of the base itself. Targets: one entry at most 1 s; an entry must not cost the
// base's full size (printed as the share of the base one entry adds). Undo is timed as the
// user meets it: the copy back, and the replaced base freed.
#include "LargeBase.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/snapshot/BaseSnapshots.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Resident memory of the process in bytes, after giving freed pages back.
double residentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct Memory {
    double base = 0;       // the large base itself
    double firstEntry = 0; // the first entry: frozen copies of everything
    double perEntry = 0;   // each later entry, one small edit apart
};
Memory g_memory;

TOpenBases& openBases()
{
    static TOpenBases bases;
    if (bases.Count() == 0) {
        const double before = residentBytes();
        bases.Add(std::shared_ptr<TKnowledgeBase>(MakeLargeBase()));
        g_memory.base = residentBytes() - before;
    }
    return bases;
}

// A small edit: one slot value of one fact, a different one each time.
void smallEdit(TKnowledgeBase& kb, int n)
{
    TFact& f = *kb.Facts->Items((n * 7919) % kb.Facts->Count());
    f.Slot(0)->Value = QStringLiteral("edited %1").arg(n);
}

void measureMemory()
{
    TOpenBases& bases = openBases();
    TOperationsLog log(bases);
    const double start = residentBytes();
    log.MakeDump(QStringLiteral("entry 0"), TOperationsLog::Edit);
    const double afterFirst = residentBytes();
    constexpr int kEntries = 20;
    for (int i = 1; i < kEntries; ++i) {
        smallEdit(*bases[0], i);
        log.MakeDump(QStringLiteral("entry %1").arg(i), TOperationsLog::Edit);
    }
    const double end = residentBytes();
    g_memory.firstEntry = afterFirst - start;
    g_memory.perEntry = (end - afterFirst) / (kEntries - 1);
}

void BM_WholeBaseCopy(benchmark::State& state)
{
    const TKnowledgeBase& kb = *openBases()[0];
    for (auto _ : state) {
        TList<TKnowledgeBase> copy;
        Snapshot::CopyBases({&kb}, {&kb}, copy);
        benchmark::DoNotOptimize(copy[0]->Rules->Count());
        state.PauseTiming(); // freeing the copy is not part of copying
        copy.Clear();
        state.ResumeTiming();
    }
}

void BM_LogEntry(benchmark::State& state)
{
    TOpenBases& bases = openBases();
    TOperationsLog log(bases);
    log.MakeDump(QStringLiteral("first"), TOperationsLog::Edit); // the one full freeze
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        smallEdit(*bases[0], ++n);
        state.ResumeTiming();
        log.MakeDump(QStringLiteral("entry"), TOperationsLog::Edit);
    }
}

void BM_Undo(benchmark::State& state)
{
    TOpenBases& bases = openBases();
    TOperationsLog log(bases);
    log.MakeDump(QStringLiteral("first"), TOperationsLog::Edit);
    for (auto _ : state)
        log.LoadDump(0);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                seconds_[r.run_name.function_name] = {r.GetAdjustedRealTime() / 1e3, // reported in ms
                                                      r.GetAdjustedCPUTime() / 1e3};
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Ratios of CPU time: on a shared machine the wall clock also counts other jobs' turns.
        const Times copy = seconds_["WholeBaseCopy"];
        const Times entry = seconds_["LogEntry"];
        const Times undo = seconds_["Undo"];
        if (copy.cpu > 0 && entry.cpu > 0)
            std::printf("One log entry takes %.3f s (%.3f s CPU), %.2f times an exact whole-base copy (%.3f s CPU); "
                        "target at most 1 s: %s\n",
                        entry.real, entry.cpu, entry.cpu / copy.cpu, copy.cpu, entry.real <= 1.0 ? "met" : "NOT met");
        if (copy.cpu > 0 && undo.cpu > 0)
            std::printf("Undo (bringing the base back) takes %.3f s (%.3f s CPU), %.2f times a whole-base copy\n",
                        undo.real, undo.cpu, undo.cpu / copy.cpu);
        const double mb = 1024.0 * 1024.0;
        if (g_memory.base > 0)
            std::printf("Memory: base %.0f MB; first entry %.0f MB (%.2f of the base); each later entry %.2f MB "
                        "(%.4f of the base); target well below 1: %s\n",
                        g_memory.base / mb, g_memory.firstEntry / mb, g_memory.firstEntry / g_memory.base,
                        g_memory.perEntry / mb, g_memory.perEntry / g_memory.base,
                        g_memory.perEntry < 0.1 * g_memory.base ? "met" : "NOT met");
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    measureMemory();
    benchmark::RegisterBenchmark("WholeBaseCopy", BM_WholeBaseCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("LogEntry", BM_LogEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Undo", BM_Undo)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
