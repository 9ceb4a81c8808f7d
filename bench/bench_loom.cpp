// Drawing Loom diagrams off screen: a rule with 30 conditions and 10 actions and a template
// with 50 slots, each drawn into a view and painted. Each is reported with its ratio to the
// 50 ms budget (budget_ratio below 1 meets it) and, as a machine-speed reference measured in
// the same run, against painting the same view empty.
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "gui/visual/LoomView.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr double kBudgetSeconds = 0.050;

std::shared_ptr<TSlot> slot(const QString& name, const QString& value, const QString& type)
{
    auto s = std::make_shared<TSlot>();
    s->Name = name;
    s->ShortName = name;
    s->Value = value;
    s->DataType = type;
    return s;
}

std::shared_ptr<TFact> fact(const QString& id, int n)
{
    auto f = New<TFact>();
    f->ID = id;
    f->Name = QStringLiteral("measurement_%1").arg(n);
    f->ShortName = f->Name;
    f->Slots->Add(slot(QStringLiteral("value"), QString::number(n * 7), QStringLiteral("Number")));
    f->Slots->Add(slot(QStringLiteral("unit"), QStringLiteral("mm of mercury"), QStringLiteral("String")));
    f->Slots->Add(slot(QStringLiteral("source"), QStringLiteral("sensor %1").arg(n), QStringLiteral("String")));
    return f;
}

std::shared_ptr<TRule> bigRule()
{
    auto r = New<TRule>();
    r->ID = QStringLiteral("R001");
    r->Name = QStringLiteral("many measurements > several conclusions");
    r->CF = QStringLiteral("0.9");
    r->Salience = QStringLiteral("10");
    for (int i = 0; i < 30; ++i) {
        auto c = std::make_shared<TCondition>();
        c->Operator = QStringLiteral("and");
        c->Fact = fact(QStringLiteral("C%1").arg(i + 1, 3, 10, QLatin1Char('0')), i);
        r->Conditions->Add(c);
    }
    for (int i = 0; i < 10; ++i) {
        auto a = std::make_shared<TRAction>();
        a->Operator = i % 2 ? QStringLiteral("rem") : QStringLiteral("add");
        a->Fact = fact(QStringLiteral("A%1").arg(i + 1, 3, 10, QLatin1Char('0')), 100 + i);
        r->Actions->Add(a);
    }
    return r;
}

std::shared_ptr<TTemplate> bigTemplate()
{
    auto t = New<TTemplate>();
    t->ID = QStringLiteral("T001");
    t->Name = QStringLiteral("Patient examination record");
    for (int i = 0; i < 50; ++i)
        t->Slots->Add(slot(QStringLiteral("property_%1").arg(i), i % 3 ? QStringLiteral("low;normal;high") : QString(),
                           i % 3 ? QStringLiteral("String") : QStringLiteral("Number")));
    return t;
}

struct Surface {
    Surface()
    {
        view.resize(1024, 700);
        view.show();
    }
    TLoomView view;
};

// One drawing as the user gets it: the diagram built into the view and painted.
void drawAndPaint(Surface& s, TObject* element, TKnowledgeBase* kb)
{
    s.view.DrawElement(element, kb);
    benchmark::DoNotOptimize(s.view.VisibleImage());
}

void report(benchmark::State& state, double seconds)
{
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["ms"] = mean * 1000.0;
    state.counters["budget_ratio"] = mean / kBudgetSeconds;
}

template <class Body>
double timed(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PaintEmptyViewReference(benchmark::State& state)
{
    Surface s;
    double seconds = 0;
    for (auto _ : state)
        seconds += timed([&] { benchmark::DoNotOptimize(s.view.VisibleImage()); });
    report(state, seconds);
}
BENCHMARK(BM_PaintEmptyViewReference)->Unit(benchmark::kMillisecond);

void BM_DrawRule30Conditions10Actions(benchmark::State& state)
{
    Surface s;
    auto kb = New<TKnowledgeBase>();
    auto rule = bigRule();
    double seconds = 0;
    for (auto _ : state) {
        // Every round is a first drawing, with its automatic layout.
        state.PauseTiming();
        rule->DrawParams->Clear();
        for (auto& c : *rule->Conditions)
            c->Fact->DrawParams->Clear();
        for (auto& a : *rule->Actions)
            a->Fact->DrawParams->Clear();
        state.ResumeTiming();
        seconds += timed([&] { drawAndPaint(s, rule.get(), kb.get()); });
    }
    report(state, seconds);
}
BENCHMARK(BM_DrawRule30Conditions10Actions)->Unit(benchmark::kMillisecond);

void BM_DrawTemplate50Slots(benchmark::State& state)
{
    Surface s;
    auto kb = New<TKnowledgeBase>();
    auto t = bigTemplate();
    double seconds = 0;
    for (auto _ : state)
        seconds += timed([&] { drawAndPaint(s, t.get(), kb.get()); });
    report(state, seconds);
}
BENCHMARK(BM_DrawTemplate50Slots)->Unit(benchmark::kMillisecond);

// A new surface every round: nothing measured before, the view itself created too.
void BM_DrawTemplate50SlotsFreshView(benchmark::State& state)
{
    auto kb = New<TKnowledgeBase>();
    auto t = bigTemplate();
    double seconds = 0;
    for (auto _ : state)
        seconds += timed([&] {
            Surface s;
            drawAndPaint(s, t.get(), kb.get());
        });
    report(state, seconds);
}
BENCHMARK(BM_DrawTemplate50SlotsFreshView)->Unit(benchmark::kMillisecond);

} // namespace
