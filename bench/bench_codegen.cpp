// Program text of a large base (1,000 templates of 10 slots, 100,000 facts, 20,000 rules of
// 3 conditions and 2 actions): CLIPS, FuzzyCLIPS and Drools generation, and reading the CLIPS
// text back. Printed at the end: the time per element of each generator, and generation
// against reading the same text (measured in the same run). CPU time, as the machine is shared.
#include "exchange/clips/ClipsReader.h"
#include "exchange/clips/ClipsWriter.h"
#include "exchange/drools/DroolsWriter.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Base sizes. main adds them to 121,000 elements for the per-element times.
constexpr int kTemplates = 1000;
constexpr int kSlots = 10;
constexpr int kFacts = 100000;
constexpr int kRules = 20000;

// Copies the template's slots and fills values from seed. With operators, only the first three
// slots get a value plus a constraint cycled through ops by (seed + k) % 4. Example: seed 5, k = 1
// (a Number slot) gives value "6" and constraint "<>"; k = 0 (a String slot) gives "value 35" and
// ">".
std::shared_ptr<TFact> factOf(const TTemplate& t, int seed, bool withOperators)
{
    static const QString ops[] = {QString(), QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("<=")};
    auto f = New<TFact>();
    f->ShortName = t.ShortName;
    f->Name = t.Name;
    f->Mode = QStringLiteral("1");
    for (int k = 0; k < t.SlotCount(); ++k) {
        auto s = std::make_shared<TSlot>();
        s->Name = t.Slot(k)->Name;
        s->ShortName = t.Slot(k)->ShortName;
        s->DataType = t.Slot(k)->DataType;
        if (!withOperators || k < 3) {
            s->Value = s->DataType == QLatin1String("Number") ? QString::number((seed + k) % 1000)
                                                              : QStringLiteral("value %1").arg((seed * 7 + k) % 50);
            if (withOperators)
                s->Constraint = ops[(seed + k) % 4];
        }
        f->Slots->Add(std::move(s));
    }
    return f;
}

TKnowledgeBase& largeBase()
{
    // Built once on first use and shared by all benchmarks. Each caller takes it before its timed
    // loop, so the building isn't measured.
    static const std::unique_ptr<TKnowledgeBase> kb = [] {
        auto b = std::make_unique<TKnowledgeBase>();
        b->Init();
        b->Name = b->ShortName = QStringLiteral("large");
        for (int t = 0; t < kTemplates; ++t) {
            auto templ = New<TTemplate>();
            // Numbers padded to at least three digits; larger ones such as F100000 keep all their
            // digits.
            templ->ID = QStringLiteral("T%1").arg(t + 1, 3, 10, QLatin1Char('0'));
            templ->ShortName = QStringLiteral("template-%1").arg(t);
            templ->Name = QStringLiteral("Template %1").arg(t);
            for (int k = 0; k < kSlots; ++k) {
                auto s = std::make_shared<TSlot>();
                s->Name = s->ShortName = QStringLiteral("slot-%1").arg(k);
                s->DataType = k % 2 ? QStringLiteral("Number") : QStringLiteral("String");
                templ->Slots->Add(std::move(s));
            }
            b->Templates->Add(std::move(templ));
        }
        for (int i = 0; i < kFacts; ++i) {
            // Fact i uses template i % 1000, so each template gets 100 facts.
            auto f = factOf(*(*b->Templates)[i % kTemplates], i, false);
            f->ID = QStringLiteral("F%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            b->Facts->Add(std::move(f));
        }
        for (int i = 0; i < kRules; ++i) {
            auto r = New<TRule>();
            r->ID = QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            r->Name = r->ShortName = QStringLiteral("rule-%1").arg(i);
            // Salience cycles 0 to 99 across the rules.
            r->Salience = QString::number(i % 100);
            r->CF = QStringLiteral("1");
            for (int c = 0; c < 3; ++c) {
                auto cond = std::make_shared<TCondition>();
                // The third condition of every fifth rule is joined with "or"; all others use
                // "and".
                cond->Operator = c == 2 && i % 5 == 0 ? QStringLiteral("or") : QStringLiteral("and");
                cond->Fact = factOf(*(*b->Templates)[(i * 3 + c) % kTemplates], i + c, true);
                r->Conditions->Add(std::move(cond));
            }
            for (int a = 0; a < 2; ++a) {
                auto act = std::make_shared<TRAction>();
                // The second action of every fourth rule removes its fact; all other actions add.
                act->Operator = a == 1 && i % 4 == 0 ? QStringLiteral("rem") : QStringLiteral("add");
                act->Fact = factOf(*(*b->Templates)[(i * 7 + a) % kTemplates], i + a, false);
                r->Actions->Add(std::move(act));
            }
            b->Rules->Add(std::move(r));
        }
        return b;
    }();
    return *kb;
}

template <class Make>
void measure(benchmark::State& state, Make make)
{
    // Runs the generator on the shared base each iteration. The length of the last text becomes
    // the "chars" counter, and DoNotOptimize keeps the text from being discarded.
    const TKnowledgeBase& kb = largeBase();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = make(kb);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = static_cast<double>(size);
}

void BM_GenerateClips(benchmark::State& state)
{
    measure(state, [](const TKnowledgeBase& kb) { return TClipsWriter().KnowledgeBase(kb); });
}

void BM_GenerateFuzzyClips(benchmark::State& state)
{
    measure(state, [](const TKnowledgeBase& kb) { return TClipsWriter(TClipsWriter::Dialect::FuzzyClips).KnowledgeBase(kb); });
}

void BM_GenerateDrools(benchmark::State& state)
{
    measure(state, [](const TKnowledgeBase& kb) { return TDroolsWriter().KnowledgeBase(kb); });
}

void BM_ReadClips(benchmark::State& state)
{
    // The CLIPS text is generated once, outside timing, and only the reading is measured.
    static const QString text = TClipsWriter().KnowledgeBase(largeBase());
    for (auto _ : state) {
        TClipsReadResult r = ClipsReader::ReadText(text);
        benchmark::DoNotOptimize(r.Base.get());
    }
}

// The reference: loading the same base from its project file (held in memory).
void BM_LoadProjectFile(benchmark::State& state)
{
    // The project file is held in memory, so the reference leaves out disk reads.
    static const QByteArray ekb = ProjectFile::ToBytes(largeBase());
    for (auto _ : state) {
        TKnowledgeBase kb;
        kb.Init();
        benchmark::DoNotOptimize(ProjectFile::ReadBytes(ekb, kb));
    }
}

// Three iterations each; the "/iterations:3" suffix in the names is what main looks up.
BENCHMARK(BM_LoadProjectFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GenerateClips)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GenerateFuzzyClips)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GenerateDrools)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadClips)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's CPU time per iteration for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    // Keyed by run name. The adjusted CPU time is in ms because of Unit(kMillisecond), so dividing
    // by 1e3 gives seconds. The console output is still printed.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            cpu[r.benchmark_name()] = r.GetAdjustedCPUTime() / 1e3; // ms -> s
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // 1,000 + 100,000 + 20,000 = 121,000 elements. Per element in µs is seconds / 121,000 × 1e6;
    // for example, 1.21 s gives 10 µs.
    const double elements = kTemplates + kFacts + kRules;
    std::printf("\nBase: %d templates, %d facts, %d rules (%.0f elements)\n", kTemplates, kFacts, kRules, elements);
    for (const auto& [name, seconds] : reporter.cpu)
        std::printf("%-36s %8.3f s  %7.2f us per element\n", name.c_str(), seconds, seconds / elements * 1e6);
    const auto gen = reporter.cpu.find("BM_GenerateClips/iterations:3");
    const auto read = reporter.cpu.find("BM_ReadClips/iterations:3");
    const auto load = reporter.cpu.find("BM_LoadProjectFile/iterations:3");
    // Printed only when both runs exist and the reference time is positive, so there is no
    // division by zero.
    if (gen != reporter.cpu.end() && load != reporter.cpu.end() && load->second > 0)
        std::printf("CLIPS generation / loading the base from its project file: %.2f; target at most 0.25: %s\n",
                    gen->second / load->second, gen->second / load->second <= 0.25 ? "met" : "not met");
    if (gen != reporter.cpu.end() && read != reporter.cpu.end() && read->second > 0)
        std::printf("CLIPS generation / reading the same text: %.2f\n", gen->second / read->second);
    benchmark::Shutdown();
    return 0;
}
