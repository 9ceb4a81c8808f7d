// The integrity check and a whole-base copy on generated bases of two sizes, ten times
// apart. Printed at the end: how much longer ten times the elements takes (the check's
// target is at most twelve times). The ratios use CPU time: on a machine shared with
// other jobs the wall clock also counts their turns.
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct BaseSize {
    const char* name;
    int templates;
    int facts;
    int rules;
};
constexpr BaseSize kSmall{"small", 100, 10000, 2000};
constexpr BaseSize kLarge{"large", 1000, 100000, 20000};
constexpr int kSlots = 10;

QString numbered(char prefix, int n)
{
    return QLatin1Char(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// A base in the shape of real ones, with a sprinkling of every problem the check finds:
// restricted symbols, repeated service names, facts of missing templates, stray slots and
// slot names that differ from the template's only in letter case.
std::unique_ptr<TKnowledgeBase> generate(const BaseSize& n)
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    QStringList slotNames, values;
    for (int k = 0; k < kSlots; ++k)
        slotNames << QStringLiteral("slot-%1").arg(k);
    for (int v = 0; v < 50; ++v)
        values << QStringLiteral("value %1").arg(v);

    for (int t = 0; t < n.templates; ++t) {
        auto templ = New<TTemplate>();
        templ->ID = numbered('T', t + 1);
        templ->ShortName = QStringLiteral("template-%1").arg(t % 250 == 249 ? t - 1 : t);
        templ->Name = t % 97 == 0 ? QStringLiteral("Template (%1)").arg(t) : QStringLiteral("Template %1").arg(t);
        for (const QString& sn : slotNames) {
            auto s = std::make_shared<TSlot>();
            s->Name = sn;
            s->ShortName = sn;
            s->DataType = QStringLiteral("String");
            templ->Slots->Add(std::move(s));
        }
        kb->Templates->Add(std::move(templ));
    }
    auto makeFact = [&](int i, int t, const QString& id) {
        auto f = New<TFact>();
        f->ID = id;
        const TTemplate* templ = (*kb->Templates)[t];
        f->ShortName = i % 5000 == 4999 ? QStringLiteral("missing-template") : templ->ShortName;
        f->Name = templ->Name;
        for (int k = 0; k < kSlots; ++k) {
            auto s = std::make_shared<TSlot>();
            s->Name = slotNames[k];
            s->ShortName = i % 1000 == 3 && k == 3 ? slotNames[k].toUpper() : slotNames[k];
            if (i % 2000 == 7 && k == 9)
                s->ShortName = QStringLiteral("colour");
            s->Value = values[(i + k) % values.size()];
            s->DataType = QStringLiteral("String");
            f->Slots->Add(std::move(s));
        }
        return f;
    };
    for (int i = 0; i < n.facts; ++i)
        kb->Facts->Add(makeFact(i, i % n.templates, QStringLiteral("F%1").arg(i + 1, 6, 10, QLatin1Char('0'))));
    for (int r = 0; r < n.rules; ++r) {
        auto rule = New<TRule>();
        rule->ID = QStringLiteral("R%1").arg(r + 1, 5, 10, QLatin1Char('0'));
        rule->ShortName = QStringLiteral("rule-%1").arg(r % 1000 == 999 ? r - 1 : r);
        rule->Name = rule->ShortName;
        const QString factId = QStringLiteral("F%1").arg(n.facts + r + 1);
        for (int k = 0; k < 3; ++k) {
            auto c = std::make_shared<TCondition>();
            c->Operator = QStringLiteral("and");
            c->Fact = makeFact(r * 5 + k, (r * 5 + k) % n.templates, factId);
            rule->Conditions->Add(std::move(c));
        }
        for (int k = 3; k < 5; ++k) {
            auto a = std::make_shared<TRAction>();
            a->Operator = QStringLiteral("add");
            a->Fact = makeFact(r * 5 + k, (r * 5 + k) % n.templates, factId);
            rule->Actions->Add(std::move(a));
        }
        kb->Rules->Add(std::move(rule));
    }
    return kb;
}

// Generating the large base takes longer than checking it: once per size.
TKnowledgeBase& base(const BaseSize& n)
{
    static std::map<std::string, std::unique_ptr<TKnowledgeBase>> bases;
    auto& kb = bases[n.name];
    if (!kb)
        kb = generate(n);
    return *kb;
}

void BM_IntegrityCheck(benchmark::State& state, const BaseSize* n)
{
    TKnowledgeBase& kb = base(*n);
    int messages = 0;
    for (auto _ : state)
        messages = kb.CheckForCErrors();
    state.counters["messages"] = messages;
}

// A full CopyTemplate / CopyFact / CopyRule pass into a new base, keeping identifiers,
// as a snapshot of the base is made. Every CopyRule asks the new base for a fact
// identifier; the append-only scope keeps that from reading all facts each time.
std::unique_ptr<TKnowledgeBase> copyWholeBase(const TKnowledgeBase& kb)
{
    auto copy = std::make_unique<TKnowledgeBase>();
    copy->Init();
    TKnowledgeBase::TAppendOnly filling(*copy);
    for (const auto& t : *kb.Templates) {
        std::shared_ptr<TTemplate> c;
        copy->CopyTemplate(1, t.get(), c);
        copy->Templates->Add(std::move(c));
    }
    for (const auto& f : *kb.Facts) {
        std::shared_ptr<TFact> c;
        copy->CopyFact(1, f.get(), c);
        copy->Facts->Add(std::move(c));
    }
    for (const auto& r : *kb.Rules) {
        std::shared_ptr<TRule> c;
        copy->CopyRule(1, r.get(), c);
        copy->Rules->Add(std::move(c));
    }
    return copy;
}

void BM_CopyWholeBase(benchmark::State& state, const BaseSize* n)
{
    const TKnowledgeBase& kb = base(*n);
    copyWholeBase(kb); // the first copy also pays for fresh pages from the system
    for (auto _ : state) {
        auto copy = copyWholeBase(kb);
        benchmark::DoNotOptimize(copy->Rules->Count());
        state.PauseTiming(); // freeing the copy is not part of copying
        copy.reset();
        state.ResumeTiming();
    }
}

// Prints, after the usual table, each large-to-small ratio of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = {r.GetAdjustedCPUTime(), r.GetAdjustedRealTime()};
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("IntegrityCheck", 12.0);
        ratio("CopyWholeBase", 0.0);
    }

private:
    void ratio(const std::string& what, double target)
    {
        const auto small = times_.find(what + "/small");
        const auto large = times_.find(what + "/large");
        if (small == times_.end() || large == times_.end() || small->second.cpu <= 0 || small->second.real <= 0)
            return;
        const double cpu = large->second.cpu / small->second.cpu;
        const double real = large->second.real / small->second.real;
        std::printf("%s: ten times the elements takes %.2f times the CPU time (%.2f times the wall time)", what.c_str(),
                    cpu, real);
        if (target > 0)
            std::printf("; target at most %.0f: %s", target, cpu <= target ? "met" : "NOT met");
        std::printf("\n");
    }
    struct Times {
        double cpu = 0;
        double real = 0;
    };
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv)
{
    for (const BaseSize* n : {&kSmall, &kLarge}) {
        benchmark::RegisterBenchmark((std::string("IntegrityCheck/") + n->name).c_str(), BM_IntegrityCheck, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("CopyWholeBase/") + n->name).c_str(), BM_CopyWholeBase, n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
