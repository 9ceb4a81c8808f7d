// Building an expert system from the generated large base (a folder with the program, its
// libraries, the language files and the base as a project file) against writing the same
// base's project file, in the same run. Target: at most 2 times. The CLIPS platform's build
// is printed against writing the project file too, without a target.
//
// ORVX_BENCH_SCALE (default 1) scales the base: 1 is 1,000 templates, 100,000 facts of
// 10 slots and 20,000 rules of 3 conditions and 2 actions. The program and the files the
// expert system receives come from the built program folder.
#include "LargeBase.h"
#include "RatioReporter.h"
#include "exchange/es/ExpertSystem.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* g_dir = nullptr;
TKnowledgeBase* g_base = nullptr;

void BM_WriteProjectFile(benchmark::State& state)
{
    const QString out = g_dir->filePath("written.ekb");
    for (auto _ : state)
        if (ProjectFile::WriteQuiet(*g_base, out) != 0)
            state.SkipWithError("write failed");
}

void build(benchmark::State& state, int platform)
{
    QDir parent(g_dir->filePath("Expert systems"));
    ExpertSystem::TBuildOptions options;
    options.Parent = parent.path();
    options.ProgramDir = QStringLiteral(ORVX_PROGRAM_DIR);
    options.Platform = platform;
    TTask& task = *g_base->Tasks->Items(0);
    for (auto _ : state) {
        options.Now = QDateTime::currentDateTime();
        const ExpertSystem::TBuildResult r = ExpertSystem::Build(*g_base, task, options);
        state.PauseTiming();
        if (!r.Created())
            state.SkipWithError(r.Failures.join(QStringLiteral("; ")).toStdString().c_str());
        QDir(r.Folder).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_BuildExpertSystem(benchmark::State& state)
{
    build(state, ExpertSystem::ProjectFilePlatform);
}

void BM_BuildExpertSystemClips(benchmark::State& state)
{
    build(state, ExpertSystem::ClipsPlatform);
}

void configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
}

BENCHMARK(BM_WriteProjectFile)->Apply(configure);
BENCHMARK(BM_BuildExpertSystem)->Apply(configure);
BENCHMARK(BM_BuildExpertSystemClips)->Apply(configure);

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
    QDir(dir.path()).mkdir(QStringLiteral("Expert systems"));
    // the CLIPS library of the program folder makes the program text
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    const LargeBaseParams params = LargeBaseParams::Scaled(scale > 0 ? scale : 1.0);
    auto base = MakeLargeBase(params);
    if (!base || base->Tasks->IsEmpty()) {
        std::fprintf(stderr, "could not make the large base\n");
        return 1;
    }
    g_base = base.get();
    std::printf("Large base: %d templates, %d facts, %d rules\n", params.templates, params.facts, params.rules);

    TRatioReporter reporter({
        {"Expert system (project file) / writing the project file", "BM_BuildExpertSystem/iterations:1/repeats:3",
         "BM_WriteProjectFile/iterations:1/repeats:3", 2.0},
        {"Expert system (CLIPS program) / writing the project file", "BM_BuildExpertSystemClips/iterations:1/repeats:3",
         "BM_WriteProjectFile/iterations:1/repeats:3", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
