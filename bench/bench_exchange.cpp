// Exchange formats on the generated large base: every writer of the format table against
// reading the same base's project file, and every writer and reader at two sizes, the
// second ten times the first, to show that they grow linearly.
//
// ORVX_BENCH_SCALE (default 1) scales the large base: 1 is 1,000 templates, 100,000 facts of
// 10 slots and 20,000 rules of 3 conditions and 2 actions; the small base is a tenth of it.
// The language formats (clips, drools, fuzzyclips) need the built program folder's Dll/.
#include "LargeBase.h"
#include "exchange/Formats.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kWriters[] = {"mdl", "owl", "rdf", "php", "php2", "dtables", "txt", "clips", "drools", "fuzzyclips"};
const char* const kReaders[] = {"mdl", "clips"};

struct Size {
    std::string name; // "large" or "small"
    QString project;  // its project file
    std::unique_ptr<TKnowledgeBase> base;
};

QTemporaryDir* g_dir = nullptr;
std::vector<Size> g_sizes;

// Whether each run starts with caches holding nothing of the last: the small base's data fits
// in this machine's last-level cache (hundreds of megabytes) and stays there from one
// repetition to the next, the large base's cannot. The growth from the small to the large
// base is compared both ways.
bool g_cold = false;

void evictCaches()
{
    static std::vector<unsigned char> other(size_t{1} << 30); // larger than the caches
    for (size_t i = 0; i < other.size(); i += 64)
        other[i] = static_cast<unsigned char>(other[i] + 1);
    benchmark::DoNotOptimize(other.data());
}

// Before a timed run: what earlier runs left to write is written out, and with g_cold the
// caches are emptied.
void prepare(benchmark::State& state)
{
    state.PauseTiming();
    ::sync();
    if (g_cold)
        evictCaches();
    state.ResumeTiming();
}

std::unique_ptr<TKnowledgeBase> freshBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    return kb;
}

QString outFile(const std::string& format, const std::string& size)
{
    return g_dir->filePath(QString::fromStdString("out-" + size + "." + format));
}

void readProject(benchmark::State& state, const Size* size)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = freshBase();
        state.ResumeTiming();
        prepare(state);
        if (ProjectFile::ReadQuiet(size->project, *kb) != 0)
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

void writeFormat(benchmark::State& state, const TFormat* format, const Size* size)
{
    const QString out = outFile(format->Key.toStdString(), size->name);
    for (auto _ : state) {
        // A write ends by syncing its file, and the file system may then write out whatever
        // earlier runs left unwritten, on this process's time: prepare writes that out first.
        prepare(state);
        if (!format->Write(*size->base, out))
            state.SkipWithError("write failed");
    }
}

void readFormat(benchmark::State& state, const TFormat* format, const Size* size)
{
    const QString in = outFile(format->Key.toStdString(), size->name);
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = freshBase();
        state.ResumeTiming();
        prepare(state);
        if (!format->Read(in, *kb))
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

double fastest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

class MinReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min" && r.iterations > 0)
                cpu[r.run_name.function_name] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

bool usable(const TFormat* f)
{
    return f && (f->Library.isEmpty() || QFileInfo::exists(f->LibraryPath()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    const char* scaleEnv = std::getenv("ORVX_BENCH_SCALE");
    const double scale = scaleEnv && std::atof(scaleEnv) > 0 ? std::atof(scaleEnv) : 1.0;
    QTemporaryDir dir;
    g_dir = &dir;
    for (const auto& [name, factor] : {std::pair<std::string, double>{"large", scale}, {"small", scale / 10}}) {
        Size s;
        s.name = name;
        s.project = dir.filePath(QString::fromStdString(name + ".ekb"));
        const LargeBaseParams p = LargeBaseParams::Scaled(factor);
        if (WriteLargeBase(p, s.project) != 0) {
            std::fprintf(stderr, "could not write the %s base\n", name.c_str());
            return 1;
        }
        s.base = freshBase();
        if (ProjectFile::ReadQuiet(s.project, *s.base) != 0)
            return 1;
        std::printf("%s base: %d templates, %d facts, %d rules, %d rule templates; project file %.1f MB\n", name.c_str(),
                    p.templates, p.facts, p.rules, p.ruleTemplates, QFileInfo(s.project).size() / 1e6);
        g_sizes.push_back(std::move(s));
    }

    // The fastest of several runs of each: the small base's runs take a tenth of the time and
    // swing more on a shared machine, so it gets more of them for as steady a minimum.
    constexpr int kLargeRuns = 5, kSmallRuns = 9;
    auto configure = [](benchmark::internal::Benchmark* b, const Size& s) {
        b->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(s.name == "small" ? kSmallRuns : kLargeRuns)
            ->ComputeStatistics("min", fastest);
    };
    configure(benchmark::RegisterBenchmark("read_project/large", readProject, &g_sizes[0]), g_sizes[0]);
    std::vector<std::string> writers, readers;
    for (const char* key : kWriters) {
        const TFormat* f = Formats::Find(QString::fromLatin1(key));
        if (!usable(f) || !f->CanWrite()) {
            std::printf("(%s: not measured, its library is missing)\n", key);
            continue;
        }
        writers.push_back(key);
        for (const Size& s : g_sizes)
            configure(benchmark::RegisterBenchmark(("write_" + std::string(key) + "/" + s.name).c_str(), writeFormat, f, &s), s);
    }
    for (const char* key : kReaders) {
        const TFormat* f = Formats::Find(QString::fromLatin1(key));
        if (!usable(f) || !f->CanRead())
            continue;
        readers.push_back(key);
        // The files read are the ones the writers made: write once here, before timing.
        for (const Size& s : g_sizes)
            if (!f->Write(*s.base, outFile(key, s.name))) {
                std::fprintf(stderr, "could not write the %s file to read\n", key);
                return 1;
            }
        for (const Size& s : g_sizes)
            configure(benchmark::RegisterBenchmark(("read_" + std::string(key) + "/" + s.name).c_str(), readFormat, f, &s), s);
    }

    MinReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe same again, each run starting with the caches emptied:\n");
    g_cold = true;
    MinReporter cold;
    benchmark::RunSpecifiedBenchmarks(&cold);

    auto ratio = [](const MinReporter& r, const std::string& what, const std::string& a, const std::string& b, double target) {
        const auto x = r.cpu.find(a), y = r.cpu.find(b);
        if (x == r.cpu.end() || y == r.cpu.end() || x->second <= 0 || y->second <= 0)
            return;
        const double v = x->second / y->second;
        std::printf("%-66s %6.2f   (target <= %.0f)  %s\n", what.c_str(), v, target, v <= target ? "met" : "NOT MET");
    };
    std::printf("\nRatios of CPU time (same run, fastest of %d runs of the large base, %d of the small):\n", kLargeRuns,
                kSmallRuns);
    for (const std::string& w : writers)
        ratio(reporter, "write " + w + " / read the project file (large)", "write_" + w + "/large", "read_project/large", 1);
    for (const auto& [r, how] : {std::pair<const MinReporter*, const char*>{&cold, "caches emptied"}, {&reporter, "warm"}}) {
        for (const std::string& w : writers)
            ratio(*r, "write " + w + ": large / small (10x the base), " + how, "write_" + w + "/large", "write_" + w + "/small", 12);
        for (const std::string& rd : readers)
            ratio(*r, "read " + rd + ": large / small (10x the base), " + how, "read_" + rd + "/large", "read_" + rd + "/small", 12);
    }
    benchmark::Shutdown();
    return 0;
}
