// orvx-engine: runs the CLIPS program of one test run in a process of its own, so that
// whatever the program does (loop, recurse, exhaust memory, crash) ends here and never in
// the workbench. It reports to the workbench over its standard output (EngineProtocol.h).
//
//   orvx-engine [--firings N] [--cpu S] [--wall S] [--memory MB] [--stack MB]
//               [--library PATH] PROGRAM
#include "Channel.h"
#include "Sandbox.h"

#include "reasoning/EngineProtocol.h"
#include "plugins/LibraryAbi.h"
#include "reasoning/InferenceBoundary.h"
#include "util/Utf16.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

using namespace EngineProtocol;

namespace {

// After a time limit, how long the program has to stop by itself before the process ends.
constexpr auto kGrace = std::chrono::seconds(2);
constexpr auto kTick = std::chrono::milliseconds(20);

struct TOptions {
    TRunLimits Limits;
    std::string Library;
    std::string Program;
};

// The exports of Dll/inference.so; a missing one skips its step.
struct TLibrary {
    TLoadKnowledgeBaseProc Load = nullptr;
    TLastLoadErrorsProc LoadErrors = nullptr;
    TSetRunLimitsProc SetLimits = nullptr;
    TRunCLIPSV2Proc Run = nullptr;
    TForEachFactProc ForEachFact = nullptr;
    THaltRunProc Halt = nullptr;
    TSetExitHandlerProc SetExitHandler = nullptr;
};

enum TStopReason { NoStop = 0, StopTime = 1, StopCpu = 2 };

struct TRunState {
    TOptions Options;
    TLibrary Library;
    TChannel* Out = nullptr;
    std::atomic<int> Stop{NoStop};
    std::mutex Lock;
    std::condition_variable Finished;
    bool Done = false; // under Lock
};

TRunState* state = nullptr;

bool parseNumber(const char* text, long long* value)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || !end || *end || end == text || v < 0)
        return false;
    *value = v;
    return true;
}

bool parseOptions(int argc, char** argv, TOptions* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            if (!o->Program.empty())
                return false;
            o->Program = a;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        long long n = 0;
        if (a == "--library") {
            o->Library = value;
            continue;
        }
        if (!parseNumber(value, &n))
            return false;
        const int small = n > INT_MAX ? INT_MAX : static_cast<int>(n);
        if (a == "--firings")
            o->Limits.Firings = n;
        else if (a == "--cpu")
            o->Limits.CpuSeconds = small;
        else if (a == "--wall")
            o->Limits.WallSeconds = small;
        else if (a == "--memory")
            o->Limits.MemoryMB = small;
        else if (a == "--stack")
            o->Limits.StackMB = small;
        else
            return false;
    }
    return !o->Program.empty();
}

// The library beside the engine unless one is named.
std::string defaultLibrary()
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    return dir + "Dll/inference.so";
}

bool loadLibrary(const std::string& path, TLibrary* lib)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    // The loader's check, as the program makes it: a library of another interface version is
    // refused before anything of it is called.
    const auto version = reinterpret_cast<OrvxAbiVersionFn>(dlsym(handle, LibraryAbi::kExport));
    if (!version || version() != LibraryAbi::kVersion)
        return false;
    auto find = [handle](auto* proc, const char* name) { *proc = reinterpret_cast<std::remove_reference_t<decltype(*proc)>>(dlsym(handle, name)); };
    find(&lib->Load, "LoadKnowledgeBase");
    find(&lib->LoadErrors, "LastLoadErrors");
    find(&lib->SetLimits, "SetRunLimits");
    find(&lib->Run, "RunCLIPSV2");
    find(&lib->ForEachFact, "ForEachFact");
    find(&lib->Halt, "HaltRun");
    find(&lib->SetExitHandler, "SetExitHandler");
    return true;
}

std::string number(long long n, int width = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, n);
    return text;
}

// Loads the program files in order, flagged as a series (m: 1 first, 2 last, 3 both) as the
// library expects, and reports each result. The last result; 0 when no call was made.
int LoadKnowledgeBaseViaDll(TRunState& s, const std::vector<std::string>& bases, int m)
{
    if (!s.Library.Load)
        return 0;
    int result = 0;
    for (size_t i = 0; i < bases.size(); ++i) {
        int flag = (i == 0 && (m == 1 || m == 3)) ? 1 : 0;
        if (i + 1 == bases.size() && (m == 2 || m == 3))
            flag = m;
        const std::u16string path = Utf16::FromUtf8(bases[i]);
        result = s.Library.Load(path.c_str(), flag);
        const std::string errors = s.Library.LoadErrors ? Utf16::ToUtf8(s.Library.LoadErrors()) : std::string();
        s.Out->Record("LOAD " + number(result) + " " + Encode(errors));
    }
    return result;
}

const char* stopWord(int reason)
{
    return reason == StopCpu ? "cpu" : "time";
}

// Runs the loaded program: every firing as the agenda gives it, the stop at a limit, the
// facts left at the end. The number of firings.
long long RunCLIPSViaDll(TRunState& s)
{
    if (!s.Library.Run)
        return 0;
    // Each record is made in one buffer, kept from firing to firing.
    static std::string line;
    const TRunObserver observer{s.Out, [](void* out, long long n, const char* rule, const char* basis) {
                                    // The number as "%4lld" writes it: right-aligned in four columns.
                                    char digits[24];
                                    const size_t width = size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
                                    line.assign("FIRE ");
                                    if (width < 4)
                                        line.append(4 - width, ' ');
                                    line.append(digits, width);
                                    line += ' ';
                                    EncodeTo(line, rule);
                                    line += ": ";
                                    EncodeTo(line, basis);
                                    static_cast<TChannel*>(out)->Record(line);
                                }};
    long long fired = 0;
    const int end = s.Library.Run(&observer, &fired);
    if (end == RunEndFiringLimit)
        s.Out->Record("STOP firings");
    else if (end == RunEndHalted || s.Stop != NoStop)
        s.Out->Record(std::string("STOP ") + stopWord(s.Stop));
    if (s.Library.ForEachFact)
        s.Library.ForEachFact(s.Out, [](void* out, const char* text) {
            line.assign("FACT ");
            EncodeTo(line, text);
            static_cast<TChannel*>(out)->Record(line);
        });
    return fired;
}

void* runProgram(void*)
{
    TRunState& s = *state;
    try {
        long long fired = 0;
        if (LoadKnowledgeBaseViaDll(s, {s.Options.Program}, 3) != -1) {
            if (s.Stop != NoStop)
                s.Out->Record(std::string("STOP ") + stopWord(s.Stop));
            else
                fired = RunCLIPSViaDll(s);
        }
        s.Out->Record("END " + number(fired));
        s.Out->Flush();
    } catch (const std::bad_alloc&) {
        s.Out->Flush();
        _exit(ExitMemory);
    }
    {
        std::lock_guard<std::mutex> lock(s.Lock);
        s.Done = true;
    }
    s.Finished.notify_all();
    return nullptr;
}

// CLIPS gives up only when memory runs out.
void onEngineExit(int)
{
    if (state && state->Out)
        state->Out->Flush();
    _exit(ExitMemory);
}

// Keeps the clock and the processor limit: asks the run to stop, then ends the process if
// the program does not let it stop.
void watch(TRunState& s)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto deadline = s.Options.Limits.WallSeconds > 0 ? start + std::chrono::seconds(s.Options.Limits.WallSeconds)
                                                           : clock::time_point::max();
    clock::time_point giveUp = clock::time_point::max();
    std::unique_lock<std::mutex> lock(s.Lock);
    while (!s.Finished.wait_for(lock, kTick, [&s] { return s.Done; })) {
        const auto now = clock::now();
        if (s.Stop == NoStop && (Sandbox::CpuWarnings() > 0 || now >= deadline)) {
            s.Stop = Sandbox::CpuWarnings() > 0 ? StopCpu : StopTime;
            giveUp = now + kGrace;
        }
        if (s.Stop != NoStop) {
            // Asked again and again: a run that starts after the first ask clears it.
            if (s.Library.Halt)
                s.Library.Halt();
            if (now >= giveUp)
                _exit(s.Stop == StopCpu ? ExitCpu : ExitWall);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    static TRunState s;
    if (!parseOptions(argc, argv, &s.Options)) {
        std::fprintf(stderr,
                     "usage: orvx-engine [--firings N] [--cpu S] [--wall S] [--memory MB] [--stack MB] [--library PATH] PROGRAM\n");
        return ExitUsage;
    }
    // The records get the standard output for themselves: nothing else in the process can
    // write to it, whatever the library or CLIPS do with descriptors 0 and 1.
    const int channel = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_RDWR);
    if (channel < 0 || null < 0)
        return ExitUsage;
    fcntl(channel, F_SETFD, FD_CLOEXEC);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(null);

    // One heap grown in large steps: the program's thread would otherwise get an arena of its
    // own, grown a page run at a time.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);

    static TChannel out(channel);
    s.Out = &out;
    state = &s;
    Sandbox::LimitProcess(s.Options.Limits);
    out.Record(kHello);
    out.Flush();

    const std::string library = s.Options.Library.empty() ? defaultLibrary() : s.Options.Library;
    if (!loadLibrary(library, &s.Library))
        return ExitLibrary;
    if (s.Library.SetLimits)
        s.Library.SetLimits(s.Options.Limits.Firings, 0); // the clock is kept here, over loading too
    if (s.Library.SetExitHandler)
        s.Library.SetExitHandler(onEngineExit);
    Sandbox::SetLastWords([] { state->Out->Flush(); });

    pthread_t thread;
    if (!Sandbox::StartBounded(s.Options.Limits.StackMB, runProgram, nullptr, &thread))
        return ExitMemory;
    watch(s);
    pthread_join(thread, nullptr);
    out.Flush();
    // Skips the library's static destructors: the run is over and reported.
    _exit(ExitDone);
}
