#pragma once
// The parts of the benchmarks that depend on the processor; CMake picks the
// file.
#include "bench/workloads.h"

namespace benchmarks {

// Leaves the calling thread's wide vector registers dirty, as the toolkit's
// and the C library's wide routines leave them, so that a thread it creates
// starts dirty unless something cleans it.
void dirtyVectorState();

// Test 4's steps as a plain loop, without pump or check, with the sine and
// cosine written inline: the floor the workload is measured against.
// Returns the milliseconds it took.
double plainTest4Ms(bench::Workspace& ws);

} // namespace benchmarks
