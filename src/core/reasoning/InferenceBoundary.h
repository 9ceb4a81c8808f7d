#pragma once
// The inference library's exports (Dll/inference.so). Text crosses as NUL-terminated UTF-16.
#include <cstdint>

#ifndef ORVX_EXPORT
#define ORVX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Loads a CLIPS program file. flag: 1 first of a series, 2 last, 3 first and last, 0 other.
// 1 when loaded; 0 when the file had errors; -1 when it could not be read.
typedef int (*TLoadKnowledgeBaseProc)(const char16_t* path, int flag);
// Resets and runs the loaded program, writing the watch-rules trace to tracePath and the facts
// left at the end to factsPath, one per line. The number of firings, or -1 on failure.
typedef int (*TRunCLIPSProc)(const char16_t* tracePath, const char16_t* factsPath);
// Bounds a run: at most `firings` rule firings (<= 0: no bound) and `seconds` (<= 0: no bound).
typedef void (*TSetRunLimitsProc)(long long firings, int seconds);
// What the engine reported while loading the last file; owned by the library.
typedef const char16_t* (*TLastLoadErrorsProc)();
}
