/*
 * Runs the five workloads under a cancel flag and checks what a cancelled run leaves behind and
 * where the process-wide seed stands after finished ones. The parameterised tests raise the flag
 * about 30 ms into the work, once through the event loop and once from another thread. SeedGuard
 * restores the seed, which the tests share.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/testrun.h"
#include "bench/workloads.h"
#include "policies.h"

using benchtest::Replay;
using benchtest::SeedGuard;

namespace {

struct Log : bench::RunObserver {
    std::vector<std::string> lines;
    void testStarted(int test) override { lines.push_back("start " + std::to_string(test)); }
    void testFinished(int test) override { lines.push_back("finished " + std::to_string(test)); }
};

bench::RunRequest only(std::initializer_list<int> tests)
{
    bench::RunRequest r;
    for (int t : tests)
        r.ticked[t] = true;
    return r;
}

class EachWorkload : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(EachWorkload, LiveRunStopsOnACancelClickedDuringIt)
{
    const int test = GetParam();
    SeedGuard guard;
    std::atomic<int> cancelFlag{0};
    // A timer event: only the pump inside the workload can deliver it.
    QObject context;
    // Tying the timer to context drops a pending shot when context is destroyed, so the lambda
    // cannot touch a dead cancelFlag.
    QTimer::singleShot(30, &context, [&] { cancelFlag.store(1); });
    bench::RunResults results;
    // A marker from an earlier run: a cancelled test must neither overwrite the score nor store a
    // time.
    results.TestScore[test] = 77;
    Log log;

    EXPECT_EQ(bench::runTestsLive(only({test}), results, cancelFlag, log), bench::RunOutcome::Cancelled);
    EXPECT_EQ(log.lines, std::vector<std::string>{"start " + std::to_string(test)});
    EXPECT_EQ(results.TestTimeMs[test], 0);
    EXPECT_EQ(results.TestScore[test], 77);
}

TEST_P(EachWorkload, CheckReadsTheFlagEveryTime)
{
    const int test = GetParam();
    SeedGuard guard;
    std::atomic<int> cancelFlag{0};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        cancelFlag.store(1);
    });
    bench::Workspace ws;
    // No pump: nothing in the loop calls out, so a check the compiler had
    // hoisted would never see the flag.
    auto context = bench::WorkloadContext::unpumped(cancelFlag);
    const bool completed = bench::runWorkload(test, ws, context);
    // Joined before any assertion, since destroying a joinable std::thread terminates the process.
    canceller.join();
    EXPECT_FALSE(completed);
}

// Range leaves out its end, so this gives tests 1 to 5.
INSTANTIATE_TEST_SUITE_P(Workloads, EachWorkload, ::testing::Range(1, 6),
                         [](const auto& tested) { return "Test" + std::to_string(tested.param); });

TEST(LiveRun, SeedGoesOnAcrossTestsAndRuns)
{
    SeedGuard guard;
    bench::randomSeed() = 0;
    std::atomic<int> cancelFlag{0};
    bench::RunResults results;
    Log log;

    ASSERT_EQ(bench::runTestsLive(only({3, 5}), results, cancelFlag, log), bench::RunOutcome::Finished);
    // Test 3 makes 65,000,000 draws and test 5 100,000,000; reseeding between tests or runs would
    // break these sums.
    EXPECT_EQ(bench::randomSeed(), Replay(0).after(65'000'000 + 100'000'000));
    ASSERT_EQ(bench::runTestsLive(only({3}), results, cancelFlag, log), bench::RunOutcome::Finished);
    EXPECT_EQ(bench::randomSeed(), Replay(0).after(65'000'000 + 100'000'000 + 65'000'000));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"start 3", "finished 3", "start 5", "finished 5", "start 3",
                                                   "finished 3"}));
}
