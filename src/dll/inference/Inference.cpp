// The inference library: runs CLIPS program text in an embedded CLIPS 6.30 engine.
// The host loads a program with LoadKnowledgeBase, then RunCLIPS (or RunCLIPSV2) resets and
// runs it. Which rule fires is taken from the agenda as it fires, never from output: what a
// program prints, on any logical name, is dropped.
#include "FactText.h"
#include "reasoning/InferenceBoundary.h"
#include "util/Utf16.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdio_ext.h>
#include <string>
#include <thread>

// CLIPS's headers define short macros; they come last and nothing after them uses Qt.
extern "C" {
#include <clips.h>
#include <filertr.h>
}

namespace {

// What a test run may not do: reach files, streams, the shell, the operating system or the
// host process. help and help-path are not built into Debian's CLIPS; they are named so that
// a build that has them loses them too.
const char* const kRemovedFunctions[] = {
    // the shell, the operating system and the process
    "system", "exit", "operating-system", "set-locale",
    // files and streams
    "open", "close", "read", "readline", "get-char", "put-char", "read-number", "remove", "rename",
    "fetch", "toss", "print-region", "get-region", "help", "help-path",
    "dribble-on", "dribble-off",
    // loading and saving constructs, facts and instances
    "load", "load*", "batch", "batch*", "bload", "bsave", "save", "save-facts", "load-facts",
    "bload-instances", "bsave-instances", "save-instances", "load-instances", "restore-instances",
    "constructs-to-c",
};

// Enough of what CLIPS says while loading to show the first problems; a program that
// complains in a loop must not grow it without end.
constexpr size_t kMaxErrorText = 64 * 1024;

struct Engine {
    std::atomic<void*> env{nullptr};
    long long firingLimit = 100000;
    int secondsLimit = 60;
    std::string errors; // what CLIPS said on werror while loading
    std::atomic<bool> stop{false};
    const TRunObserver* observer = nullptr;
    long long fired = 0;
    std::string basis; // the facts of the firing being told
    void (*exitHandler)(int) = nullptr;
};

Engine& engine()
{
    static Engine e;
    return e;
}

// --- the router that takes all of the engine's output

// Every name the file router would take (the standard streams and open files), so nothing
// reaches the process's own streams; the string router's names stay with it, or eval,
// build and the pretty-print forms would go blind.
int queryRouter(void* env, const char* name)
{
    // Asked for every piece of text the engine prints (a fact's listing is many pieces): the
    // standard names all begin with 's' or 'w', so while no file is open any other name is
    // answered without going through them.
    if (name[0] != 's' && name[0] != 'w' && FileRouterData(env)->ListOfFileRouters == nullptr)
        return 0;
    return FindFile(env, name);
}

int printRouter(void*, const char* name, const char* text)
{
    Engine& e = engine();
    const std::string n(name);
    if ((n == "werror" || n == "wwarning") && e.errors.size() < kMaxErrorText)
        e.errors.append(text, 0, kMaxErrorText - e.errors.size());
    return 1;
}

int getcRouter(void*, const char*)
{
    return EOF; // no input during a run
}

int ungetcRouter(void*, int ch, const char*)
{
    return ch;
}

// CLIPS ends the process only when it runs out of memory (exit is not defined).
int exitRouter(void*, int code)
{
    if (engine().exitHandler)
        engine().exitHandler(code);
    return 1;
}

// Called by EnvRun for every activation it is about to fire: the firing as the agenda has it.
void beforeFiring(void* env, void* activation)
{
    Engine& e = engine();
    if (e.stop) {
        SetHaltExecution(env, TRUE); // EnvRun clears a halt asked for before it started
        return;
    }
    ++e.fired;
    if (e.observer && e.observer->Fired) {
        char basis[512];
        e.basis.clear();
        const bool made = FactText::AppendBasis(env, activation, e.basis, sizeof basis);
        if (!made)
            EnvGetActivationBasisPPForm(env, basis, sizeof basis, activation);
        const char* text = made ? e.basis.c_str() : basis;
        e.observer->Fired(e.observer->Context, e.fired, EnvGetActivationName(env, activation), text);
    }
}

void freshEnvironment()
{
    Engine& e = engine();
    if (void* old = e.env.exchange(nullptr))
        DestroyEnvironment(old);
    void* env = CreateEnvironment();
    EnvAddRouter(env, "orvx", 100, queryRouter, printRouter, getcRouter, ungetcRouter, exitRouter);
    for (const char* f : kRemovedFunctions)
        UndefineFunction(env, f);
    EnvAddBeforeRunFunction(env, "orvx-observe", beforeFiring, 0);
    e.env = env;
}

void haltRun()
{
    Engine& e = engine();
    e.stop = true;
    if (void* env = e.env.load())
        SetHaltExecution(env, TRUE);
}

// Halts the run when it takes longer than the time limit (RunCLIPS in the host's own
// process; orvx-engine keeps time itself, over loading too).
class Watchdog {
public:
    explicit Watchdog(int seconds)
    {
        if (seconds <= 0)
            return;
        thread_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_);
            if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                fired_ = true;
                haltRun();
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

int runV2(const TRunObserver* observer, long long* fired)
{
    Engine& e = engine();
    if (!e.env)
        freshEnvironment();
    void* env = e.env;
    e.observer = observer;
    e.fired = 0;
    if (!e.stop)
        EnvReset(env);
    if (!e.stop)
        EnvRun(env, e.firingLimit);
    e.observer = nullptr;
    SetHaltExecution(env, FALSE);
    if (fired)
        *fired = e.fired;
    if (e.stop)
        return RunEndHalted;
    if (e.firingLimit > 0 && e.fired >= e.firingLimit && GetNumberOfActivations(env) > 0)
        return RunEndFiringLimit;
    return RunEndDone;
}

void forEachFact(void* context, void (*fact)(void*, const char*))
{
    void* env = engine().env;
    if (!env || !fact)
        return;
    // CLIPS pads the whole buffer on every call: it starts small and grows only for a fact
    // that fills it, up to 64 KB (longer facts are cut). A fact whose text is made here
    // (FactText) is one that fits in the first buffer whole.
    std::string buffer(1024, '\0');
    const size_t firstSize = buffer.size();
    std::string made;
    for (void* f = EnvGetNextFact(env, nullptr); f; f = EnvGetNextFact(env, f)) {
        made.clear();
        if (FactText::AppendFact(env, f, made, firstSize)) {
            fact(context, made.c_str());
            continue;
        }
        EnvGetFactPPForm(env, buffer.data(), buffer.size(), f);
        while (std::strlen(buffer.c_str()) + 1 >= buffer.size() && buffer.size() < (1u << 16)) {
            buffer.assign(buffer.size() * 4, '\0');
            EnvGetFactPPForm(env, buffer.data(), buffer.size(), f);
        }
        const char* text = buffer.c_str();
        const char* open = std::strchr(text, '(');
        fact(context, open ? open : text);
    }
}

// EnvLoad's own steps (open, read through the fast-load file, parse, close), with the file
// read without stream locks: CLIPS takes the program a character at a time, and in a process
// with more than one thread every getc would otherwise lock the stream. Only this thread ever
// sees the file. 1 loaded, -1 with errors, 0 the file could not be opened.
int loadProgram(void* env, const char* file)
{
    FILE* in = GenOpen(env, file, "r");
    if (!in)
        return 0;
    __fsetlocking(in, FSETLOCKING_BYCALLER);
    SetFastLoad(env, in);
    char* oldParsingFile = CopyString(env, EnvGetParsingFileName(env));
    EnvSetParsingFileName(env, file);
    const int noErrors = LoadConstructsFromLogicalName(env, reinterpret_cast<const char*>(in));
    EnvSetParsingFileName(env, oldParsingFile);
    DeleteString(env, oldParsingFile);
    SetFastLoad(env, nullptr);
    GenClose(env, in);
    return noErrors ? 1 : -1;
}

} // namespace

extern "C" {

ORVX_EXPORT int LoadKnowledgeBase(const char16_t* path, int flag)
{
    try {
        Engine& e = engine();
        if (flag == 1 || flag == 3 || !e.env)
            freshEnvironment();
        e.errors.clear();
        const std::string file = Utf16::ToUtf8(path);
        const int rc = loadProgram(e.env, file.c_str());
        if (rc == 0)
            return -1; // the file could not be opened: nothing to run
        return rc == 1 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

ORVX_EXPORT int RunCLIPSV2(const TRunObserver* observer, long long* fired)
{
    try {
        return runV2(observer, fired);
    } catch (...) {
        engine().observer = nullptr;
        return RunEndFailed;
    }
}

ORVX_EXPORT int RunCLIPS(const char16_t* tracePath, const char16_t* factsPath)
{
    try {
        Engine& e = engine();
        FILE* trace = std::fopen(Utf16::ToUtf8(tracePath).c_str(), "wb");
        if (!trace)
            return -1;
        const TRunObserver toTrace{trace, [](void* file, long long n, const char* rule, const char* basis) {
                                       std::fprintf(static_cast<FILE*>(file), "FIRE %4lld %s: %s\n", n, rule, basis);
                                   }};
        long long fired = 0;
        int end = RunEndDone;
        {
            e.stop = false;
            Watchdog dog(e.secondsLimit);
            end = runV2(&toTrace, &fired);
            e.stop = false;
        }
        if (end == RunEndHalted)
            std::fprintf(trace, "Run stopped: it took longer than %d seconds.\n", e.secondsLimit);
        else if (end == RunEndFiringLimit)
            std::fprintf(trace, "Run stopped after %lld rule firings: the limit was reached.\n", e.firingLimit);
        std::fclose(trace);

        FILE* facts = std::fopen(Utf16::ToUtf8(factsPath).c_str(), "wb");
        if (!facts)
            return -1;
        forEachFact(facts, [](void* file, const char* text) { std::fprintf(static_cast<FILE*>(file), "%s\n", text); });
        std::fclose(facts);
        return fired > INT32_MAX ? INT32_MAX : static_cast<int>(fired);
    } catch (...) {
        engine().observer = nullptr;
        return -1;
    }
}

ORVX_EXPORT void ForEachFact(void* context, void (*fact)(void* context, const char* text))
{
    try {
        forEachFact(context, fact);
    } catch (...) {
    }
}

ORVX_EXPORT void HaltRun()
{
    haltRun();
}

ORVX_EXPORT void SetExitHandler(void (*handler)(int))
{
    engine().exitHandler = handler;
}

ORVX_EXPORT void SetRunLimits(long long firings, int seconds)
{
    Engine& e = engine();
    e.firingLimit = firings > 0 ? firings : -1;
    e.secondsLimit = seconds;
}

ORVX_EXPORT const char16_t* LastLoadErrors()
{
    static std::u16string text;
    text = Utf16::FromUtf8(engine().errors);
    return text.c_str();
}

} // extern "C"
