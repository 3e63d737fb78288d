/*
 * Drives the test runner without real work or real time: a scripted list of durations moves a fake
 * 32-bit clock, and an observer logs what the runner announces. The cases then compare times,
 * scores, total, the all-done flag and the log after full, partial, cancelled and failed runs.
 * Most start from results an earlier run left, so that a field wrongly touched or wrongly kept
 * shows up. The rest check the score formula, the limits on a repetition's time, the comparison of
 * workload revisions and the cap on scores.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/testrun.h"
#include "bench/testtable.h"
#include "platform/core/errors.h"

using bench::RunOutcome;
using bench::RunRequest;
using bench::RunResults;

namespace {

// A fake clock and fake repetitions: each repetition takes the next
// duration listed for its test, or cancels where the list says nullopt.
struct FakeRun : bench::RunObserver {
    // Unsigned, so adding a duration wraps modulo 2^32; the wrap cases and the step backwards both
    // rely on it.
    std::uint32_t now = 0;
    std::map<int, std::deque<std::optional<std::uint32_t>>> durations;
    std::vector<std::string> log;

    void testStarted(int test) override { log.push_back("start " + std::to_string(test)); }
    void testFinished(int test) override { log.push_back("finished " + std::to_string(test)); }

    // Takes durations off the front of the queues, so a FakeRun serves one run. The object is also
    // the runner's observer, which puts announcements and repetitions into one log in the order
    // they happen.
    RunOutcome run(const RunRequest& request, RunResults& results)
    {
        auto repetition = [this](int test) {
            auto& queue = durations[test];
            // operator[] gives a test without a script an empty queue, so this catches both an
            // unlisted test and one repetition too many. Returning false cancels the run, where
            // front() on an empty deque would be undefined.
            if (queue.empty()) {
                ADD_FAILURE() << "unexpected repetition of test " << test;
                return false;
            }
            const auto d = queue.front();
            queue.pop_front();
            // Logged before the cancel is looked at, so a cancelled repetition still leaves its
            // "rep" entry.
            log.push_back("rep " + std::to_string(test));
            if (!d)
                return false;
            now += *d;
            return true;
        };
        return bench::runTests(request, results, repetition, [this] { return now; }, *this);
    }
};

RunRequest request(std::initializer_list<int> tests, int repetitions = 1)
{
    RunRequest r;
    for (int t : tests)
        r.ticked[t] = true;
    r.repetitions = repetitions;
    return r;
}

// Results as an earlier run might have left them.
RunResults earlierResults(bool allDone)
{
    RunResults r;
    // Each test has its own score and time, none of them a value the runs below produce for it, so
    // a kept figure can be told from a new one.
    r.TotalScore = 4242;
    r.TestScore = {0, 11, 22, 33, 44, 55};
    r.TestTimeMs = {0, 1, 2, 3, 4, 5};
    r.AllTestsDone = allDone;
    return r;
}

using Row = std::array<std::int32_t, 6>;

} // namespace

// The division drops the remainder: 10,000,000 / 12,345 is 810.04 and scores 810, and anything
// slower than 10,000,000 ms scores 0. Zero must not reach the division, so it counts as 1 ms.
TEST(ScoreForAverage, TenMillionDivMilliseconds)
{
    const struct {
        std::int32_t ms;
        std::int32_t score;
    } cases[] = {
        {12'345, 810},
        {1000, 10'000},
        {3, 3'333'333},
        {1, 10'000'000},
        {0, 10'000'000}, // below the tick resolution: scored as 1 ms
        {10'000'000, 1},
        {10'000'001, 0},
        {std::numeric_limits<std::int32_t>::max(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::scoreForAverage(c.ms), c.score) << c.ms << " ms";
}

TEST(RunTests, FullRunScoresEveryTestAndSetsTheTotal)
{
    FakeRun fake;
    // Test 4's 0 ms stays 0 in the times though it scores as 1 ms; test 5 is slow enough to score
    // 0 and still counts as done.
    fake.durations = {{1, {1000}}, {2, {3}}, {3, {12'345}}, {4, {0}}, {5, {10'000'001}}};
    RunResults results = earlierResults(false);

    EXPECT_EQ(fake.run(request({1, 2, 3, 4, 5}), results), RunOutcome::Finished);
    EXPECT_EQ(results.TestTimeMs, (Row{0, 1000, 3, 12'345, 0, 10'000'001}));
    EXPECT_EQ(results.TestScore, (Row{0, 10'000, 3'333'333, 810, 10'000'000, 0}));
    EXPECT_EQ(results.TotalScore, 10'000 + 3'333'333 + 810 + 10'000'000);
    EXPECT_TRUE(results.AllTestsDone);
    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 1", "rep 1", "finished 1", "start 2", "rep 2",
                                                  "finished 2", "start 3", "rep 3", "finished 3", "start 4",
                                                  "rep 4", "finished 4", "start 5", "rep 5", "finished 5"}));
}

TEST(RunTests, AveragesRepetitionsOnA32BitClock)
{
    const struct {
        const char* what;
        // From 0xFFFFFF00 the clock has 256 ms left before it wraps, so a 1000 ms repetition ends
        // at 744 and only an unsigned difference gives 1000 back. From 0xFFFFFFFF - 999 the first
        // repetition ends exactly on 0.
        std::uint32_t startTick;
        std::deque<std::optional<std::uint32_t>> durations;
        std::int32_t average;
        std::int32_t score;
    } cases[] = {
        {"remainder dropped", 0, {1001, 1000}, 1000, 10'000},
        {"three repetitions", 500, {2, 3, 5}, 3, 3'333'333},
        {"clock wraps mid-repetition", 0xFFFFFF00u, {1000, 1000}, 1000, 10'000},
        {"clock wraps between repetitions", 0xFFFFFFFFu - 999u, {1000, 2000}, 1500, 6666},
        {"all under a tick", 7, {0, 1, 0}, 0, 10'000'000},
    };
    for (const auto& c : cases) {
        FakeRun fake;
        fake.now = c.startTick;
        fake.durations[2] = c.durations;
        RunResults results;
        EXPECT_EQ(fake.run(request({2}, static_cast<int>(c.durations.size())), results), RunOutcome::Finished)
            << c.what;
        EXPECT_EQ(results.TestTimeMs[2], c.average) << c.what;
        // The score comes from the average already cut to whole milliseconds: 10 / 3 becomes 3 and
        // scores 3,333,333, where the exact 3.33 would give 3,000,000.
        EXPECT_EQ(results.TestScore[2], c.score) << c.what;
    }
}

// A time no repetition takes is a clock that stepped: the run raises, as a
// cancel the results keep no figure of the test it stopped in.
TEST(RepetitionTime, OnlyFromAMicrosecondToADay)
{
    // Microseconds, with both ends allowed: 86,400,000,000 is 24 hours.
    const std::pair<std::int64_t, bool> cases[] = {
        {1, true}, {86'400'000'000, true}, {0, false}, {-3'599'756'551, false}, {86'400'000'001, false},
    };
    for (const auto& [us, kept] : cases) {
        bool raised = false;
        try {
            bench::checkRepetitionTime(us);
        } catch (const platform::Error&) {
            raised = true;
        }
        EXPECT_EQ(raised, !kept) << us;
    }
}

TEST(RunTests, AClockSetBackEndsTheRunAndKeepsTheResults)
{
    FakeRun fake;
    fake.now = 5000;
    // Adding 2^32 - 1000 takes 1000 off the clock. Test 1 runs from 5000 to 7000, test 2's first
    // repetition ends at 8000 and its second at 7000, before it began.
    fake.durations = {{1, {1000, 1000}}, {2, {1000, 0xFFFFFFFFu - 999u}}}; // the second one a second back
    RunResults results = earlierResults(true);
    // Tests 3 to 5 have no script, so a run that went on past the error would also fail in the
    // fake.
    EXPECT_THROW(fake.run(request({1, 2, 3, 4, 5}, 2), results), platform::Error);
    EXPECT_EQ(results.TestScore[2], 22);
    EXPECT_EQ(results.TestTimeMs[2], 1000); // the repetition before, as a cancel leaves it
    EXPECT_EQ(results.TotalScore, 4242);
}

// A newer revision than the program's is code it does not know: never the same.
TEST(WorkloadDiffers, ByTheRevisionsBetween)
{
    // A revision need not change every test: from 1 to 2 test 1 differs but test 4 does not, which
    // changes from 2 to 3. The order of a and b makes no difference.
    const struct {
        int test, a, b;
        bool differs;
    } cases[] = {
        {1, 1, 1, false}, {4, 1, 2, false}, {1, 1, 2, true}, {1, 2, 1, true}, {1, 2, 2, false},
        {4, 2, 3, true},  {4, 3, 3, false}, {4, 1, 3, true}, {4, bench::WorkloadsRevision + 1, 1, true},
        {4, bench::WorkloadsRevision + 1, bench::WorkloadsRevision + 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::workloadDiffers(c.test, c.a, c.b), c.differs) << c.test << ": " << c.a << ", " << c.b;
}

// The terminal's progress is drawn before the start tick: its time is never
// part of a repetition's.
TEST(RunTests, RepetitionStartIsAnnouncedOutsideTheTiming)
{
    struct SlowObserver : FakeRun {
        std::vector<std::pair<int, int>> announced;
        void repetitionStarted(int test, int repetition) override
        {
            announced.emplace_back(test, repetition);
            // Were this inside the timing, test 2 would average 6000 ms instead of 1000.
            now += 5000;
        }
    } fake;
    fake.durations = {{2, {1000, 1000}}, {4, {30, 10}}};
    RunResults results;
    EXPECT_EQ(fake.run(request({2, 4}, 2), results), RunOutcome::Finished);
    EXPECT_EQ(fake.announced, (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {4, 1}, {4, 2}}));
    EXPECT_EQ(results.TestTimeMs[2], 1000);
    EXPECT_EQ(results.TestTimeMs[4], 20);
}

TEST(RunTests, PartialRunLeavesTotalAndOtherScoresAlone)
{
    // Run with the flag both ways, since a partial run may neither set nor clear it.
    for (bool allDoneBefore : {false, true}) {
        FakeRun fake;
        fake.durations[3] = {400, 600};
        RunResults results = earlierResults(allDoneBefore);

        EXPECT_EQ(fake.run(request({3}, 2), results), RunOutcome::Finished);
        // Times are treated unlike scores: the tests not ticked lose their earlier times to 0 but
        // keep their earlier scores.
        EXPECT_EQ(results.TestTimeMs, (Row{0, 0, 0, 500, 0, 0}));
        EXPECT_EQ(results.TestScore, (Row{0, 11, 22, 20'000, 44, 55}));
        EXPECT_EQ(results.TotalScore, 4242);
        EXPECT_EQ(results.AllTestsDone, allDoneBefore);
        EXPECT_EQ(fake.log, (std::vector<std::string>{"start 3", "rep 3", "rep 3", "finished 3"}));
    }
}

TEST(RunTests, FourOfFiveTickedIsNotAllTestsDone)
{
    FakeRun fake;
    // Test 4 is missing on purpose: running it unticked would find no duration and fail.
    fake.durations = {{1, {1000}}, {2, {1000}}, {3, {1000}}, {5, {1000}}};
    RunResults results = earlierResults(false);

    EXPECT_EQ(fake.run(request({1, 2, 3, 5}), results), RunOutcome::Finished);
    EXPECT_EQ(results.TestScore, (Row{0, 10'000, 10'000, 10'000, 44, 10'000}));
    EXPECT_EQ(results.TotalScore, 4242);
    EXPECT_FALSE(results.AllTestsDone);
}

TEST(RunTests, CancelKeepsFinishedTestsAndTheCompletedRepetitionsSum)
{
    FakeRun fake;
    // Test 1 averages 60 / 3 = 20 ms and scores 500,000. The empty queues of tests 3 and 5 fail
    // the case if the run goes on after test 2's cancel.
    fake.durations = {{1, {10, 20, 30}}, {2, {100, 200, std::nullopt}}, {3, {}}, {5, {}}};
    RunResults results = earlierResults(true);

    EXPECT_EQ(fake.run(request({1, 2, 3, 5}, 3), results), RunOutcome::Cancelled);
    // Test 2's two finished repetitions, summed, not divided.
    EXPECT_EQ(results.TestTimeMs, (Row{0, 20, 300, 0, 0, 0}));
    EXPECT_EQ(results.TestScore, (Row{0, 500'000, 22, 33, 44, 55}));
    EXPECT_EQ(results.TotalScore, 4242);
    // Still the earlier run's flag: a cancel does not clear it.
    EXPECT_TRUE(results.AllTestsDone);
    // A cancelled test is started but never reported as finished.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 1", "rep 1", "rep 1", "rep 1", "finished 1", "start 2",
                                                  "rep 2", "rep 2", "rep 2"}));
}

TEST(RunTests, CancelInTheLastTestOfAFullRunSetsNoTotal)
{
    FakeRun fake;
    fake.durations = {{1, {1000}}, {2, {1000}}, {3, {1000}}, {4, {1000}}, {5, {std::nullopt}}};
    RunResults results = earlierResults(false);

    EXPECT_EQ(fake.run(request({1, 2, 3, 4, 5}), results), RunOutcome::Cancelled);
    EXPECT_EQ(results.TestTimeMs, (Row{0, 1000, 1000, 1000, 1000, 0}));
    // Tests 1 to 4 keep their new scores beside test 5's earlier 55, a mixture that must not be
    // summed into a total.
    EXPECT_EQ(results.TestScore, (Row{0, 10'000, 10'000, 10'000, 10'000, 55}));
    EXPECT_EQ(results.TotalScore, 4242);
    EXPECT_FALSE(results.AllTestsDone);
}

TEST(RunTests, CancelInTheFirstRepetitionChangesNoScore)
{
    FakeRun fake;
    // Not zero, so a clock reading mistaken for an elapsed time would show up in the times below.
    fake.now = 123;
    fake.durations[4] = {std::nullopt};
    RunResults results = earlierResults(false);

    // One of five repetitions is tried and test 5 is never started: a cancel ends the whole run,
    // not just the test.
    EXPECT_EQ(fake.run(request({4, 5}, 5), results), RunOutcome::Cancelled);
    EXPECT_EQ(results.TestTimeMs, (Row{}));
    EXPECT_EQ(results.TestScore, (Row{0, 11, 22, 33, 44, 55}));
    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 4", "rep 4"}));
}

// Many threads can pass INT32_MAX: a test's score and the total stop there.
TEST(RunTicked, ScoresStopAtTheLargest32BitValue)
{
    const struct {
        const char* what;
        // Each thread's sum is 0 ms, which scores as 1 ms, and the threads' scores add up: 214
        // make 2,140,000,000, still below 2,147,483,647, while 215 would make 2,150,000,000.
        std::size_t threads; // of test 1, each scoring 10,000,000
        std::uint32_t otherMs; // tests 2 to 5, on one thread
        std::int32_t testScore;
        // With 214 threads the other four tests add 10,000,000 each, so only the total passes the
        // limit; with 200 they add 10,000 each and nothing is capped.
        std::int32_t total;
    } cases[] = {
        {"neither", 200, 1000, 2'000'000'000, 2'000'040'000},
        {"the total", 214, 0, 2'140'000'000, INT32_MAX},
        {"the test and the total", 215, 1000, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        FakeRun observer;
        RunResults results;
        // Calls the layer that takes finished sums, so the clock and FakeRun's durations play no
        // part; the observer only listens. The callback hands back one TestSums for the one
        // results object: a sum for each thread, and the 1 repetition they cover.
        const auto outcome = bench::runTicked(request({1, 2, 3, 4, 5}), {&results}, observer,
                                              [&](int test, int) -> std::optional<std::vector<bench::TestSums>> {
                                                  if (test == 1)
                                                      return std::vector<bench::TestSums>{
                                                          {std::vector<std::uint32_t>(c.threads, 0), 1}};
                                                  return std::vector<bench::TestSums>{{{c.otherMs}, 1}};
                                              });
        EXPECT_EQ(outcome, RunOutcome::Finished) << c.what;
        EXPECT_EQ(results.TestScore[1], c.testScore) << c.what;
        EXPECT_EQ(results.TotalScore, c.total) << c.what;
    }
}
