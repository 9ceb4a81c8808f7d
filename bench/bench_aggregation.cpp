// Reversing rules and aggregating templates, against reading the large base's project file
// (LargeBase: 1,000 templates, 100,000 facts, 20,000 rules of 3 conditions and 2 actions).
// - Reversing every rule and rule template of the large base (the check tree of the
//   reversing dialog with everything ticked).
// - Aggregating 100 and 1,000 mechanically made templates whose names and slots give every
//   strategy work: near names (Entity_7, Entity_7s), repeated names, similar long slot
//   names (Description1, Description2), slots naming other templates, numeric slot names
//   and empty templates. Ten times the templates shows how aggregation grows.
#include "LargeBase.h"
#include "exchange/transfer/ElementSelection.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "ruleset/Aggregation.h"
#include "ruleset/Reversing.h"
#include "storage/ProjectFile.h"
#include "support/RatioReporter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct LargeBase {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("large.ekb"));
    std::shared_ptr<TKnowledgeBase> kb = MakeLargeBase();
    LargeBase() { ProjectFile::WriteQuiet(*kb, file); }
};

LargeBase& largeBase()
{
    static LargeBase b;
    return b;
}

void addSlot(TTemplate& t, const QString& name)
{
    auto s = std::make_shared<TSlot>();
    s->Name = name;
    s->ShortName = name;
    s->Description = QStringLiteral("about ") + name;
    s->DataType = QStringLiteral("String");
    t.Slots->Add(std::move(s));
}

// n templates in groups of four: a name, the name with "s", the name again and a name of
// its own; their slots partly shared, partly similar, one naming the next group's template.
std::unique_ptr<TKnowledgeBase> mechanicalBase(int n)
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    const int groups = std::max(1, n / 4);
    for (int i = 0; i < n; ++i) {
        const int g = i / 4, k = i % 4;
        const QString stem = QStringLiteral("Entity_%1").arg(g);
        auto t = New<TTemplate>();
        t->ID = QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        t->Name = k == 1 ? stem + QLatin1Char('s') : k == 3 ? QStringLiteral("Other_%1").arg(i) : stem;
        t->ShortName = t->Name;
        t->Description = QStringLiteral("table%1.csv::").arg(i % 3) + t->Name;
        if (i % 25 != 24) {
            addSlot(*t, QStringLiteral("Name"));
            addSlot(*t, QStringLiteral("Attribute_%1").arg(g % 7));
            addSlot(*t, QStringLiteral("Description%1").arg(k % 2 + 1));
            addSlot(*t, QStringLiteral("Description%1").arg(k % 2 + 3));
            addSlot(*t, QStringLiteral("Code%1").arg(k));
            addSlot(*t, QStringLiteral("%1").arg(10000000 + (i % 3)));
            addSlot(*t, QStringLiteral("Entity_%1").arg((g + 1) % groups));
        }
        kb->Templates->Add(std::move(t));
    }
    return kb;
}

void BM_ReadProjectFile(benchmark::State& state)
{
    const QString& file = largeBase().file;
    for (auto _ : state) {
        auto kb = std::make_unique<TKnowledgeBase>();
        kb->Init();
        if (ProjectFile::ReadQuiet(file, *kb) != 0)
            state.SkipWithError("the project file could not be read");
        benchmark::DoNotOptimize(kb->Rules->Count());
        state.PauseTiming(); // freeing the base is not part of reading it
        kb.reset();
        state.ResumeTiming();
    }
}

void BM_ReverseEveryRule(benchmark::State& state)
{
    const std::shared_ptr<TKnowledgeBase>& kb = largeBase().kb;
    int reversed = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the dialog's tree is there before the run button is pressed
        TElementSelection all(kb, true);
        all.TickAll();
        const std::vector<TCheckNode> ticks = all.CheckNodes();
        std::vector<std::shared_ptr<TObject>> made;
        state.ResumeTiming();
        if (ReversingRules(*kb, ticks, &made) != 0)
            state.SkipWithError("reversing failed");
        reversed = static_cast<int>(made.size());
        state.PauseTiming(); // the replaced elements are freed with the list
        made.clear();
        state.ResumeTiming();
    }
    state.counters["reversed"] = reversed;
}

void BM_Aggregate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int left = 0, relationships = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = mechanicalBase(n);
        state.ResumeTiming();
        left = Aggregate(*kb, QStringLiteral("1\n2\n3\n4\n5\n6\n7\n0"));
        state.PauseTiming();
        relationships = kb->GRules->Count();
        kb.reset();
        state.ResumeTiming();
    }
    if (left < 0)
        state.SkipWithError("aggregation failed");
    state.counters["templates left"] = left;
    state.counters["relationships"] = relationships;
}

} // namespace

BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseEveryRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aggregate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({
        {"Reversing 20,000 rules and 200 rule templates / reading the base's project file", "BM_ReverseEveryRule",
         "BM_ReadProjectFile", 0},
        {"Aggregating 1,000 templates / reading the base's project file", "BM_Aggregate/1000", "BM_ReadProjectFile",
         0},
        {"Aggregating 1,000 templates / 100 templates (10 is linear, 100 quadratic)", "BM_Aggregate/1000",
         "BM_Aggregate/100", 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
