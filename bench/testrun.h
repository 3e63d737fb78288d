#pragma once
// The test run: which tests run, how often, timing, scoring and RunResults.
// Widget-free; the progress window and the terminal mode drive it through
// RunObserver.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/stopflag.h"
#include "bench/testtable.h"
#include "platform/core/tickcount.h"

namespace bench {

// Results gathered since the program started. Index 1..TestCount is the test
// number; index 0 is unused.
struct RunResults {
    std::int32_t TotalScore = 0;
    ScoreRow TestScore{};
    std::array<std::int32_t, TestCount + 1> TestTimeMs{};
    bool AllTestsDone = false;
};

// The process-wide results.
RunResults& runResults();

// 10,000,000 div the average milliseconds (truncating; 0 above 10,000,000 ms).
// An average of 0 ms scores as 1 ms would: 10,000,000.
std::int32_t scoreForAverage(std::int32_t averageMs);

// The times a repetition can take: from 1 microsecond to a day. One outside
// them was measured across a step of the monotonic clock (set back, or on by
// a day), which no figure made of it survives: a ratio, a score or an
// interval would come out negative or infinite.
inline constexpr double ShortestRepetitionUs = 1;
inline constexpr double LongestRepetitionUs = 86'400e6;

// Raises platform::Error when `us` is outside them. The run ends there with
// nothing of it kept: a step the check missed (back by less than one
// repetition, on by less than a day) may have moved any time around it, and
// a clock that stepped once may step again, so repeating the repetition
// would publish figures no more to be trusted.
void checkRepetitionTime(std::int64_t us);

// Called by the run while it goes, so a progress display can follow it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void testStarted(int test) = 0; // before its first repetition
    // After its last repetition, once its time and score are in the results.
    virtual void testFinished(int test) = 0;
    // Before each repetition's timing starts; repetition counts from 1.
    virtual void repetitionStarted(int /*test*/, int /*repetition*/) {}
    // After each completed repetition, with the milliseconds it took.
    virtual void repetitionFinished(int /*test*/, int /*repetition*/, std::uint32_t /*ms*/) {}
    // The terminal's rounds: before the repetition on all threads that
    // follows each single-thread one (announced by repetitionStarted).
    virtual void threadedRepetitionStarted(int /*test*/, int /*repetition*/, int /*threads*/) {}
    // The terminal's rounds on each processor in turn: before the
    // single-thread repetition's part on that processor, once pinned there.
    virtual void processorRepetitionStarted(int /*test*/, int /*repetition*/, int /*processor*/) {}
    // The terminal's warm-up: before each half of an untimed round that
    // comes ahead of a test's timed ones; warmup counts from 1.
    virtual void warmupStarted(int /*test*/, int /*warmup*/, int /*threads*/) {}
};

// One repetition of test t; returns false when it stopped on the cancel flag.
using RepetitionFn = std::function<bool(int test)>;

enum class RunOutcome { Finished, Cancelled };

struct RunRequest {
    std::array<bool, TestCount + 1> ticked{}; // index 1..TestCount
    int repetitions = 1;                      // 1..100
};

// One row of results' timing of a test: each thread's times added, in
// milliseconds modulo 2^32 as the tick counter counts, and how many
// repetitions each sum holds.
struct TestSums {
    std::vector<std::uint32_t> ms;
    int repetitions = 1;
};

// The pass every run makes over the ticked tests (at least one must be
// ticked), in number order: each row's TestTimeMs cleared, then each test
// announced to the observer, timed by timeTest and recorded. Rows are
// results measured together (the terminal's single-thread and threaded
// repetitions); timeTest(test, repetitions) runs the repetitions (a request
// below 1 counts as 1) and returns a TestSums per row, or nullopt on a
// cancel, which ends the pass. A test's time is its threads' mean average
// (sum div repetitions), its score their scoreForAverage added. When all
// five ran, TotalScore is the tests' scores added and AllTestsDone is set.
// Scores stop at INT32_MAX, which a thousand threads can pass.
using TestTimer = std::function<std::optional<std::vector<TestSums>>(int test, int repetitions)>;
RunOutcome runTicked(const RunRequest& request, const std::vector<RunResults*>& rows, RunObserver& observer,
                     const TestTimer& timeTest);

// Runs the ticked tests on the calling thread: runTicked with one row of one
// sum. On a cancel during test t: the ticked tests before t hold this run's
// times and scores, TestTimeMs[t] the sum of its completed repetitions (not
// divided), TestScore[t] and later, TotalScore and AllTestsDone what they
// held before.
RunOutcome runTests(const RunRequest& request, RunResults& results, const RepetitionFn& repetition,
                    const platform::TickSource& ticks, RunObserver& observer);

// Runs the real workloads with the live event pump against a fresh pair of
// arrays, reading `cancelFlag` (bench/stopflag.h) at every check.
RunOutcome runTestsLive(const RunRequest& request, RunResults& results, const std::atomic<int>& cancelFlag,
                        RunObserver& observer);

} // namespace bench
