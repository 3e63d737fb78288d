#pragma once
// The multi-threaded run: every chosen test on several threads at once, for
// the terminal's multi-core score. Widget-free.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/testrun.h"

namespace bench {

constexpr int MaxThreads = 1024;

// What each thread's repetitions took, per test: ms[test][thread][repetition].
struct ThreadTimes {
    std::array<std::vector<std::vector<std::uint32_t>>, TestCount + 1> ms;
};

// Runs the ticked tests on threadCount threads (1..MaxThreads). Each thread
// has its own arrays and seed; all are released together for every
// repetition and each times itself. A test's score is the sum of the
// threads' scores (scoreForAverage of each thread's average); TestTimeMs
// holds the threads' mean average. TotalScore and AllTestsDone as runTests
// sets them. On a cancel the tests already finished keep their values.
// Raises std::system_error or std::bad_alloc when the threads or their
// arrays cannot be had.
RunOutcome runTestsThreaded(const RunRequest& request, int threadCount, RunResults& results, ThreadTimes& times,
                            const std::atomic<int>& cancelFlag, RunObserver& observer);

// Lets tests look at a worker thread from inside: the hook runs on every
// worker before each repetition's workload. Empty (the default): nothing
// runs. Set it before the run starts.
using WorkerHook = std::function<void(int test)>;
void setWorkerHook(WorkerHook hook);

} // namespace bench
