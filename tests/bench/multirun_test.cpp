#include <gtest/gtest.h>

#include <atomic>

#include "bench/multirun.h"
#include "bench/rounds.h"
#include "bench/workloads.h"
#include "policies.h"

using benchtest::SeedGuard;

namespace {

class Quiet : public bench::RunObserver {
public:
    void testStarted(int test) override { started.push_back(test); }
    void testFinished(int test) override { finished.push_back(test); }
    void repetitionStarted(int, int) override { ++repetitions; }

    std::vector<int> started, finished;
    int repetitions = 0;
};

bench::RunRequest only(int test, int repetitions)
{
    bench::RunRequest request;
    request.ticked[test] = true;
    request.repetitions = repetitions;
    return request;
}

// Test 3 is the quickest; three threads, two rounds, on the crew that the
// terminal's rounds run: each thread times itself, and the threads' scores
// add.
TEST(ThreadedRun, EveryThreadTimesItselfAndTheScoresAdd)
{
    SeedGuard seed;
    std::atomic<int> cancel{0};
    bench::RunResults single, threaded;
    bench::Rounds rounds;
    Quiet observer;
    ASSERT_EQ(bench::runRounds(only(3, 2), {}, 3, single, threaded, rounds, cancel, observer),
              bench::RunOutcome::Finished);

    const auto perThread = rounds[3].threadMs();
    ASSERT_EQ(perThread.size(), 3u);
    std::int32_t score = 0;
    std::int32_t averages = 0;
    for (const auto& own : perThread) {
        ASSERT_EQ(own.size(), 2u);
        const auto average = static_cast<std::int32_t>((own[0] + own[1]) / 2);
        score += bench::scoreForAverage(average);
        averages += average;
    }
    EXPECT_EQ(threaded.TestScore[3], score);
    EXPECT_EQ(threaded.TestTimeMs[3], averages / 3);
    EXPECT_FALSE(threaded.AllTestsDone);
    EXPECT_EQ(observer.started, std::vector<int>{3});
    EXPECT_EQ(observer.finished, std::vector<int>{3});
    EXPECT_EQ(observer.repetitions, 2); // the single-thread ones; the threaded ones are heard apart
}

// A cancel before the start stops the run at its first check; the results
// stay as they were and the run returns (no thread left waiting).
TEST(ThreadedRun, CancelLeavesTheResults)
{
    std::atomic<int> cancel{1};
    bench::RunResults single, threaded;
    single.TestScore[5] = 77;
    threaded.TestScore[5] = 78;
    bench::Rounds rounds;
    Quiet observer;
    EXPECT_EQ(bench::runRounds(only(5, 3), {}, 4, single, threaded, rounds, cancel, observer),
              bench::RunOutcome::Cancelled);
    EXPECT_EQ(single.TestScore[5], 77);
    EXPECT_EQ(threaded.TestScore[5], 78);
    EXPECT_EQ(observer.repetitions, 1);
    EXPECT_TRUE(observer.finished.empty());
}

// A thread's own seed gives the same draws as the process's from the same
// start: the multi-threaded run does the same work as the single one.
TEST(ThreadContext, DrawsAsTheProcessSeedDoes)
{
    SeedGuard seed;
    std::atomic<int> cancel{0};
    bench::Workspace single, threaded;
    bench::randomSeed() = 7;
    auto process = bench::WorkloadContext::unpumped(cancel);
    ASSERT_TRUE(bench::runWorkload(5, single, process));
    std::uint32_t own = 7;
    auto thread = bench::WorkloadContext::thread(cancel, own);
    ASSERT_TRUE(bench::runWorkload(5, threaded, thread));
    EXPECT_EQ(own, bench::randomSeed());
    EXPECT_EQ(single.realArray, threaded.realArray);
}

} // namespace
