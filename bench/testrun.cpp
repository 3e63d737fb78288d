/*
 * Runs a pass over the ticked tests and turns the measured times into stored averages and scores.
 * runTicked fixes the order and does the recording but leaves the timing to a callback. runTests
 * supplies that callback from a tick source and a repetition function, and runTestsLive calls
 * runTests with the real workloads. A cancel travels back as false, then nullopt, then Cancelled,
 * while an impossible time leaves as an exception.
 */
#include "bench/testrun.h"

#include <algorithm>
#include <climits>

#include "bench/workloads.h"
#include "platform/core/computethread.h"
#include "platform/core/errors.h"
#include "platform/core/words.h"

namespace bench {

RunResults& runResults()
{
    // Built on the first call; every caller then shares this one object, with no lock around its
    // fields.
    static RunResults results;
    return results;
}

std::int32_t scoreForAverage(std::int32_t averageMs)
{
    // The tick counter cannot see below a millisecond, so an average of 0 ms
    // means "under 1 ms": scored as 1 ms, the highest score it could earn.
    if (averageMs == 0)
        averageMs = 1;
    return 10'000'000 / averageMs;
}

void checkRepetitionTime(std::int64_t us)
{
    // Both limits themselves pass: exactly 1 microsecond is accepted, 0 is not.
    const auto time = static_cast<double>(us);
    if (time < ShortestRepetitionUs || time > LongestRepetitionUs)
        throw platform::Error(platform::Words::tr("the system's monotonic clock stepped during a repetition, which it "
                                                  "timed at %1 microseconds: no time of this run can be trusted, "
                                                  "and none was kept")
                                  .arg(us));
}

namespace {

std::int32_t saturated(std::int64_t sum)
{
    // The clamp must come before the narrowing: 300 threads at 10,000,000 each sum to
    // 3,000,000,000, stored as 2,147,483,647.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Fills the test's row from each thread's summed times.
void recordTest(RunResults& results, int test, const TestSums& sums)
{
    // Unsigned like the sums, so one above INT32_MAX still divides correctly; at least 1, so the
    // division is defined.
    const auto repetitions = static_cast<std::uint32_t>(std::max(1, sums.repetitions));
    std::int64_t score = 0;
    std::int64_t averages = 0;
    // Each thread is averaged and scored by itself. Sums of 900 and 1100 ms over 3 repetitions
    // give averages 300 and 366, scores 33,333 + 27,322 = 60,655 and a time of 333 ms.
    for (const std::uint32_t sum : sums.ms) {
        const auto average = static_cast<std::int32_t>(sum / repetitions);
        score += scoreForAverage(average);
        averages += average;
    }
    results.TestTimeMs[test] = static_cast<std::int32_t>(averages / static_cast<std::int64_t>(sums.ms.size()));
    results.TestScore[test] = saturated(score);
}

void recordTotal(RunResults& results)
{
    // 64 bits, since five scores at INT32_MAX would overflow 32.
    std::int64_t total = 0;
    for (int t = 1; t <= TestCount; ++t)
        total += results.TestScore[t];
    results.TotalScore = saturated(total);
    results.AllTestsDone = true;
}

} // namespace

RunOutcome runTicked(const RunRequest& request, const std::vector<RunResults*>& rows, RunObserver& observer,
                     const TestTimer& timeTest)
{
    const int repetitions = std::max(1, request.repetitions);
    // Unticked tests lose their old times too, but keep their old scores.
    for (RunResults* row : rows)
        for (int t = 1; t <= TestCount; ++t)
            row->TestTimeMs[t] = 0;

    bool allTicked = true;
    for (int t = 1; t <= TestCount; ++t) {
        if (!request.ticked[t]) {
            allTicked = false;
            continue;
        }
        observer.testStarted(t);
        const std::optional<std::vector<TestSums>> sums = timeTest(t, repetitions);
        if (!sums)
            return RunOutcome::Cancelled;
        // Needs one TestSums per row, in the order of rows.
        for (std::size_t row = 0; row < rows.size(); ++row)
            recordTest(*rows[row], t, (*sums)[row]);
        observer.testFinished(t);
    }

    // After a partial pass the total would mix scores of different runs, so the previous one
    // stays.
    if (allTicked)
        for (RunResults* row : rows)
            recordTotal(*row);
    return RunOutcome::Finished;
}

RunOutcome runTests(const RunRequest& request, RunResults& results, const RepetitionFn& repetition,
                    const platform::TickSource& ticks, RunObserver& observer)
{
    const TestTimer timeTest = [&](int t, int repetitions) -> std::optional<std::vector<TestSums>> {
        std::uint32_t totalMs = 0; // modulo 2^32, as the tick counter counts
        for (int r = 1; r <= repetitions; ++r) {
            observer.repetitionStarted(t, r);
            const std::uint32_t start = ticks();
            if (!repetition(t))
                return std::nullopt; // this repetition's time is not kept
            // Unsigned subtraction survives the counter's wrap: from 4,294,967,290 to 10 is 16 ms.
            const std::uint32_t ms = ticks() - start;
            // The tick counter's 0 is a time under 1 ms; set back, it counts
            // on from 2^32.
            checkRepetitionTime(std::max<std::int64_t>(1, std::int64_t{ms} * 1000));
            totalMs += ms;
            observer.repetitionFinished(t, r, ms);
            // Three repetitions of 200 ms leave 200, 400, then 600 here; recordTest replaces that
            // with the average, 200.
            results.TestTimeMs[t] = static_cast<std::int32_t>(totalMs); // what a cancel leaves
        }
        return std::vector<TestSums>{{{totalMs}, repetitions}};
    };
    return runTicked(request, {&results}, observer, timeTest);
}

RunOutcome runTestsLive(const RunRequest& request, RunResults& results, const std::atomic<int>& cancelFlag,
                        RunObserver& observer)
{
    // Destroyed in reverse order, so the arrays outlive the ticker and the compute scope.
    Workspace workspace;
    WorkloadContext context = WorkloadContext::windowed(cancelFlag);
    platform::PumpTicker ticker; // window events keep flowing while the run holds the thread
    const platform::ComputeThreadScope computeScope; // last, so nothing above dirties the state again
    return runTests(
        request, results, [&](int test) { return runWorkload(test, workspace, context); }, platform::tickCount,
        observer);
}

} // namespace bench
