#pragma once

namespace platform {

// Puts the processor's wide vector registers (and, where they exist, the
// opmask registers) back in their unused state. Code that leaves them dirty
// (some of the toolkit's drawing routines and the C library's wide-vector
// routines do) makes every later scalar floating-point instruction wait on
// them: a test run that dispatched one paint then ran its workloads at half
// speed or less, and a thread inherits the state of the thread that created
// it. The event pump calls this after each dispatch, and ComputeThreadScope
// when a thread starts computing.
void cleanVectorState();

} // namespace platform
