#pragma once
// The parts of the benchmarks that depend on the processor; CMake picks the
// file.

namespace benchmarks {

// Leaves the calling thread's wide vector registers dirty, as the toolkit's
// and the C library's wide routines leave them, so that a thread it creates
// starts dirty unless something cleans it.
void dirtyVectorState();

} // namespace benchmarks
