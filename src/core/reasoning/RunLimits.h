#pragma once
// What a test run may use. orvx-engine enforces them on the program it runs (loading and
// resetting included); the workbench passes them on its command line. Qt-free: the engine
// takes its defaults from here too.

struct TRunLimits {
    long long Firings = 100000; // rule firings; the run stops after that many
    int CpuSeconds = 60;        // processor time for loading, resetting and running
    int WallSeconds = 60;       // time on the clock for the same
    int MemoryMB = 1024;        // the engine's address space
    int StackMB = 64;           // how deep the program's recursion may go
};
