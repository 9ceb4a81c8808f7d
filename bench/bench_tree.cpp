// Building the project tree of a large base off screen (1,000 templates, 100,000 facts,
// 20,000 rules): the whole tree as the main window builds it, shown and painted once. Each
// figure is given as its ratio to the 2 s the window may freeze (budget_ratio below 1 meets
// it), and as a machine-speed reference measured in the same run, against putting as many
// plain one-line items into a tree widget (plain_ratio).
#include "LargeTreeBase.h"
#include "gui/presentation/ProjectTree.h"
#include "presentation/TreeBranches.h"
#include "model/Rule.h"
#include "gui/presentation/TreeItems.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr double kBudgetSeconds = 2.0;

const std::shared_ptr<TKnowledgeBase>& largeBase()
{
    static const auto kb = MakeLargeTreeBase();
    return kb;
}

template <class Body>
double timed(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double& plainSeconds()
{
    static double s = 0;
    return s;
}

void report(benchmark::State& state, double seconds, int items)
{
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["ms"] = mean * 1000.0;
    state.counters["items"] = items;
    state.counters["budget_ratio"] = mean / kBudgetSeconds;
    if (plainSeconds() > 0)
        state.counters["plain_ratio"] = mean / plainSeconds();
}

int countItems(QTreeWidget& tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++n;
    return n;
}

struct Window {
    Window()
    {
        PrepareProjectTree(&tree);
        tree.resize(400, 700);
        tree.show();
    }
    QTreeWidget tree;
};

// As many one-line items as the large tree has, in groups of the same sizes: what the
// widget itself costs on this machine.
void BM_PlainItemsReference(benchmark::State& state)
{
    Window w;
    ProjectTree::Build(&w.tree, {largeBase()});
    const int items = countItems(w.tree);
    double seconds = 0;
    for (auto _ : state) {
        seconds += timed([&] {
            w.tree.clear();
            auto* root = new QTreeWidgetItem(&w.tree, QStringList{QStringLiteral("root")}); // owned by the tree
            QList<QTreeWidgetItem*> children;
            children.reserve(items);
            for (int i = 1; i < items; ++i)
                children.append(new QTreeWidgetItem(QStringList{QStringLiteral("[F%1] Template").arg(i)}));
            root->addChildren(children);
            root->setExpanded(true);
            benchmark::DoNotOptimize(w.tree.grab());
        });
    }
    plainSeconds() = seconds / static_cast<double>(state.iterations());
    report(state, seconds, items);
}
BENCHMARK(BM_PlainItemsReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// The node tree alone, without widgets.
void BM_CoreProjectTree(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state)
        seconds += timed([&] { benchmark::DoNotOptimize(TreeBranches::ProjectTree({largeBase()})); });
    report(state, seconds, 0);
}
BENCHMARK(BM_CoreProjectTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the window does: clear, build, reassign the pictures, then paint.
void BM_BuildLargeProjectTree(benchmark::State& state)
{
    Window w;
    double seconds = 0;
    int items = 0;
    for (auto _ : state) {
        seconds += timed([&] {
            ProjectTree::Build(&w.tree, {largeBase()});
            benchmark::DoNotOptimize(w.tree.grab());
        });
        items = countItems(w.tree);
    }
    report(state, seconds, items);
}
BENCHMARK(BM_BuildLargeProjectTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison: every slot, condition, action and term made up front, as a tree without
// deferred parts would; the reason the parts wait until an element is opened.
void BM_BuildLargeProjectTreeAllParts(benchmark::State& state)
{
    Window w;
    double seconds = 0;
    int items = 0;
    for (auto _ : state) {
        seconds += timed([&] {
            w.tree.clear();
            TreeItems::AddNode(&w.tree, nullptr, TreeBranches::ProjectTree({largeBase()}, TreeBranches::TOptions{false}));
            ProjectTree::ReassignImages(&w.tree);
            benchmark::DoNotOptimize(w.tree.grab());
        });
        items = countItems(w.tree);
    }
    report(state, seconds, items);
}
BENCHMARK(BM_BuildLargeProjectTreeAllParts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening one rule of the large tree: its conditions and actions are made then.
void BM_OpenOneRule(benchmark::State& state)
{
    Window w;
    ProjectTree::Build(&w.tree, {largeBase()});
    const TObject* rule = (*largeBase()->Rules)[12345];
    double seconds = 0;
    for (auto _ : state) {
        QTreeWidgetItem* item = ProjectTree::FindNode(&w.tree, rule);
        state.PauseTiming();
        qDeleteAll(item->takeChildren());
        item->setData(0, TreeItems::DeferredRole, true);
        state.ResumeTiming();
        seconds += timed([&] { item->setExpanded(true); });
        item->setExpanded(false);
    }
    report(state, seconds, 0);
}
BENCHMARK(BM_OpenOneRule)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
