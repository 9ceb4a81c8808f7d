// The operations log on a large base (1,000 templates, 100,000 facts, 20,000 rules): the
// time to record one entry after a small edit, against an exact whole-base copy measured
// in the same run, and the resident memory the log adds over 20 entries, against the
// memory of the base itself. Targets: one entry at most 0.1 s; an entry must not cost the
// base's full size (printed as the share of the base one entry adds). Undo is timed as the
// user meets it, at most 0.5 s: after a small edit, the bases brought back and the replaced
// ones freed (Undo: bringing back an entry; UndoTo: the whole command of the operations
// list, which first takes its own entry). The project tree's rebuild that follows an undo
// is timed with the tree (bench_tree).
#include "LargeBase.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Template.h"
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

// The least a log entry without marks on changed elements must do: read the texts of the
// templates, facts and rules once, slots and the facts of rule parts included.
void BM_LiveRead(benchmark::State& state)
{
    const TKnowledgeBase& kb = *openBases()[0];
    const auto texts = [](const auto& e) {
        long long n = e.ID.size() + e.Name.size() + e.ShortName.size() + e.Description.size() + e.PackageName.size() +
                      e.RootPackageName.size() + e.DrawParams->Count();
        for (const auto& s : *e.Slots)
            n += s->Name.size() + s->ShortName.size() + s->Description.size() + s->Value.size() + s->DataType.size() +
                 s->Constraint.size();
        return n;
    };
    for (auto _ : state) {
        long long n = 0;
        for (const auto& t : *kb.Templates)
            n += texts(*t);
        for (const auto& f : *kb.Facts)
            n += texts(*f) + f->Mode.size() + f->Hash.size();
        for (const auto& r : *kb.Rules) {
            n += r->ID.size() + r->Name.size() + r->ShortName.size() + r->Description.size() + r->Salience.size() +
                 r->CF.size() + r->Hash.size() + r->PackageName.size() + r->RootPackageName.size() + r->DrawParams->Count();
            for (const auto& c : *r->Conditions)
                n += c->Operator.size() + texts(*c->Fact);
            for (const auto& a : *r->Actions)
                n += a->Operator.size() + texts(*a->Fact);
        }
        benchmark::DoNotOptimize(n);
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

// After a small edit each time, the base brought back to the first entry: by bringing the
// entry back, or by the operations list's command, which first takes the entry of the edit
// (as the edit runner does) and its own.
void undoAfterEdits(benchmark::State& state, bool fromTheList)
{
    TOpenBases& bases = openBases();
    TOperationsLog log(bases);
    log.MakeDump(QStringLiteral("first"), TOperationsLog::Edit);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fromTheList)
            log.MakeDump(QStringLiteral("edit"), TOperationsLog::Edit);
        smallEdit(*bases[0], ++n);
        state.ResumeTiming();
        if ((fromTheList ? log.UndoTo(0) : log.LoadDump(0)) != 0)
            state.SkipWithError("undo failed");
    }
}

void BM_Undo(benchmark::State& state)
{
    undoAfterEdits(state, false);
}

void BM_UndoTo(benchmark::State& state)
{
    undoAfterEdits(state, true);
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
        const Times read = seconds_["LiveRead"];
        const Times undo = seconds_["Undo"];
        const Times undoTo = seconds_["UndoTo"];
        // Targets are judged on CPU time too: the wall clock is printed beside it.
        if (copy.cpu > 0 && entry.cpu > 0)
            std::printf("One log entry takes %.3f s (%.3f s CPU), %.2f times an exact whole-base copy (%.3f s CPU); "
                        "target at most 0.1 s: %s\n",
                        entry.real, entry.cpu, entry.cpu / copy.cpu, copy.cpu, entry.cpu <= 0.1 ? "met" : "NOT met");
        if (read.cpu > 0 && entry.cpu > 0)
            std::printf("One log entry takes %.2f times reading the live base's texts once (%.3f s CPU), the least "
                        "a comparison must read\n",
                        entry.cpu / read.cpu, read.cpu);
        if (copy.cpu > 0 && undo.cpu > 0)
            std::printf("Undo (bringing the base back) takes %.3f s (%.3f s CPU), %.2f times a whole-base copy; "
                        "target at most 0.5 s: %s\n",
                        undo.real, undo.cpu, undo.cpu / copy.cpu, undo.cpu <= 0.5 ? "met" : "NOT met");
        if (copy.cpu > 0 && undoTo.cpu > 0)
            std::printf("Undo from the operations list (its entry, then bringing the base back) takes %.3f s "
                        "(%.3f s CPU), %.2f times a whole-base copy; target at most 0.5 s: %s\n",
                        undoTo.real, undoTo.cpu, undoTo.cpu / copy.cpu, undoTo.cpu <= 0.5 ? "met" : "NOT met");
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
    benchmark::RegisterBenchmark("LiveRead", BM_LiveRead)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("LogEntry", BM_LogEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Undo", BM_Undo)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("UndoTo", BM_UndoTo)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
