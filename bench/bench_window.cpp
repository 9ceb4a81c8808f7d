// The main window on the large base (1,000 templates, 100,000 facts, 20,000 rules): opening
// it into the window, then selecting its nodes one by one, as a user browsing it would. Each
// figure is a time the window cannot answer the user; ratios are printed against the 2 s the
// window may freeze (budget) and against building the bare project tree of the same base in
// the same run (the tree widget's own cost on this machine).
#include "LargeTreeBase.h"
#include "StallProbe.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "gui/presentation/CodeView.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/shell/ElementPages.h"
#include "gui/shell/ElementShell.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProjectShell.h"
#include "gui/shell/ProjectTreeView.h"
#include "storage/OpenBases.h"
#include "util/ProgramFolder.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

namespace {

constexpr double kBudgetSeconds = 2.0;

template <class Body>
double timed(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<TKnowledgeBase> largeBase()
{
    static const auto kb = MakeLargeTreeBase();
    return kb;
}

struct Window {
    Window()
    {
        ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
        form.resize(1280, 800);
        form.show();
        QApplication::processEvents();
    }
    ~Window()
    {
        form.Shell().Bases().Replace({});
    }
    TMainForm form;
};

void budget(benchmark::State& state, double worst)
{
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["budget_ratio"] = worst / kBudgetSeconds;
}

// Reference: the bare project tree of the base in a plain tree widget.
void BM_BareTreeReference(benchmark::State& state)
{
    QTreeWidget tree;
    PrepareProjectTree(&tree);
    tree.resize(400, 700);
    tree.show();
    for (auto _ : state)
        ProjectTree::Build(&tree, {largeBase()});
}
BENCHMARK(BM_BareTreeReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// The base joins the open-base list: the tree is rebuilt and the root shown.
void BM_OpenIntoWindow(benchmark::State& state)
{
    Window w;
    double worst = 0;
    for (auto _ : state) {
        worst = std::max(worst, timed([&] { w.form.Shell().Bases().Add(largeBase()); }));
        state.PauseTiming();
        w.form.Shell().Bases().Replace({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    budget(state, worst);
}
BENCHMARK(BM_OpenIntoWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Selecting elements of every kind and their parts: description, diagram and code.
void BM_SelectElements(benchmark::State& state)
{
    Window w;
    w.form.Shell().Bases().Add(largeBase());
    TProjectTreeView& tree = w.form.Shell().Tree();
    const auto kb = largeBase();
    std::vector<const TObject*> targets;
    for (int i = 0; i < 20; ++i) {
        targets.push_back((*kb->Templates)[i * 47 % kb->Templates->Count()]);
        targets.push_back((*kb->Facts)[i * 4999 % kb->Facts->Count()]);
        targets.push_back((*kb->Rules)[i * 997 % kb->Rules->Count()]);
        targets.push_back((*(*kb->Rules)[i * 991 % kb->Rules->Count()]->Conditions)[0]);
    }
    double worst = 0;
    for (auto _ : state)
        for (const TObject* t : targets)
            worst = std::max(worst, timed([&] { tree.Select(*t); }));
    state.counters["selections"] = static_cast<double>(targets.size());
    budget(state, worst);
}
BENCHMARK(BM_SelectElements)->Unit(benchmark::kMillisecond)->Iterations(1);

// Selecting the base node: the description lists all its elements.
void BM_SelectBase(benchmark::State& state)
{
    Window w;
    w.form.Shell().Bases().Add(largeBase());
    TProjectTreeView& tree = w.form.Shell().Tree();
    double worst = 0;
    for (auto _ : state) {
        tree.setCurrentItem(tree.topLevelItem(0));
        worst = std::max(worst, timed([&] { tree.Select(*largeBase()); }));
    }
    budget(state, worst);
}
BENCHMARK(BM_SelectBase)->Unit(benchmark::kMillisecond)->Iterations(1);

// The code page shown with the base selected: the whole program is made and put on the page.
// The figure is the longest time the window could not answer from showing the page until
// the whole program is on it (target: at most 0.5 s).
void BM_ShowBaseCode(benchmark::State& state)
{
    constexpr double kTargetSeconds = 0.5;
    Window w;
    w.form.Shell().Bases().Add(largeBase());
    TProjectTreeView& tree = w.form.Shell().Tree();
    TElementPages& pages = w.form.Elements().Pages();
    tree.Select(*largeBase());
    double worst = 0;
    double whole = 0;
    int lines = 0;
    for (auto _ : state) {
        pages.Tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        TStallProbe probe;
        pages.Tabs()->setCurrentWidget(pages.Code()->parentWidget());
        while (pages.CodeBeingWritten())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        worst = std::max(worst, probe.WorstSeconds());
        whole = std::max(whole, probe.Now());
        lines = pages.Code()->lineCount();
    }
    budget(state, worst);
    state.counters["stall_target_ratio"] = worst / kTargetSeconds;
    state.counters["whole_s"] = whole;
    state.counters["lines"] = lines;
    state.SetLabel(QStringLiteral("longest stall %1 s, target at most %2 s: %3")
                       .arg(worst, 0, 'f', 3)
                       .arg(kTargetSeconds)
                       .arg(worst <= kTargetSeconds ? QStringLiteral("met") : QStringLiteral("not met"))
                       .toStdString());
}
BENCHMARK(BM_ShowBaseCode)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
