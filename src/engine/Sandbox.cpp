#include "Sandbox.h"

#include "reasoning/EngineProtocol.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Sandbox {

namespace {

constexpr size_t kMB = 1024 * 1024;
// Big enough that no frame of the engine steps over it.
constexpr size_t kGuard = 1 * kMB;
constexpr size_t kAltStack = 64 * 1024;
// After the soft processor limit, the seconds the run has to stop before it is killed.
constexpr rlim_t kCpuGrace = 4;

volatile sig_atomic_t cpuWarnings = 0;
std::atomic<uintptr_t> guardLow{0};
std::atomic<uintptr_t> guardHigh{0};
void (*lastWordsHook)() = nullptr;

void onCpuLimit(int)
{
    cpuWarnings = cpuWarnings + 1;
    if (cpuWarnings >= 3)
        _exit(EngineProtocol::ExitCpu);
}

void onFault(int sig, siginfo_t* info, void*)
{
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    if (at >= guardLow.load() && at < guardHigh.load()) {
        // The overflow is deep inside the program's recursion, never in the middle of
        // writing a record, so the records so far can still go out.
        if (lastWordsHook)
            lastWordsHook();
        _exit(EngineProtocol::ExitStack);
    }
    // Any other fault is a crash: let it end the process with its own signal.
    std::signal(sig, SIG_DFL);
}

bool setLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit r{soft, hard};
    return setrlimit(resource, &r) == 0;
}

struct TBoundedStart {
    void* (*body)(void*);
    void* arg;
};

// The thread's first step: a stack of its own for the fault handler, which cannot run on
// the stack that overflowed.
void* boundedMain(void* p)
{
    const TBoundedStart start = *static_cast<TBoundedStart*>(p);
    delete static_cast<TBoundedStart*>(p);
    static char altStack[kAltStack];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    return start.body(start.arg);
}

} // namespace

bool LimitProcess(const TRunLimits& limits)
{
    bool ok = true;
    // The engine ends with the workbench, also when the workbench is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (limits.CpuSeconds > 0) {
        std::signal(SIGXCPU, onCpuLimit);
        ok = setLimit(RLIMIT_CPU, rlim_t(limits.CpuSeconds), rlim_t(limits.CpuSeconds) + kCpuGrace) && ok;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer reserves terabytes of address space up front.)
    if (limits.MemoryMB > 0)
        ok = setLimit(RLIMIT_AS, rlim_t(limits.MemoryMB) * kMB, rlim_t(limits.MemoryMB) * kMB) && ok;
#endif
    ok = setLimit(RLIMIT_CORE, 0, 0) && ok;
    // The engine reads its program and writes to its pipe; it never writes a file.
    ok = setLimit(RLIMIT_FSIZE, 0, 0) && ok;
    std::signal(SIGXFSZ, SIG_IGN);

    struct sigaction fault{};
    fault.sa_sigaction = onFault;
    fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, nullptr);
    sigaction(SIGBUS, &fault, nullptr);
    return ok;
}

void SetLastWords(void (*lastWords)())
{
    lastWordsHook = lastWords;
}

int CpuWarnings()
{
    return cpuWarnings;
}

bool StartBounded(int stackMB, void* (*body)(void*), void* arg, pthread_t* thread)
{
    const size_t size = size_t(stackMB > 0 ? stackMB : 1) * kMB;
    void* base = mmap(nullptr, size + kGuard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return false;
    if (mprotect(base, kGuard, PROT_NONE) != 0)
        return false;
    guardLow = reinterpret_cast<uintptr_t>(base);
    guardHigh = reinterpret_cast<uintptr_t>(base) + kGuard;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, static_cast<char*>(base) + kGuard, size);
    auto* start = new TBoundedStart{body, arg};
    const bool made = pthread_create(thread, &attr, boundedMain, start) == 0;
    pthread_attr_destroy(&attr);
    if (!made)
        delete start;
    return made;
}

} // namespace Sandbox
