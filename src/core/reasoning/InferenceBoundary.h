#pragma once
// The inference library's exports (Dll/inference.so). Text crosses as NUL-terminated UTF-16,
// except where a V2 export says UTF-8. orvx-engine is the only program that loads it for a
// test run; the workbench talks to orvx-engine (see EngineProtocol.h).
#include <cstdint>

#ifndef ORVX_EXPORT
#define ORVX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Loads a CLIPS program file. flag: 1 first of a series, 2 last, 3 first and last, 0 other.
// 1 when loaded; 0 when the file had errors; -1 when it could not be read.
typedef int (*TLoadKnowledgeBaseProc)(const char16_t* path, int flag);
// Resets and runs the loaded program, writing one line per rule firing to tracePath
// ("FIRE    1 rule: f-1,f-2") and the facts left at the end to factsPath, one per line.
// The number of firings, or -1 on failure.
typedef int (*TRunCLIPSProc)(const char16_t* tracePath, const char16_t* factsPath);
// Bounds a run: at most `firings` rule firings (<= 0: no bound) and `seconds` (<= 0: no bound).
typedef void (*TSetRunLimitsProc)(long long firings, int seconds);
// What the engine reported while loading the last file; owned by the library.
typedef const char16_t* (*TLastLoadErrorsProc)();

// What RunCLIPSV2 tells about each firing, as the engine is about to run its actions: the
// firing's number (from 1), the rule's name and the facts it matched ("f-1,f-2"), UTF-8.
// The names come from the agenda, never from anything the program prints.
struct TRunObserver {
    void* Context;
    void (*Fired)(void* context, long long number, const char* rule, const char* basis);
};
// How RunCLIPSV2 ended.
enum TRunEndCode { RunEndDone = 0, RunEndFiringLimit = 1, RunEndHalted = 2, RunEndFailed = -1 };
// Resets and runs the loaded program under the firing limit of SetRunLimits; *fired gets the
// number of firings. A TRunEndCode.
typedef int (*TRunCLIPSV2Proc)(const TRunObserver* observer, long long* fired);
// Calls fact(context, text) for every fact left by the last run, "(...)" in UTF-8.
typedef void (*TForEachFactProc)(void* context, void (*fact)(void* context, const char* text));
// Asks a load, reset or run in progress to stop as soon as it can; callable from any thread.
typedef void (*THaltRunProc)();
// The engine gives up only when memory runs out; handler is called then (with the exit code
// the engine would end the process with) instead of the plain exit.
typedef void (*TSetExitHandlerProc)(void (*handler)(int code));
}
