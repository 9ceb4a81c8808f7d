// The export and import dialog and the entity report on the generated large base.
//
// - How long the window cannot answer while exporting all of it to CLIPS: opening the
//   dialog (its check tree) and ticking everything, which run on the window's thread, plus
//   the longest gap of the event loop while the dialog writes the export. Target: at most
//   2 s for the whole, shown beside reading the base's project file as the reference of
//   this run.
// - The .docx report against writing the base's project file (target: at most 3x), and
//   the memory the report takes beyond the base, at two sizes, the second ten times the
//   first: it must not grow with the number of facts.
//
// ORVX_BENCH_SCALE (default 1) scales the base as in bench_exchange. Runs off screen.
#include "LargeBase.h"
#include "RatioReporter.h"
#include "StallProbe.h"
#include "exchange/Formats.h"
#include "exchange/report/EntityReport.h"
#include "exchange/transfer/ElementSelection.h"
#include "exchange/transfer/Transfer.h"
#include "gui/dialogs/TransferDialog.h"
#include "model/KnowledgeBase.h"
#include "storage/EditRunner.h"
#include "storage/LanguageFiles.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"
#include "storage/commands/CommandUi.h"
#include "util/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

class SilentUi : public TCommandUi {
public:
    void Tell(TMessageKind, const QString&) override {}
    bool AskYesNo(const QString&) override { return true; }
    QString ChooseFileToOpen(const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFileToSave(const QString&, const QString&, const QString&) override { return SaveAs; }
    void ShowStartDialog() override {}
    void SetCaption(const QString&) override {}
    void Select(const TObject&) override {}
    QString SaveAs;
};

struct Size {
    std::string name;
    QString project;
    std::shared_ptr<TKnowledgeBase> base;
};

QTemporaryDir* g_dir = nullptr;
std::vector<Size> g_sizes;
std::map<std::string, long> g_reportGrowthKb;
double g_exportStall = -1;

// Resident memory of this process in kB.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void readProject(benchmark::State& state, const Size* s)
{
    for (auto _ : state) {
        TKnowledgeBase kb;
        kb.Init();
        if (ProjectFile::ReadQuiet(s->project, kb) != 0)
            state.SkipWithError("read failed");
        state.PauseTiming();
        kb.Init();
        state.ResumeTiming();
    }
}

void writeProject(benchmark::State& state, const Size* s)
{
    const QString out = g_dir->filePath(QString::fromStdString("copy-" + s->name + ".ekb"));
    for (auto _ : state)
        if (ProjectFile::WriteQuiet(*s->base, out) != 0)
            state.SkipWithError("write failed");
}

void report(benchmark::State& state, const Size* s)
{
    const QString out = g_dir->filePath(QString::fromStdString("report-" + s->name + ".docx"));
    for (auto _ : state) {
        const long before = residentKb();
        long peak = before;
        const TFormatResult r = EntityReport::Write(*s->base, out, [&](const QString&) { peak = std::max(peak, residentKb()); });
        peak = std::max(peak, residentKb());
        if (!r)
            state.SkipWithError("report failed");
        g_reportGrowthKb[s->name] = std::max(g_reportGrowthKb[s->name], peak - before);
    }
}

// Opening the dialog on the base and ticking everything, as the user's one click on the
// base node does.
void dialogTree(benchmark::State& state, const Size* s)
{
    TOpenBases bases;
    bases.Add(s->base);
    TOperationsLog log(bases);
    TEditRunner edits(log);
    SilentUi ui;
    TLanguageFiles language(ProgramFolder::Path(QStringLiteral("Lang")));
    for (auto _ : state) {
        TTransferDialog d(4, nullptr, {bases, edits, ui, language, QString()});
        d.Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        if (d.Selection()->TickedCount() == 0)
            state.SkipWithError("nothing ticked");
    }
}

// The export as the dialog's run button makes it: the file written away from the window's
// thread while a probe notes the longest the window could not answer.
void exportClips(benchmark::State& state, const Size* s)
{
    TOpenBases bases;
    bases.Add(s->base);
    TOperationsLog log(bases);
    TEditRunner edits(log);
    SilentUi ui;
    ui.SaveAs = g_dir->filePath(QString::fromStdString("all-" + s->name + ".clp"));
    TLanguageFiles language(ProgramFolder::Path(QStringLiteral("Lang")));
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TTransferDialog>(4, nullptr, TTransferDialog::TServices{bases, edits, ui, language, QString()});
        d->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        TStallProbe probe;
        state.ResumeTiming();
        d->Run();
        state.PauseTiming();
        g_exportStall = std::max(g_exportStall, probe.WorstSeconds());
        if (d->Result() != 0)
            state.SkipWithError("export failed");
        d.reset();
        state.ResumeTiming();
    }
}

// The ratios of the run, and the wall time of each benchmark (ms) for the absolute target.
class TransferReporter : public TRatioReporter {
public:
    using TRatioReporter::TRatioReporter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TRatioReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                wallMs[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> wallMs;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
        if (WriteLargeBase(p, s.project) != 0)
            return 1;
        s.base = std::make_shared<TKnowledgeBase>();
        s.base->Init();
        if (ProjectFile::ReadQuiet(s.project, *s.base) != 0)
            return 1;
        std::printf("%s base: %d templates, %d facts, %d rules\n", name.c_str(), p.templates, p.facts, p.rules);
        g_sizes.push_back(std::move(s));
    }
    auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1); };
    const Size* large = &g_sizes[0];
    const bool clips = QFileInfo::exists(Formats::Find(Formats::kClips)->LibraryPath());
    configure(benchmark::RegisterBenchmark("read_project/large", readProject, large));
    configure(benchmark::RegisterBenchmark("dialog_tree/large", dialogTree, large));
    if (clips)
        // The file is written on a thread of its own: the ratio takes the processor time of
        // every thread of the process.
        configure(benchmark::RegisterBenchmark("export_clips/large", exportClips, large)->MeasureProcessCPUTime());
    else
        std::printf("(export_clips: not measured, Dll/cs is missing)\n");
    for (const Size& s : g_sizes) {
        configure(benchmark::RegisterBenchmark(("write_project/" + s.name).c_str(), writeProject, &s));
        configure(benchmark::RegisterBenchmark(("report/" + s.name).c_str(), report, &s));
    }
    TransferReporter reporter({
        {"report / write the project file (large)", "report/large/iterations:1", "write_project/large/iterations:1", 3},
        {"dialog tree / read the project file (large)", "dialog_tree/large/iterations:1", "read_project/large/iterations:1", 0},
        {"CLIPS export / read the project file (large)", "export_clips/large/iterations:1/process_time", "read_project/large/iterations:1", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("%-58s %6ld kB (small base: %ld kB)\n", "memory the report takes beyond the base (large)",
                g_reportGrowthKb["large"], g_reportGrowthKb["small"]);
    auto& t = reporter.wallMs;
    if (!t.count("dialog_tree/large/iterations:1") || !t.count("export_clips/large/iterations:1/process_time")) {
        benchmark::Shutdown();
        return 0;
    }
    const double tree = t["dialog_tree/large/iterations:1"] / 1000.0;
    const double blocked = tree + g_exportStall;
    std::printf("%-58s %6.2f s (dialog tree and tick all %.2f s, longest stall while exporting %.2f s; "
                "target at most 2 s: %s)\n",
                "window blocked: dialog tree, tick all, CLIPS export", blocked, tree, g_exportStall,
                blocked <= 2.0 ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
