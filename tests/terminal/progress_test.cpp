// The run's time left: the estimate's arithmetic, its words, and the progress
// lines a run with a fake clock shows.
#include "terminal/progress.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

using terminal::ProgressPlan;
using terminal::RunEstimate;

namespace {

// bench::Tests' typical times: test 1 300 ms, 2 1100, 3 330, 4 2700, 5 480.
RunEstimate::Ticked tests(std::initializer_list<int> numbers)
{
    RunEstimate::Ticked ticked{};
    for (const int t : numbers)
        ticked[t] = true;
    return ticked;
}

ProgressPlan plan(int passes, int repetitions, int warmups = 0, std::optional<double> testLimitMs = {},
                  bool quiet = false)
{
    return {passes, repetitions, warmups, testLimitMs, quiet};
}

TEST(RunEstimate, NothingLeftToSayBeforeTheFirstTime)
{
    const RunEstimate estimate(tests({1, 4}), 1, 3);
    EXPECT_FALSE(estimate.leftMs());
    EXPECT_EQ(estimate.done(), 0.0);
}

// Test 1 ran twice as long as its typical time: test 4 is reckoned so too.
TEST(RunEstimate, TestsNotYetRunScaleAsTheTimedOnes)
{
    RunEstimate estimate(tests({1, 4}), 1, 2);
    estimate.timed(0, 1, 600);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 600 + 2 * 5400);
    EXPECT_DOUBLE_EQ(estimate.done(), 600.0 / (600 + 600 + 2 * 5400));

    // Its mean from then on, and the scale from both timed tests' means.
    estimate.timed(0, 1, 400);
    estimate.ended(0, 1);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 2 * 2700 * 500.0 / 300);
    estimate.timed(0, 4, 3000);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 3000);
    estimate.timed(0, 4, 2000);
    estimate.ended(0, 4);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 0);
    EXPECT_DOUBLE_EQ(estimate.spentMs(), 6000);
    EXPECT_DOUBLE_EQ(estimate.done(), 1.0);
}

// The time left is a guess while a test to come has not run in its pass:
// how long it takes comes from the typical times, which machines do not
// share (test 4 may take a third of them on one, ten times on another).
TEST(RunEstimate, GuessedUntilEveryTestToComeHasRun)
{
    RunEstimate estimate(tests({1, 4}), 2, 2);
    estimate.timed(0, 1, 600);
    EXPECT_TRUE(estimate.guessed());
    estimate.timed(1, 1, 700);
    estimate.timed(0, 1, 600);
    estimate.timed(1, 1, 700);
    estimate.ended(0, 1);
    estimate.ended(1, 1);
    estimate.timed(0, 4, 3000);
    EXPECT_TRUE(estimate.guessed()); // the threaded pass of test 4 has not run
    estimate.timed(1, 4, 3100);
    EXPECT_FALSE(estimate.guessed());
}

TEST(RunEstimate, ScaleIsTheTimedTestsOverTheirTypicalTimes)
{
    RunEstimate estimate(tests({1, 2, 5}), 1, 1);
    estimate.timed(0, 1, 900);
    estimate.ended(0, 1);
    estimate.timed(0, 2, 1500);
    estimate.ended(0, 2);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 480 * (900.0 + 1500) / (300 + 1100));
}

// The threaded pass takes the single-thread pass's scale until it has timed
// a test of its own.
TEST(RunEstimate, ThreadedPassScalesAsItsOwnTimesOnceItHasThem)
{
    RunEstimate estimate(tests({1, 3}), 2, 1);
    estimate.timed(0, 1, 600);
    estimate.ended(0, 1);
    estimate.timed(0, 3, 660);
    estimate.ended(0, 3);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 600 + 660);
    estimate.timed(1, 1, 1200);
    estimate.ended(1, 1);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 330 * 4);
}

// Repetitions planned as a most: a test that ends early leaves nothing more.
TEST(RunEstimate, TestEndingBeforeItsMostLeavesNothing)
{
    RunEstimate estimate(tests({3}), 1, 30);
    for (int r = 0; r < 3; ++r)
        estimate.timed(0, 3, 100);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 27 * 100);
    estimate.ended(0, 3);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 0);
}

TEST(RunEstimate, LeftText)
{
    struct Case {
        std::optional<double> about;
        std::optional<double> atMost;
        const char* text;
        bool guessed = false;
    };
    for (const Case& c : {
             Case{0, {}, "about 1 s left"},
             Case{8000, {}, "about 8 s left (a guess from typical times)", true},
             Case{12000, 303000, "about 12 s (a guess), at most 5 min 3 s left", true},
             Case{{}, 40000, "at most 40 s left", true}, // a bound is no guess
             Case{1000, {}, "about 1 s left"},
             Case{1001, {}, "about 2 s left"},
             Case{59000, {}, "about 59 s left"},
             Case{60000, {}, "about 1 min 0 s left"},
             Case{125400, {}, "about 2 min 6 s left"},
             Case{{}, 40000, "at most 40 s left"},
             Case{12000, 303000, "about 12 s, at most 5 min 3 s left"},
             Case{50000, 40000, "at most 40 s left"}, // the bound says more
             Case{{}, {}, ""},
         })
        EXPECT_EQ(terminal::leftText(c.about, c.atMost, c.guessed), QString::fromUtf8(c.text)) << c.text;
}

// With --max-seconds a test starts no round once its rounds took the limit:
// the bound is what is left of each test's limit, and for a test under way
// its longest round. It never rises, a round longer than any before
// included, and once every test has started nothing outlasts it.
TEST(RunEstimate, BoundFromTheTimeLimitNeverRises)
{
    constexpr double Limit = 1000;
    // Each test's rounds as the limit lets them run: test 1 past 1000 ms
    // after its seventh, test 3 after its fourth.
    const std::vector<std::pair<int, std::vector<double>>> schedule{{1, {100, 100, 400, 100, 100, 100, 100}},
                                                                     {3, {300, 300, 300, 300}}};
    RunEstimate estimate(tests({1, 3}), 1, 30);
    double lastBound = HUGE_VAL;
    double left = 0;
    for (const auto& [test, rounds] : schedule)
        for (const double ms : rounds)
            left += ms;
    for (const auto& [test, rounds] : schedule) {
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const double ms = rounds[r];
            const std::optional<double> bound = estimate.boundMs(Limit);
            ASSERT_TRUE(bound);
            EXPECT_LE(*bound, lastBound) << "test " << test << ", " << left << " ms left";
            if (test == 3 && r > 0) {
                EXPECT_GE(*bound, left) << left << " ms left";
            }
            lastBound = *bound;
            estimate.timed(0, test, ms);
            left -= ms;
        }
        estimate.ended(0, test);
    }
    EXPECT_EQ(estimate.boundMs(Limit), 0.0);
}

// Both passes of a round count against the limit; a warm-up still to come
// has no bound, but counts in the estimate.
TEST(RunEstimate, BoundCountsBothPassesAndWaitsForTheWarmups)
{
    RunEstimate estimate(tests({2}), 2, 30, 1);
    estimate.timed(0, 2, 500, true);
    EXPECT_DOUBLE_EQ(*estimate.leftMs(), 30 * 500 + 30 * 500 + 500); // the threads' pass priced as the single one
    EXPECT_FALSE(estimate.boundMs(5000));
    estimate.timed(1, 2, 800, true);
    EXPECT_DOUBLE_EQ(*estimate.boundMs(5000), 5000);
    estimate.timed(0, 2, 400);
    estimate.timed(1, 2, 900);
    EXPECT_DOUBLE_EQ(*estimate.boundMs(5000), 5000 - 1300 + 1300);
    estimate.timed(0, 2, 300);
    estimate.timed(1, 2, 700);
    EXPECT_DOUBLE_EQ(*estimate.boundMs(5000), 5000 - 2300 + 1300);
}

// The lines elsewhere than on a terminal, on a clock that moves only when told:
// a repetition lasts until the next starts or its test finishes.
TEST(Progress, LinesTellTheTimeLeft)
{
    std::uint32_t now = 0xFFFFFF00; // about to wrap, as the tick counter does
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({1, 4}), plan(2, 2), [&] { return now; });
        // In rounds: one thread, then two.
        progress.repetitionStarted(1, 1, 1);
        now += 600;
        progress.repetitionStarted(1, 1, 2);
        now += 1200;
        progress.repetitionStarted(1, 2, 1);
        now += 600;
        progress.repetitionStarted(1, 2, 2);
        now += 1200;
        progress.testFinished(1);
        progress.repetitionStarted(4, 1, 1);
        now += 5000;
        progress.repetitionStarted(4, 1, 2);
        progress.end(true);
    }
    const QStringList lines = QString::fromUtf8(testing::internal::GetCapturedStderr()).split(u'\n');
    // The threaded pass is priced like the single one until it has been timed,
    // and test 4 by its typical time until it has run in both: a guess.
    EXPECT_EQ(lines, QStringList({"test 1, repetition 1 of 2",
                                  "test 1 on 2 threads, repetition 1 of 2, about 24 s left (a guess from typical times)",
                                  "test 1, repetition 2 of 2, about 35 s left (a guess from typical times)",
                                  "test 1 on 2 threads, repetition 2 of 2, about 34 s left (a guess from typical times)",
                                  "test 4, repetition 1 of 2, about 33 s left (a guess from typical times)",
                                  "test 4 on 2 threads, repetition 1 of 2, about 27 s left (a guess from typical times)",
                                  "interrupted", ""}));
}

// With --repetitions auto the estimate is of every repetition the most
// allows, and a test may stop at its third: only the bound is no guess.
TEST(Progress, MostRepetitionsMakeTheTimeABound)
{
    std::uint32_t now = 0;
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({3}), plan(1, 30, 0, 60000),
                                    [&] { return now; });
        progress.repetitionStarted(3, 1, 1);
        now += 100;
        progress.repetitionStarted(3, 2, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test 3, repetition 1 of at most 30, at most 1 min 0 s left\n"
              "test 3, repetition 2 of at most 30, about 3 s (a guess), at most 1 min 0 s left\n");
}

// Warm-up rounds have lines of their own and count in the estimate; the
// bound waits for the last of them.
TEST(Progress, WarmupLinesComeFirst)
{
    std::uint32_t now = 0;
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({1}), plan(2, 30, 1, 10000),
                                    [&] { return now; });
        progress.warmupStarted(1, 1, 1);
        now += 1000;
        progress.warmupStarted(1, 1, 2);
        now += 1000;
        progress.repetitionStarted(1, 1, 1);
        now += 1000;
        progress.end(false);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test 1, warm-up 1 of 1\n"
              "test 1 on 2 threads, warm-up 1 of 1, about 1 min 1 s left (a guess from typical times)\n"
              "test 1, repetition 1 of at most 30, at most 10 s left\n"
              "finished\n");
}

// --quiet: nothing at all, the last word included.
TEST(Progress, QuietShowsNothing)
{
    std::uint32_t now = 0;
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({2}), plan(1, 1, 0, {}, true), [&] { return now; });
        progress.repetitionStarted(2, 1, 1);
        now += 100;
        progress.testFinished(2);
        progress.end(true);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
