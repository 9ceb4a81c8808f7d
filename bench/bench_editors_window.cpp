// How long the rule editor and the Tiny Loom editor keep the window from answering while
// they open: the rule editor on a rule of 30 conditions and 10 actions (target 0.2 s), the
// Tiny Loom editor on the large base (1,000 templates, 100,000 facts, 20,000 rules;
// ORVX_BENCH_SCALE scales it; target 2 s). Opening runs on the window's thread, so the time
// from the command to the first turn of the event loop with the window shown is the time it
// cannot answer. The reference, measured in the same run, is the longest gap of the idle
// event loop with the same window open.
#include "LargeBase.h"
#include "editing/RuleEditor.h"
#include "gui/editors/RuleEditorForm.h"
#include "gui/visual/TinyLoomForm.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::shared_ptr<TKnowledgeBase> largeBase()
{
    static const std::shared_ptr<TKnowledgeBase> kb = [] {
        const char* scale = std::getenv("ORVX_BENCH_SCALE");
        const double factor = scale ? std::atof(scale) : 1.0;
        return std::shared_ptr<TKnowledgeBase>(MakeLargeBase(LargeBaseParams::Scaled(factor > 0 ? factor : 1.0)));
    }();
    return kb;
}

// A base of 40 templates of 10 slots (text slots with allowed values, numbers) and one rule
// with a condition on each of 30 of them and an action on each of the other 10.
std::shared_ptr<TKnowledgeBase> wideRuleBase()
{
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    kb->Name = QStringLiteral("Wide");
    auto r = New<TRule>();
    r->ID = QStringLiteral("R001");
    r->Name = r->ShortName = QStringLiteral("Wide rule");
    for (int t = 0; t < 40; ++t) {
        auto templ = New<TTemplate>();
        templ->ID = QStringLiteral("T%1").arg(t + 1, 3, 10, QLatin1Char('0'));
        templ->Name = templ->ShortName = QStringLiteral("Part%1").arg(t);
        for (int s = 0; s < 10; ++s) {
            auto slot = std::make_shared<TSlot>();
            slot->Name = slot->ShortName = QStringLiteral("p%1").arg(s);
            slot->DataType = s % 2 ? QStringLiteral("Number") : QStringLiteral("String");
            slot->Value = s % 2 ? QString() : QStringLiteral("low;middle;high;unknown");
            templ->Slots->Add(slot);
        }
        kb->Templates->Add(templ);
        r->InserRuleComponent(t < 30 ? 0 : 1, t < 30 ? t : t - 30, t < 30 ? QStringLiteral("and") : QStringLiteral("add"),
                              templ.get());
    }
    for (const auto& c : *r->Conditions)
        c->Fact->Slot(0)->Value = QStringLiteral("high");
    for (const auto& a : *r->Actions)
        a->Fact->Slot(1)->Value = QStringLiteral("5");
    kb->Rules->Add(r);
    return kb;
}

// The time from `open` to the first turn of the event loop after it, and the longest gap of
// the idle loop for a second afterwards.
template <class Open>
void measure(Open&& open, double& opening, double& idle)
{
    QElapsedTimer t;
    t.start();
    auto window = open();
    window->show();
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    while (!turned)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    opening = double(t.nsecsElapsed()) / 1e9;
    qint64 last = t.nsecsElapsed();
    qint64 worst = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worst = std::max(worst, t.nsecsElapsed() - last);
        last = t.nsecsElapsed();
    });
    probe.start();
    const qint64 until = t.nsecsElapsed() + 1000000000LL;
    while (t.nsecsElapsed() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    idle = double(worst) / 1e9;
}

void report(const char* what, double opening, double idle, double target)
{
    std::printf("%s: the window could not answer for %.3f s (idle loop's longest gap %.3f s; ratio %.1f); "
                "target <= %.1f s: %s\n",
                what, opening, idle, idle > 0 ? opening / idle : 0.0, target, opening <= target ? "met" : "NOT met");
}

void BM_OpenRuleEditorOnAWideRule(benchmark::State& state)
{
    const auto kb = wideRuleBase();
    TOpenBases bases;
    TOperationsLog log(bases);
    TEditRunner edits(log);
    double opening = 0, idle = 0;
    for (auto _ : state) {
        std::unique_ptr<TRuleEditor> editor;
        measure(
            [&] {
                editor = std::make_unique<TRuleEditor>(*kb, *kb->Rules->Items(0), TRuleEditor::TMode::Edit);
                return std::make_unique<TRuleEditorForm>(*editor, edits);
            },
            opening, idle);
    }
    state.counters["opening_s"] = opening;
    state.counters["idle_gap_s"] = idle;
    report("rule editor on a rule of 30 conditions and 10 actions", opening, idle, 0.2);
}
BENCHMARK(BM_OpenRuleEditorOnAWideRule)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_OpenTinyLoomOnTheLargeBase(benchmark::State& state)
{
    const auto kb = largeBase();
    double opening = 0, idle = 0;
    for (auto _ : state)
        measure([&] { return std::make_unique<TTinyLoomForm>(std::vector<std::shared_ptr<TKnowledgeBase>>{kb}); },
                opening, idle);
    state.counters["opening_s"] = opening;
    state.counters["idle_gap_s"] = idle;
    report("Tiny Loom editor on the large base", opening, idle, 2.0);
}
BENCHMARK(BM_OpenTinyLoomOnTheLargeBase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
