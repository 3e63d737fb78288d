/*
 * Runs the ticked tests on a crew of threads for a given number of repetitions, keeping each
 * thread's milliseconds in `times` and handing runTicked one sum per thread.
 */
#include "bench/multirun.h"

#include <numeric>
#include <optional>

namespace bench {

RunOutcome runTestsThreaded(const RunRequest& request, int threadCount, RunResults& results, ThreadTimes& times,
                            const std::atomic<int>& cancelFlag, RunObserver& observer)
{
    std::optional<Crew> crew;
    startCrew(crew, threadCount, cancelFlag);
    const TestTimer timeTest = [&](int t, int repetitions) -> std::optional<std::vector<TestSums>> {
        auto& perThread = times.ms[t];
        // Emptied before the test's first repetition; a cancel midway leaves the finished
        // repetitions here, though no sums are returned for them.
        perThread.assign(static_cast<std::size_t>(threadCount), {});
        for (int r = 1; r <= repetitions; ++r) {
            observer.repetitionStarted(t, r);
            if (!crew->runRepetition(t))
                return std::nullopt;
            for (std::size_t i = 0; i < perThread.size(); ++i)
                perThread[i].push_back(crew->times[i].ms);
        }
        TestSums sums{{}, repetitions};
        for (const std::vector<std::uint32_t>& own : perThread)
            sums.ms.push_back(std::accumulate(own.begin(), own.end(), std::uint32_t{0})); // modulo 2^32
        return std::vector<TestSums>{sums};
    };
    return runTicked(request, {&results}, observer, timeTest);
}

} // namespace bench
