// A test run of a base that fires 10,000 rules: `orvx-cli run` against the bare CLIPS library
// (orvx-raw-engine: load, reset, run, print the firings) and against the Debian clips shell,
// each loading and running the same program text, all timed as whole processes; and the run
// in orvx-engine (as every test run is made) against the same run made in this process
// through Dll/inference.so directly.
#include "exchange/LanguageLibrary.h"
#include "reasoning/InferenceBoundary.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRunner.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 10000;

std::shared_ptr<TSlot> slot(const QString& name, const QString& value, const QString& type,
                            const QString& constraint = QString())
{
    auto s = std::make_shared<TSlot>();
    s->Name = s->ShortName = name;
    s->Value = value;
    s->DataType = type;
    s->Constraint = constraint;
    return s;
}

// Items numbered 1..kItems and one rule that marks every item: kItems firings.
struct Files {
    QTemporaryDir dir;
    QString ekb, clp, script;
    Files()
    {
        TKnowledgeBase kb;
        kb.Init();
        kb.Name = kb.ShortName = QStringLiteral("Items");
        auto item = New<TTemplate>();
        item->ID = "T001";
        item->Name = item->ShortName = "item";
        item->Slots->Add(slot("n", "0", "Number"));
        kb.Templates->Add(item);
        auto mark = New<TTemplate>();
        mark->ID = "T002";
        mark->Name = mark->ShortName = "mark";
        mark->Slots->Add(slot("seen", "yes", "String"));
        kb.Templates->Add(mark);
        for (int i = 1; i <= kItems; ++i) {
            auto f = New<TFact>();
            f->ID = QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0'));
            f->Name = f->ShortName = "item";
            f->Mode = "1";
            f->Slots->Add(slot("n", QString::number(i), "Number"));
            kb.Facts->Add(f);
        }
        auto r = New<TRule>();
        r->ID = "R001";
        r->Name = r->ShortName = "mark-item";
        r->Salience = r->CF = "1";
        auto c = std::make_shared<TCondition>();
        c->Operator = "and";
        c->Fact = New<TFact>();
        c->Fact->Name = c->Fact->ShortName = "item";
        c->Fact->Mode = "1";
        c->Fact->Slots->Add(slot("n", "0", "Number", ">"));
        r->Conditions->Add(c);
        auto a = std::make_shared<TRAction>();
        a->Operator = "add";
        a->Fact = New<TFact>();
        a->Fact->Name = a->Fact->ShortName = "mark";
        a->Fact->Mode = "1";
        a->Fact->Slots->Add(slot("seen", "yes", "String"));
        r->Actions->Add(a);
        kb.Rules->Add(r);

        ekb = dir.filePath("items.ekb");
        clp = dir.filePath("items.clp");
        script = dir.filePath("run.bat");
        ProjectFile::WriteQuiet(kb, ekb);
        QString text;
        LanguageLibrary::KnowledgeBaseText(LanguageLibrary::Path("cs"), kb, text);
        QFile out(clp);
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
        QFile s(script);
        s.open(QIODevice::WriteOnly);
        s.write(QStringLiteral("(load \"%1\")\n(watch rules)\n(reset)\n(run)\n(facts)\n(exit)\n").arg(clp).toUtf8());
    }
};

Files& files()
{
    static Files f;
    return f;
}

int runProcess(const QString& program, const QStringList& args, int* fired)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(600000);
    const QByteArray out = p.readAllStandardOutput();
    *fired = static_cast<int>(out.count("fired: ") + out.count("FIRE "));
    return p.exitCode();
}

void BM_ClipsShellReference(benchmark::State& state)
{
    const QString clips = QStandardPaths::findExecutable("clips");
    if (clips.isEmpty()) {
        state.SkipWithError("the clips shell is not installed");
        return;
    }
    int fired = 0;
    for (auto _ : state)
        runProcess(clips, {"-f", files().script}, &fired);
    state.counters["fired"] = fired;
}
BENCHMARK(BM_ClipsShellReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RawEngineReference(benchmark::State& state)
{
    int fired = 0;
    for (auto _ : state)
        runProcess(QStringLiteral(ORVX_RAW_ENGINE), {files().clp}, &fired);
    state.counters["fired"] = fired;
}
BENCHMARK(BM_RawEngineReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OrvxCliRun(benchmark::State& state)
{
    int fired = 0;
    for (auto _ : state)
        runProcess(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cli"), {"run", files().ekb}, &fired);
    state.counters["fired"] = fired;
}
BENCHMARK(BM_OrvxCliRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The run as the workbench makes it: orvx-engine started on the program file, its records
// read into a run result.
int engineRun()
{
    TRuleRunner runner;
    auto kb = std::make_shared<TRRPKnowledgeBase>();
    runner.Start(files().clp, files().dir.filePath("trace"), kb, TRunLimits());
    runner.WaitForFinished();
    return static_cast<int>(kb->FiredRules.size());
}

// The same run in this process: the library's exports called directly, the firings and
// the facts kept as the engine would send them.
int inProcessRun()
{
    static QLibrary lib(QStringLiteral(ORVX_PROGRAM_DIR "/Dll/inference.so"));
    static const auto load = reinterpret_cast<TLoadKnowledgeBaseProc>(lib.resolve("LoadKnowledgeBase"));
    static const auto run = reinterpret_cast<TRunCLIPSV2Proc>(lib.resolve("RunCLIPSV2"));
    static const auto facts = reinterpret_cast<TForEachFactProc>(lib.resolve("ForEachFact"));
    if (!load || !run || !facts)
        return -1;
    std::vector<std::string> fired;
    std::vector<std::string> left;
    const std::u16string path = files().clp.toStdU16String();
    load(path.c_str(), 3);
    const TRunObserver observer{&fired, [](void* out, long long, const char* rule, const char*) {
                                    static_cast<std::vector<std::string>*>(out)->emplace_back(rule);
                                }};
    long long n = 0;
    run(&observer, &n);
    facts(&left, [](void* out, const char* text) { static_cast<std::vector<std::string>*>(out)->emplace_back(text); });
    return static_cast<int>(fired.size());
}

void BM_InProcessRun(benchmark::State& state)
{
    int fired = 0;
    for (auto _ : state)
        fired = inProcessRun();
    state.counters["fired"] = fired;
}
BENCHMARK(BM_InProcessRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_EngineProcessRun(benchmark::State& state)
{
    int fired = 0;
    for (auto _ : state)
        fired = engineRun();
    state.counters["fired"] = fired;
}
BENCHMARK(BM_EngineProcessRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Processor time of this process and of its finished children, in milliseconds: a run in
// orvx-engine spends most of it in the child.
double processorMs()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// Best of n processor times of f (this process and the engine), in milliseconds.
double bestProcessorOf(int n, const std::function<void()>& f)
{
    double best = -1;
    for (int i = 0; i < n; ++i) {
        const double before = processorMs();
        f();
        const double ms = processorMs() - before;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// Best of n clock times of f, in milliseconds.
double bestOf(int n, const std::function<void()>& f)
{
    double best = -1;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // `orvx-cli run` against the bare library, whole processes: processor time of the process
    // and its children (orvx-cli's includes its orvx-engine's), and the clock beside it. Best
    // of five each.
    {
        int fired = 0, rawFired = 0;
        auto cli = [&] { runProcess(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cli"), {"run", files().ekb}, &fired); };
        auto raw = [&] { runProcess(QStringLiteral(ORVX_RAW_ENGINE), {files().clp}, &rawFired); };
        const double cliCpu = bestProcessorOf(5, cli);
        const double rawCpu = bestProcessorOf(5, raw);
        const double cliClock = bestOf(5, cli);
        const double rawClock = bestOf(5, raw);
        const double ratio = rawCpu > 0 ? cliCpu / rawCpu : 0.0;
        std::printf("orvx-cli run / raw engine, whole process, processor time (each with its children): %.1f ms / %.1f ms = %.2f (target <= 1.50: %s); "
                    "clock: %.1f ms / %.1f ms = %.2f; firings %d / %d\n",
                    cliCpu, rawCpu, ratio, ratio <= 1.5 ? "met" : "NOT met", cliClock, rawClock,
                    rawClock > 0 ? cliClock / rawClock : 0.0, fired, rawFired);
    }
    // The same against the clips shell (watch rules on, the facts listed), on the clock.
    const QString clips = QStandardPaths::findExecutable("clips");
    if (!clips.isEmpty()) {
        const double ours = bestOf(3, [] { int fired = 0; runProcess(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cli"), {"run", files().ekb}, &fired); });
        const double shell = bestOf(3, [&] { int fired = 0; runProcess(clips, {"-f", files().script}, &fired); });
        std::printf("orvx-cli run %.0f ms / clips shell %.0f ms = %.2f (target <= 1.30)\n", ours, shell,
                    shell > 0 ? ours / shell : 0.0);
    }
    // Processor time, the engine's included (its process's time as a finished child): on a
    // shared machine the clock also counts other jobs' turns, so the target is kept on
    // processor time and the clock figure is printed beside it. Best of seven each.
    const double inProcessCpu = bestProcessorOf(7, [] { inProcessRun(); });
    const double engineCpu = bestProcessorOf(7, [] { engineRun(); });
    const double inProcess = bestOf(7, [] { inProcessRun(); });
    const double engine = bestOf(7, [] { engineRun(); });
    const double ratio = inProcessCpu > 0 ? engineCpu / inProcessCpu : 0.0;
    std::printf("run in orvx-engine / in-process run, processor time (this process and the engine, its child): %.1f ms / %.1f ms = %.2f (target <= 1.20: %s); "
                "clock: %.1f ms / %.1f ms = %.2f; %d firings\n",
                engineCpu, inProcessCpu, ratio, ratio <= 1.2 ? "met" : "NOT met", engine, inProcess,
                inProcess > 0 ? engine / inProcess : 0.0, engineRun());
    return 0;
}
