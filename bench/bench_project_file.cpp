// Project file reading and writing on one large generated base, each against what bare
// pugixml does with the same file: parsing it (reference for reading) and serialising the
// parsed document to a file (reference for writing; ours also syncs the file to disk
// before it replaces the old one). Also the memory the loaded base takes against the
// file's size, and the peak memory of a whole `orvx-cli info` process reading the file
// against the file's size.
//
// ORVX_BENCH_SCALE (default 1) scales the base: 1 is 1,000 templates, 100,000 facts of
// 10 slots and 20,000 rules of 3 conditions and 2 actions.
#include "LargeBase.h"
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_file;                  // the generated project file
TKnowledgeBase* g_loaded = nullptr; // the base read from it, written back by the write benchmark

std::unique_ptr<TKnowledgeBase> freshBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    return kb;
}

void BM_ReadProjectFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = freshBase();
        state.ResumeTiming();
        if (ProjectFile::ReadQuiet(g_file, *kb) != 0)
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

void BM_PugixmlParseReference(benchmark::State& state)
{
    const std::string path = g_file.toStdString();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
}

void BM_WriteProjectFile(benchmark::State& state)
{
    const QString out = g_dir->filePath("written.ekb");
    for (auto _ : state)
        if (ProjectFile::WriteQuiet(*g_loaded, out) != 0)
            state.SkipWithError("write failed");
}

void BM_PugixmlSaveReference(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_file(g_file.toStdString().c_str());
    const std::string out = g_dir->filePath("pugixml.ekb").toStdString();
    for (auto _ : state)
        if (!doc.save_file(out.c_str(), "", pugi::format_raw | pugi::format_no_declaration))
            state.SkipWithError("save failed");
}

// The document alone, in memory: what the writer does without the file system.
void BM_SerialiseProjectInMemory(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectFile::ToBytes(*g_loaded).size());
}

struct StringWriter : pugi::xml_writer {
    std::string data;
    void write(const void* d, size_t size) override { data.append(static_cast<const char*>(d), size); }
};

void BM_PugixmlSaveInMemoryReference(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_file(g_file.toStdString().c_str());
    for (auto _ : state) {
        StringWriter w;
        doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
        benchmark::DoNotOptimize(w.data.size());
    }
}

// Each operation runs once per repetition and the fastest repetition counts: the first
// one pays for memory the process has not touched yet, and the machine is shared.
double fastest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_ReadProjectFile)->Apply(configure);
BENCHMARK(BM_PugixmlParseReference)->Apply(configure);
BENCHMARK(BM_WriteProjectFile)->Apply(configure);
BENCHMARK(BM_PugixmlSaveReference)->Apply(configure);
BENCHMARK(BM_SerialiseProjectInMemory)->Apply(configure);
BENCHMARK(BM_PugixmlSaveInMemoryReference)->Apply(configure);

// Keeps the fastest wall and CPU time of every benchmark for the ratios printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min" && r.iterations > 0)
                times[r.run_name.function_name] = {r.real_accumulated_time / static_cast<double>(r.iterations),
                                                   r.cpu_accumulated_time / static_cast<double>(r.iterations)};
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void ratio(const char* what, double value, double target)
{
    std::printf("%-52s %6.2f   (target <= %.1f)  %s\n", what, value, target, value <= target ? "met" : "NOT MET");
}

// The peak resident size in bytes of a whole `orvx-cli info FILE` process, -1 when it could
// not be run or failed. The child shares this process's memory until it starts the program
// and takes this process's peak as the floor of its own: run it while this one is small.
double cliInfoPeakBytes(const QString& file)
{
    const std::string cli = ORVX_PROGRAM_DIR "/orvx-cli";
    const std::string path = file.toStdString();
    char* const argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("info"), const_cast<char*>(path.c_str()),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const char* scaleEnv = std::getenv("ORVX_BENCH_SCALE");
    const double scale = scaleEnv ? std::atof(scaleEnv) : 1.0;
    QTemporaryDir dir;
    g_dir = &dir;
    g_file = dir.filePath("large.ekb");
    const LargeBaseParams params = LargeBaseParams::Scaled(scale > 0 ? scale : 1.0);
    // The base is built and written by a child process: a process started later inherits
    // its parent's peak memory as its own, so this one stays small until the orvx-cli
    // runs are measured.
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(WriteLargeBase(params, g_file) == 0 ? 0 : 1);
    int writerStatus = 0;
    if (writer < 0 || ::waitpid(writer, &writerStatus, 0) != writer || !WIFEXITED(writerStatus)
        || WEXITSTATUS(writerStatus) != 0) {
        std::fprintf(stderr, "could not write the large base\n");
        return 1;
    }
    // The smallest of three runs: other jobs on the machine do not make a process larger,
    // but the first run may find the file out of the page cache.
    double peak = -1;
    for (int run = 0; run < 3; ++run) {
        const double p = cliInfoPeakBytes(g_file);
        if (p > 0 && (peak < 0 || p < peak))
            peak = p;
    }
    const double fileBytes = static_cast<double>(QFileInfo(g_file).size());
    std::printf("Large base: %d templates, %d facts x %d slots, %d rules (%d conditions, %d actions); file %.1f MB\n",
                params.templates, params.facts, params.slotsPerTemplate, params.rules, params.conditionsPerRule,
                params.actionsPerRule, fileBytes / 1e6);

    // Memory of the loaded base: resident size before and after reading, with freed
    // memory handed back to the system first so that the parser's pages do not count.
    malloc_trim(0);
    const long before = residentKiB();
    auto loaded = freshBase();
    if (ProjectFile::ReadQuiet(g_file, *loaded) != 0) {
        std::fprintf(stderr, "could not read the large base\n");
        return 1;
    }
    malloc_trim(0);
    const double baseBytes = static_cast<double>(residentKiB() - before) * 1024.0;
    g_loaded = loaded.get();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto t = [&](const char* name) { return reporter.times[name]; };
    auto both = [&](const char* what, const char* ours, const char* reference, double target) {
        const auto a = t(ours);
        const auto b = t(reference);
        if (b.wall <= 0 || b.cpu <= 0)
            return;
        ratio((std::string(what) + " (wall)").c_str(), a.wall / b.wall, target);
        ratio((std::string(what) + " (CPU)").c_str(), a.cpu / b.cpu, target);
    };
    std::printf("\nRatios (same file, same run, fastest of 5 each):\n");
    both("read .ekb into a base / pugixml parse", "BM_ReadProjectFile", "BM_PugixmlParseReference", 2);
    both("write base to .ekb / pugixml save", "BM_WriteProjectFile", "BM_PugixmlSaveReference", 3);
    if (t("BM_PugixmlSaveInMemoryReference").cpu > 0)
        std::printf("%-52s %6.2f   (in memory, for information)\n", "serialise base / pugixml serialise (CPU)",
                    t("BM_SerialiseProjectInMemory").cpu / t("BM_PugixmlSaveInMemoryReference").cpu);
    ratio("resident memory of the loaded base / file size", baseBytes / fileBytes, 1.5);
    std::printf("(loaded base %.1f MB resident, file %.1f MB)\n", baseBytes / 1e6, fileBytes / 1e6);
    if (peak > 0) {
        ratio("peak resident memory of orvx-cli info / file size", peak / fileBytes, 2.5);
        std::printf("(orvx-cli info peak %.1f MB resident)\n", peak / 1e6);
    } else {
        std::printf("orvx-cli info could not be run on the file\n");
    }
    benchmark::Shutdown();
    return 0;
}
