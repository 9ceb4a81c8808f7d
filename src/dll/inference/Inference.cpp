// The inference library: runs CLIPS program text in an embedded CLIPS 6.30 engine.
// The host loads a program with LoadKnowledgeBase, then RunCLIPS resets and runs it, writing
// CLIPS's own watch-rules trace and the facts left at the end.
#include "reasoning/InferenceBoundary.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// CLIPS's headers define short macros; they come last and nothing after them uses Qt.
extern "C" {
#include <clips.h>
}

namespace {

// What a test run may not do: reach the shell or the file system, or end the host process.
const char* const kRemovedFunctions[] = {
    "system", "exit", "open", "close", "read", "readline", "get-char", "read-number",
    "remove", "rename", "load", "load*", "batch", "batch*", "bload", "bsave", "save",
    "dribble-on", "dribble-off", "save-facts", "load-facts", "bload-instances", "bsave-instances",
    "save-instances", "load-instances", "restore-instances", "constructs-to-c", "set-locale",
};

struct Engine {
    void* env = nullptr;
    long long firingLimit = 100000;
    int secondsLimit = 60;
    std::string errors;  // what CLIPS said on werror while loading
    FILE* trace = nullptr;
};

Engine& engine()
{
    static Engine e;
    return e;
}

std::string utf8(const char16_t* s)
{
    std::string out;
    for (; s && *s; ++s) {
        char32_t c = *s;
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
            ++s;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string utf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0) { c = b & 0x07; extra = 3; }
        else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
        else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// --- the router that takes the engine's output

int queryRouter(void*, const char* name)
{
    const std::string n(name);
    return n == "wtrace" || n == "werror" || n == "wwarning" || n == "wdisplay" || n == "t" || n == "stdout"
           || n == "wdialog" || n == "wprompt";
}

int printRouter(void*, const char* name, const char* text)
{
    Engine& e = engine();
    const std::string n(name);
    // The trace holds the watch output and the engine's complaints; what rules print for
    // a user (printout t ...) stays out of it, so it cannot forge firing lines.
    if (n == "werror" || n == "wwarning") {
        e.errors += text;
        if (e.trace)
            std::fputs(text, e.trace);
    } else if (n == "wtrace" && e.trace) {
        std::fputs(text, e.trace);
    }
    return 1;
}

int getcRouter(void*, const char*)
{
    return EOF; // no console input during a run
}

int ungetcRouter(void*, int ch, const char*)
{
    return ch;
}

void harden(void* env)
{
    for (const char* f : kRemovedFunctions)
        UndefineFunction(env, f);
}

void freshEnvironment()
{
    Engine& e = engine();
    if (e.env)
        DestroyEnvironment(e.env);
    e.env = CreateEnvironment();
    EnvAddRouter(e.env, "orvx", 40, queryRouter, printRouter, getcRouter, ungetcRouter, nullptr);
    harden(e.env);
}

// Halts the engine when a run takes longer than the time limit, so a loop inside a
// function cannot freeze the host either.
class Watchdog {
public:
    Watchdog(void* env, int seconds) : env_(env)
    {
        if (seconds <= 0)
            return;
        thread_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_);
            if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                fired_ = true;
                SetHaltExecution(env_, TRUE);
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
    void* env_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

bool agendaEmpty(void* env)
{
    return EnvGetNextActivation(env, nullptr) == nullptr;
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
        const std::string file = utf8(path);
        const int rc = EnvLoad(e.env, file.c_str());
        if (rc == 0)
            return -1; // the file could not be opened: nothing to run
        return rc == 1 ? 1 : 0;
    } catch (...) {
        return -1;
    }
}

ORVX_EXPORT int RunCLIPS(const char16_t* tracePath, const char16_t* factsPath)
{
    try {
        Engine& e = engine();
        if (!e.env)
            freshEnvironment();
        FILE* trace = std::fopen(utf8(tracePath).c_str(), "wb");
        if (!trace)
            return -1;
        e.trace = trace;
        EnvWatch(e.env, "rules");
        EnvReset(e.env);
        long long fired = 0;
        bool timedOut = false;
        {
            Watchdog dog(e.env, e.secondsLimit);
            fired = EnvRun(e.env, e.firingLimit);
            timedOut = dog.Fired();
        }
        SetHaltExecution(e.env, FALSE);
        if (timedOut)
            std::fprintf(trace, "Run stopped: it took longer than %d seconds.\n", e.secondsLimit);
        else if (fired >= e.firingLimit && !agendaEmpty(e.env))
            std::fprintf(trace, "Run stopped after %lld rule firings: the limit was reached.\n", e.firingLimit);
        e.trace = nullptr;
        std::fclose(trace);

        FILE* facts = std::fopen(utf8(factsPath).c_str(), "wb");
        if (!facts)
            return -1;
        std::string buffer(1 << 16, '\0');
        for (void* f = EnvGetNextFact(e.env, nullptr); f; f = EnvGetNextFact(e.env, f)) {
            EnvGetFactPPForm(e.env, buffer.data(), buffer.size(), f);
            std::string line(buffer.c_str());
            const size_t open = line.find('(');
            std::fprintf(facts, "%s\n", open == std::string::npos ? line.c_str() : line.c_str() + open);
        }
        std::fclose(facts);
        return fired > INT32_MAX ? INT32_MAX : static_cast<int>(fired);
    } catch (...) {
        engine().trace = nullptr;
        return -1;
    }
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
    text = utf16(engine().errors);
    return text.c_str();
}

} // extern "C"
