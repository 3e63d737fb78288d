// The run's time left: the estimate's arithmetic, its words, and the progress
// lines a run with a fake clock shows.
#include "terminal/progress.h"

#include <gtest/gtest.h>

#include <QStringList>

using terminal::PlannedRepetitions;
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
        double ms;
        PlannedRepetitions planned;
        const char* text;
    };
    for (const Case& c : {
             Case{0, PlannedRepetitions::Exactly, "about 1 s left"},
             Case{1000, PlannedRepetitions::Exactly, "about 1 s left"},
             Case{1001, PlannedRepetitions::Exactly, "about 2 s left"},
             Case{59000, PlannedRepetitions::Exactly, "about 59 s left"},
             Case{60000, PlannedRepetitions::Exactly, "about 1 min 0 s left"},
             Case{125400, PlannedRepetitions::Exactly, "about 2 min 6 s left"},
             Case{40000, PlannedRepetitions::AtMost, "at most 40 s left"},
         })
        EXPECT_EQ(terminal::leftText(c.ms, c.planned), QString::fromUtf8(c.text)) << c.ms;
}

// The lines elsewhere than on a terminal, on a clock that moves only when told:
// a repetition lasts until the next starts or its test finishes.
TEST(Progress, LinesTellTheTimeLeft)
{
    std::uint32_t now = 0xFFFFFF00; // about to wrap, as the tick counter does
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({1, 4}), 2, 2, PlannedRepetitions::Exactly, [&] { return now; });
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
    // The threaded pass is priced like the single one until it has been timed.
    EXPECT_EQ(lines, QStringList({"test 1, repetition 1 of 2",
                                  "test 1 on 2 threads, repetition 1 of 2, about 24 s left",
                                  "test 1, repetition 2 of 2, about 35 s left",
                                  "test 1 on 2 threads, repetition 2 of 2, about 34 s left",
                                  "test 4, repetition 1 of 2, about 33 s left",
                                  "test 4 on 2 threads, repetition 1 of 2, about 27 s left", "interrupted", ""}));
}

TEST(Progress, MostRepetitionsMakeTheTimeABound)
{
    std::uint32_t now = 0;
    testing::internal::CaptureStderr();
    {
        terminal::Progress progress(tests({3}), 1, 30, PlannedRepetitions::AtMost, [&] { return now; });
        progress.repetitionStarted(3, 1, 1);
        now += 100;
        progress.repetitionStarted(3, 2, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "test 3, repetition 1 of at most 30\ntest 3, repetition 2 of at most 30, at most 3 s left\n");
}

} // namespace
