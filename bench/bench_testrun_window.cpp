// The test dialog "Testing the rule-base" on the large base (1,000 templates, 100,000 facts,
// 20,000 rules; ORVX_BENCH_SCALE scales it): Next runs it in orvx-engine while a probe timer
// every 5 ms records the longest time the window's event loop did not come round, i.e. the
// longest the window could not answer. The same probe on the idle dialog in the same run is
// the reference; the target is 0.2 s. A second run is cancelled after a second, timing how
// long the cancel takes to free the dialog.
#include "LargeBase.h"
#include "StallProbe.h"
#include "model/KnowledgeBase.h"
#include "gui/reasoning/TestRunForm.h"
#include "gui/shell/MessageBox.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRunner.h"
#include "util/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTargetSeconds = 0.2;

std::shared_ptr<TKnowledgeBase> largeBase()
{
    static const std::shared_ptr<TKnowledgeBase> kb = [] {
        const char* scale = std::getenv("ORVX_BENCH_SCALE");
        const double factor = scale ? std::atof(scale) : 1.0;
        return std::shared_ptr<TKnowledgeBase>(MakeLargeBase(LargeBaseParams::Scaled(factor > 0 ? factor : 1.0)));
    }();
    return kb;
}

void spinUntil(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

double idleReference = 0;
double runStall = 0;
double runStallAt = 0;
double layoutStall = 0;
double runSeconds = 0;
double cancelSeconds = 0;
qint64 firings = 0;

void BM_IdleDialogStall(benchmark::State& state)
{
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    const auto previous = SetMessageBoxAnswerer([](int, int, const QString&) { return 0; });
    const auto kb = largeBase();
    TTestRunForm form({{kb}, nullptr, nullptr, nullptr});
    form.show();
    for (auto _ : state) {
        TStallProbe probe;
        QElapsedTimer t;
        t.start();
        spinUntil([&] { return t.elapsed() > 1000; });
        idleReference = probe.WorstSeconds();
    }
    state.counters["worst_s"] = idleReference;
    SetMessageBoxAnswerer(previous);
}
BENCHMARK(BM_IdleDialogStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TestRunDialogStall(benchmark::State& state)
{
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    const auto previous = SetMessageBoxAnswerer([](int, int, const QString&) { return 0; });
    const auto kb = largeBase();
    for (auto _ : state) {
        TTestRunForm form({{kb}, nullptr, nullptr, nullptr});
        form.show();
        {
            QElapsedTimer settle;
            settle.start();
            spinUntil([&] { return settle.elapsed() > 500; });
        }
        TStallProbe probe;
        QElapsedTimer t;
        t.start();
        form.Forward();
        while (form.IsRunning())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        runStall = probe.WorstSeconds(); // while the engine ran
        runStallAt = probe.WorstAt();
        probe.Restart();
        QApplication::processEvents(); // the results laid out
        layoutStall = probe.WorstSeconds();
        runSeconds = double(t.elapsed()) / 1000;
        firings = form.LastRun() && form.LastRun()->KB ? form.LastRun()->KB->FiredRules.size() : -1;

        // A second run, cancelled after a second.
        form.Back();
        form.Forward();
        QElapsedTimer wait;
        wait.start();
        spinUntil([&] { return wait.elapsed() > 1000; });
        QElapsedTimer c;
        c.start();
        if (auto* cancel = form.findChild<QPushButton*>("CancelRunButton"))
            cancel->click();
        spinUntil([&] { return !form.IsRunning(); });
        cancelSeconds = double(c.elapsed()) / 1000;
    }
    state.counters["worst_stall_s"] = runStall;
    state.counters["layout_s"] = layoutStall;
    state.counters["run_s"] = runSeconds;
    state.counters["cancel_s"] = cancelSeconds;
    state.counters["firings"] = double(firings);
    SetMessageBoxAnswerer(previous);
    std::printf("test run of the large base: longest stall while it ran %.3f s (from %.1f s into the run; idle dialog %.3f s; ratio %.1f); "
                "target <= %.1f s: %s; laying out the results (input queued) %.3f s; run %.1f s, %lld firings; "
                "cancelled in %.3f s\n",
                runStall, runStallAt, idleReference, idleReference > 0 ? runStall / idleReference : 0.0, kTargetSeconds,
                runStall <= kTargetSeconds ? "met" : "NOT met", layoutStall, runSeconds, static_cast<long long>(firings),
                cancelSeconds);
}
BENCHMARK(BM_TestRunDialogStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
