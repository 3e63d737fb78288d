#pragma once

namespace platform {

// Marks the upper halves of the processor's wide vector registers clean.
// Code that leaves them dirty (some of the toolkit's drawing routines do)
// makes every later scalar floating-point instruction wait on them: a test
// run that dispatched one paint then ran its workloads at half speed or
// less. The event pump calls this after each dispatch.
void cleanVectorState();

} // namespace platform
