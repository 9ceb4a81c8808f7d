// Importing delimited data against reading the same facts from a project file, and laying
// out the decision tables of the large base.
//
// The data file: 100,000 lines of a name and 10 values (scaled by ORVX_BENCH_SCALE), read
// and imported as cases of one template with duplicate detection. Its reference is reading
// a project file that holds the same template and the same 100,000 facts, in the same run
// (target: import at most 2 x the read). The decision tables: the layout of the large
// base's 20,000 rules in both orientations, which the window computes before it can answer
// again (target: at most 2 s).
#include "LargeBase.h"
#include "RatioReporter.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "reasoning/DataImport.h"
#include "storage/ProjectFile.h"
#include "visual/DecisionTableLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSlots = 10;
QString g_data;    // the delimited file
QString g_project; // the project file with the same facts
std::unique_ptr<TKnowledgeBase> g_rules; // the large base, for the decision tables

std::unique_ptr<TKnowledgeBase> caseBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    kb->Name = QStringLiteral("Cases");
    kb->ShortName = QStringLiteral("Cases");
    kb->Kind = 1;
    auto t = New<TTemplate>();
    t->ID = QStringLiteral("T001");
    t->Name = t->ShortName = QStringLiteral("Patient");
    for (int s = 0; s < kSlots; ++s) {
        auto slot = std::make_shared<TSlot>();
        slot->Name = slot->ShortName = QStringLiteral("Slot%1").arg(s);
        slot->DataType = QStringLiteral("String");
        t->Slots->Add(slot);
    }
    kb->Templates->Add(t);
    return kb;
}

DataImport::TMapping mapping()
{
    DataImport::TMapping m;
    m.HasName = true;
    m.NameColumn = 0;
    for (int s = 0; s < kSlots; ++s)
        m.Slots.push_back({{-1, 0, s}, s + 1});
    return m;
}

void BM_ImportCasesFromFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = caseBase();
        state.ResumeTiming();
        QStringList lines;
        if (DataImport::ReadLines(g_data, lines) != 0)
            state.SkipWithError("read failed");
        const auto r = DataImport::ImportCases(*kb, *(*kb->Templates)[0], lines, QLatin1Char(';'), 1, mapping());
        if (r.Failed || r.Added != lines.size())
            state.SkipWithError("import failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

void BM_ReadProjectFileReference(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = std::make_unique<TKnowledgeBase>();
        kb->Init();
        state.ResumeTiming();
        if (ProjectFile::ReadQuiet(g_project, *kb) != 0)
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.reset();
        state.ResumeTiming();
    }
}

void BM_DecisionTablesHorizontal(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecisionTables::ShowRulesAsTable(*g_rules, DecisionTables::TOrientation::Horizontal).Tables.size());
}

void BM_DecisionTablesVertical(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecisionTables::ShowRulesAsTable(*g_rules, DecisionTables::TOrientation::Vertical).Tables.size());
}

BENCHMARK(BM_ImportCasesFromFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BM_ReadProjectFileReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DecisionTablesHorizontal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DecisionTablesVertical)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The decision tables target is a time, not a ratio: printed against it.
class Reporter : public TRatioReporter {
public:
    using TRatioReporter::TRatioReporter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TRatioReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration
                && r.benchmark_name().find("DecisionTables") != std::string::npos) {
                const double seconds = r.GetAdjustedRealTime() / 1000.0;
                worst_ = std::max(worst_, seconds);
            }
    }
    void Finalize() override
    {
        TRatioReporter::Finalize();
        std::printf("decision tables of the large base, longest layout: %.2f s (target at most 2.00 s: %s)\n", worst_,
                    worst_ <= 2.0 ? "met" : "NOT met");
    }

private:
    double worst_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* scaleEnv = std::getenv("ORVX_BENCH_SCALE");
    const double scale = scaleEnv && std::atof(scaleEnv) > 0 ? std::atof(scaleEnv) : 1.0;
    const int lines = std::max(1, static_cast<int>(100000 * scale));

    QTemporaryDir dir;
    g_data = dir.filePath(QStringLiteral("cases.csv"));
    g_project = dir.filePath(QStringLiteral("cases.ekb"));
    {
        QFile f(g_data);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray bytes;
        for (int i = 0; i < lines; ++i) {
            bytes += "Patient " + QByteArray::number(i);
            for (int s = 0; s < kSlots; ++s)
                bytes += ';' + QByteArray::number((i * 7919 + s * 104729) % 1000003);
            bytes += "\r\n";
        }
        f.write(bytes);
    }
    // The project file of the reference holds what the import makes.
    auto kb = caseBase();
    QStringList all;
    DataImport::ReadLines(g_data, all);
    if (DataImport::ImportCases(*kb, *(*kb->Templates)[0], all, QLatin1Char(';'), 1, mapping()).Added != lines
        || ProjectFile::WriteQuiet(*kb, g_project) != 0) {
        std::fprintf(stderr, "could not prepare the data\n");
        return 1;
    }
    kb.reset();
    LargeBaseParams params = LargeBaseParams::Scaled(scale);
    params.facts = 1;
    g_rules = MakeLargeBase(params);
    std::printf("%d data lines; large base with %d rules\n", lines, params.rules);

    Reporter reporter({{"import of the data file / reading the same facts from a project file",
                        "BM_ImportCasesFromFile/iterations:1/repeats:3", "BM_ReadProjectFileReference/iterations:1/repeats:3",
                        2.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_rules.reset();
    return 0;
}
