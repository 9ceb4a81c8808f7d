#pragma once
// The bounds orvx-engine runs a program within: processor time and memory for the whole
// process, a stack of fixed depth for the thread that runs the program, no file written, no
// core dump, and an end when the workbench goes away.
#include "reasoning/RunLimits.h"

#include <pthread.h>

namespace Sandbox {

// Applies the process-wide limits; false when the system refused one.
bool LimitProcess(const TRunLimits& limits);

// The number of SIGXCPU signals so far: the first asks the run to stop, the third ends the
// process with ExitCpu (and the hard limit a few seconds on kills it).
int CpuWarnings();

// Called on the faulting thread just before a stack overflow ends the process: it may only
// write out what is complete (the engine's pending records).
void SetLastWords(void (*lastWords)());

// Runs body(arg) on a thread whose stack is stackMB deep, with an unmapped guard below it:
// recursion that runs into the guard ends the process with ExitStack; any other fault
// ends it with the fault's signal. false when the thread could not be made.
bool StartBounded(int stackMB, void* (*body)(void*), void* arg, pthread_t* thread);

} // namespace Sandbox
