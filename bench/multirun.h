#pragma once
// The multi-threaded run: every chosen test on several threads at once, its
// repetitions in a row (the terminal alternates them with single-thread ones:
// bench/rounds.h). Widget-free.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/crew.h" // setWorkerHook
#include "bench/testrun.h"

namespace bench {

constexpr int MaxThreads = 1024;

// What each thread's repetitions took, per test: ms[test][thread][repetition].
struct ThreadTimes {
    std::array<std::vector<std::vector<std::uint32_t>>, TestCount + 1> ms;
};

// Runs the ticked tests on threadCount threads (1..MaxThreads), through
// runTicked with a sum per thread. Each thread has its own arrays and seed;
// all are released together for every repetition and each times itself. On
// a cancel the tests already finished keep their values.
// Raises platform::Error when the threads or their arrays cannot be had.
RunOutcome runTestsThreaded(const RunRequest& request, int threadCount, RunResults& results, ThreadTimes& times,
                            const std::atomic<int>& cancelFlag, RunObserver& observer);

} // namespace bench
