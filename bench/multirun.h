#pragma once
// The most threads a multi-threaded run takes. The threads are the crew's
// (bench/crew.h), and the terminal's rounds run them, alternating with
// single-thread repetitions (bench/rounds.h). Widget-free.
#include "bench/crew.h" // setWorkerHook
#include "bench/testrun.h"

namespace bench {

constexpr int MaxThreads = 1024;

} // namespace bench
