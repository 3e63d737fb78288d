#include <gtest/gtest.h>

#include <atomic>

#include "bench/multirun.h"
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

// Test 3 is the quickest; three threads, two repetitions each.
TEST(ThreadedRun, EveryThreadTimesItselfAndTheScoresAdd)
{
    SeedGuard seed;
    bench::randomSeed() = 12345;
    std::atomic<int> cancel{0};
    bench::RunResults results;
    bench::ThreadTimes times;
    Quiet observer;
    ASSERT_EQ(bench::runTestsThreaded(only(3, 2), 3, results, times, cancel, observer), bench::RunOutcome::Finished);

    ASSERT_EQ(times.ms[3].size(), 3u);
    std::int32_t score = 0;
    std::int32_t averages = 0;
    for (const auto& own : times.ms[3]) {
        ASSERT_EQ(own.size(), 2u);
        const auto average = static_cast<std::int32_t>((own[0] + own[1]) / 2);
        score += bench::scoreForAverage(average);
        averages += average;
    }
    EXPECT_EQ(results.TestScore[3], score);
    EXPECT_EQ(results.TestTimeMs[3], averages / 3);
    EXPECT_FALSE(results.AllTestsDone);
    EXPECT_EQ(observer.started, std::vector<int>{3});
    EXPECT_EQ(observer.finished, std::vector<int>{3});
    EXPECT_EQ(observer.repetitions, 2);
    // The threads drew from seeds of their own, never the process's.
    EXPECT_EQ(bench::randomSeed(), 12345u);
}

// A cancel before the start stops every thread at its first check; the
// results stay as they were and the run returns (no thread left waiting).
TEST(ThreadedRun, CancelLeavesTheResults)
{
    std::atomic<int> cancel{1};
    bench::RunResults results;
    results.TestScore[5] = 77;
    bench::ThreadTimes times;
    Quiet observer;
    EXPECT_EQ(bench::runTestsThreaded(only(5, 3), 4, results, times, cancel, observer), bench::RunOutcome::Cancelled);
    EXPECT_EQ(results.TestScore[5], 77);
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
