#include "bench/testrun.h"

#include <algorithm>

#include "bench/workloads.h"
#include "platform/core/computethread.h"

namespace bench {

RunResults& runResults()
{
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

RunOutcome runTests(const RunRequest& request, RunResults& results, const RepetitionFn& repetition,
                    const platform::TickSource& ticks, RunObserver& observer)
{
    const auto repetitions = static_cast<std::uint32_t>(std::max(1, request.repetitions));

    for (int t = 1; t <= TestCount; ++t)
        results.TestTimeMs[t] = 0;

    bool allTicked = true;
    for (int t = 1; t <= TestCount; ++t) {
        if (!request.ticked[t]) {
            allTicked = false;
            continue;
        }
        observer.testStarted(t);
        // Summed as the tick counter counts: modulo 2^32.
        std::uint32_t totalMs = 0;
        for (std::uint32_t r = 0; r < repetitions; ++r) {
            observer.repetitionStarted(t, static_cast<int>(r + 1));
            const std::uint32_t start = ticks();
            if (!repetition(t))
                return RunOutcome::Cancelled; // this repetition's time is not kept
            const std::uint32_t ms = ticks() - start;
            totalMs += ms;
            observer.repetitionFinished(t, static_cast<int>(r + 1), ms);
            results.TestTimeMs[t] = static_cast<std::int32_t>(totalMs);
        }
        results.TestTimeMs[t] = static_cast<std::int32_t>(totalMs / repetitions);
        results.TestScore[t] = scoreForAverage(results.TestTimeMs[t]);
        observer.testFinished(t);
    }

    if (allTicked) {
        std::int32_t total = 0;
        for (int t = 1; t <= TestCount; ++t)
            total += results.TestScore[t];
        results.TotalScore = total;
        results.AllTestsDone = true;
    }
    return RunOutcome::Finished;
}

RunOutcome runTestsLive(const RunRequest& request, RunResults& results, const std::atomic<int>& cancelFlag,
                        RunObserver& observer)
{
    Workspace workspace;
    LivePolicy policy{cancelFlag};
    platform::PumpTicker ticker; // window events keep flowing while the run holds the thread
    const platform::ComputeThreadScope computeScope; // last, so nothing above dirties the state again
    return runTests(
        request, results, [&](int test) { return runWorkload(test, workspace, policy); }, platform::tickCount,
        observer);
}

RunOutcome runTestsUnpumped(const RunRequest& request, RunResults& results, const std::atomic<int>& cancelFlag,
                            RunObserver& observer)
{
    Workspace workspace;
    NoPumpPolicy policy{cancelFlag};
    const platform::ComputeThreadScope computeScope;
    return runTests(
        request, results, [&](int test) { return runWorkload(test, workspace, policy); }, platform::tickCount,
        observer);
}

} // namespace bench
