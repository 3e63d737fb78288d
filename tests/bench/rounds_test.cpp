#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "bench/rounds.h"

using bench::RepeatRule;
using bench::RunOutcome;
using bench::Stop;
using bench::Timed;

namespace {

// A fake of both kinds of repetition: each takes the next time listed for
// it (the last one again when the list runs out), or cancels at a nullopt.
// The log shows the order the observer and the runner saw.
struct FakeRounds : bench::RunObserver {
    std::deque<std::optional<std::int64_t>> singleUs{1000};
    std::deque<std::optional<std::vector<std::int64_t>>> threadedUs; // empty: one thread
    std::vector<int> processors; // each round's single-thread repetitions, one on each in turn
    int pinsAllowed = 1 << 30;   // then a processor refuses the thread (gone offline)
    int pinsTaken = 0;
    std::vector<std::string> log;

    void testStarted(int test) override { note("start ", test); }
    void testFinished(int test) override { note("finished ", test); }
    void repetitionStarted(int, int repetition) override { note("S", repetition); }
    void processorRepetitionStarted(int, int, int processor) override { note("on", processor); }
    void threadedRepetitionStarted(int, int repetition, int threads) override
    {
        note("M", repetition, threads);
    }
    void warmupStarted(int, int warmup, int threads) override { note("W", warmup, threads > 1 ? threads : 0); }
    void note(std::string what, int number, int threads = 0)
    {
        what += std::to_string(number);
        if (threads > 0) {
            what += 'x';
            what += std::to_string(threads);
        }
        log.push_back(what);
    }

    template <class T>
    static T next(std::deque<T>& list)
    {
        const T value = list.front();
        if (list.size() > 1)
            list.pop_front();
        return value;
    }
    static Timed timed(std::int64_t us) { return {static_cast<std::uint32_t>(us / 1000), us}; }

    RunOutcome run(const bench::RunRequest& request, const RepeatRule& rule)
    {
        bench::RoundRunner runner;
        runner.single = [this](int) -> std::optional<Timed> {
            const auto us = next(singleUs);
            return us ? std::optional(timed(*us)) : std::nullopt;
        };
        if (!threadedUs.empty()) {
            runner.threads = static_cast<int>(threadedUs.front()->size());
            runner.threaded = [this](int) -> std::optional<std::vector<Timed>> {
                const auto all = next(threadedUs);
                if (!all)
                    return std::nullopt;
                std::vector<Timed> times;
                for (const std::int64_t us : *all)
                    times.push_back(timed(us));
                return times;
            };
        }
        runner.processors = processors;
        runner.pin = [this](int processor) {
            note("P", processor);
            return pinsTaken++ < pinsAllowed;
        };
        runner.where = [] { return 7; };
        return bench::runRoundsWith(request, rule, single, threaded, rounds, *this, runner);
    }

    bench::RunResults single, threaded;
    bench::Rounds rounds;
};

bench::RunRequest request(std::initializer_list<int> tests, int repetitions)
{
    bench::RunRequest r;
    for (const int t : tests)
        r.ticked[t] = true;
    r.repetitions = repetitions;
    return r;
}

RepeatRule untilPrecise(double percent, int maxRepetitions, int maxSeconds)
{
    RepeatRule rule;
    rule.untilPrecise = true;
    rule.precisionPercent = percent;
    rule.maxRepetitions = maxRepetitions;
    rule.maxSeconds = maxSeconds;
    return rule;
}

} // namespace

// Each round is a single-thread repetition, then one on all threads: a slow
// spell of the machine meets both. The scores come from each kind's own
// milliseconds, the scaling from each round's pair.
TEST(Rounds, SingleAndThreadedRepetitionsAlternate)
{
    FakeRounds fake;
    fake.singleUs = {1'000'000, 2'000'000};
    fake.threadedUs = {std::vector<std::int64_t>{1'000'000, 2'000'000}, std::vector<std::int64_t>{2'000'000, 2'000'000}};
    ASSERT_EQ(fake.run(request({2, 4}, 2), {}), RunOutcome::Finished);

    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 2", "S1", "M1x2", "S2", "M2x2", "finished 2", "start 4",
                                                  "S1", "M1x2", "S2", "M2x2", "finished 4"}));
    EXPECT_EQ(fake.single.TestTimeMs[2], 1500);
    EXPECT_EQ(fake.single.TestScore[2], 10'000'000 / 1500);
    // Thread 1 took 1000 and 2000 ms, thread 2 2000 and 2000.
    EXPECT_EQ(fake.threaded.TestScore[2], 10'000'000 / 1500 + 10'000'000 / 2000);
    const bench::TestRounds& rounds = fake.rounds[2];
    EXPECT_EQ(rounds.count(), 2);
    EXPECT_EQ(rounds.stop, Stop::Count);
    EXPECT_EQ(rounds.threadedUs(), (std::vector<double>{1'500'000, 2'000'000}));
    // Round 1: (1/1 + 1/2) / 2 of the single speed 1/1; round 2: (1/2 + 1/2) / 2 of 1/2.
    EXPECT_EQ(rounds.scalings(), (std::vector<double>{0.75, 1.0}));
}

TEST(Rounds, OneThreadRunsSingleRepetitionsOnly)
{
    FakeRounds fake;
    fake.singleUs = {400'000, 600'000, 500'000};
    ASSERT_EQ(fake.run(request({1, 2, 3, 4, 5}, 3), {}), RunOutcome::Finished);
    EXPECT_EQ(fake.log[1], "S1");
    EXPECT_EQ(fake.log[2], "S2");
    EXPECT_EQ(fake.rounds[1].singleUs(), (std::vector<double>{400'000, 600'000, 500'000}));
    EXPECT_EQ(fake.single.TestTimeMs[1], 500);
    EXPECT_TRUE(fake.single.AllTestsDone);
    EXPECT_FALSE(fake.threaded.AllTestsDone); // no threaded row on one thread
    EXPECT_TRUE(fake.rounds[1].threads.empty());
    EXPECT_TRUE(fake.rounds[1].scalings().empty());
}

// --repetitions auto: twelve rounds before the precision is judged, so a few
// that happened to agree do not stop it, then on until every pass's mean is
// precise or a limit comes first; a limit's count is judged as well.
TEST(Rounds, AutoStopsAtThePrecisionOrALimit)
{
    const std::vector<std::int64_t> steady{100'000, 100'000};
    const std::vector<std::int64_t> noisy{100'000, 150'000};
    const struct {
        const char* what;
        std::deque<std::optional<std::int64_t>> singleUs;
        std::deque<std::optional<std::vector<std::int64_t>>> threadedUs;
        RepeatRule rule;
        int rounds;
        Stop stop;
    } cases[] = {
        {"steady: judged first at twelve", {100'000}, {}, untilPrecise(1, 30, 60), RepeatRule::FirstCheck,
         Stop::Precise},
        // One slow among n at 100 ms: within 10 % from 20 rounds on.
        {"precise after a slow start", {200'000, 100'000}, {}, untilPrecise(10, 30, 60), 20, Stop::Precise},
        {"a slow start is never left out", {160'000, 100'000}, {}, untilPrecise(1, 20, 60), 20,
         Stop::RepetitionLimit},
        {"noisy: the repetition limit", {100'000, 150'000}, {}, untilPrecise(1, 7, 60), 7, Stop::RepetitionLimit},
        {"noisy: the time limit", {1'000'000, 1'500'000}, {}, untilPrecise(1, 30, 5), 4, Stop::TimeLimit},
        {"steady at the repetition limit before twelve", {100'000}, {}, untilPrecise(1, 5, 60), 5, Stop::Precise},
        {"steady at the time limit before twelve", {1'000'000}, {}, untilPrecise(1, 30, 4), 4, Stop::Precise},
        {"a limit never cuts the fewest", {3'000'000, 3'500'000}, {}, untilPrecise(1, 3, 1), 3,
         Stop::RepetitionLimit},
        {"the threads' pass must be precise too", {100'000}, {steady, noisy}, untilPrecise(1, 15, 60), 15,
         Stop::RepetitionLimit},
        {"the threads count in the time", {400'000, 450'000}, {std::vector<std::int64_t>{600'000, 1'000'000}},
         untilPrecise(0.1, 30, 5), 4, Stop::TimeLimit},
    };
    for (const auto& c : cases) {
        FakeRounds fake;
        fake.singleUs = c.singleUs;
        fake.threadedUs = c.threadedUs;
        ASSERT_EQ(fake.run(request({3}, 1), c.rule), RunOutcome::Finished) << c.what;
        EXPECT_EQ(fake.rounds[3].count(), c.rounds) << c.what;
        EXPECT_EQ(fake.rounds[3].stop, c.stop) << c.what;
        for (const auto& own : fake.rounds[3].threads)
            EXPECT_EQ(static_cast<int>(own.size()), c.rounds) << c.what;
    }
}

// A cancel in either half of a round ends the run; the test is not recorded.
TEST(Rounds, CancelInEitherHalfEndsTheRun)
{
    for (const bool inThreaded : {false, true}) {
        FakeRounds fake;
        fake.singleUs = {1000, inThreaded ? std::optional<std::int64_t>(1000) : std::nullopt};
        fake.threadedUs = {std::vector<std::int64_t>{1000, 1000},
                           inThreaded ? std::nullopt : std::optional(std::vector<std::int64_t>{1000, 1000})};
        fake.single.TestScore[1] = 77;
        EXPECT_EQ(fake.run(request({1}, 3), {}), RunOutcome::Cancelled);
        EXPECT_EQ(fake.single.TestScore[1], 77);
        EXPECT_EQ(fake.log.back(), inThreaded ? "M2x2" : "S2");
    }
}

// A processor that goes away mid-run stops it there, named, and the tests
// that finished keep their figures.
TEST(Rounds, AProcessorGoneOfflineStopsTheRunKeepingWhatFinished)
{
    FakeRounds fake;
    fake.processors = {0, 1};
    fake.singleUs = {100'000};
    fake.pinsAllowed = 2 * 2 + 1; // test 1's two rounds, then processor 1 in test 2's first
    EXPECT_EQ(fake.run(request({1, 2}, 2), {}), RunOutcome::Cancelled);
    EXPECT_EQ(fake.log.back(), "P1");
    EXPECT_EQ(fake.rounds[1].refusedBy, -1);
    EXPECT_EQ(fake.single.TestTimeMs[1], 100);
    EXPECT_EQ(fake.rounds[2].refusedBy, 1);
}

// Each round runs the single-thread repetition on every processor in turn,
// pinned first, so a slow spell meets them all; the single-thread figures
// are each round's mean over them, and the scaling is against the sum of the
// own speeds of the processors the threads ran on.
TEST(Rounds, EachProcessorInTurnWithinARound)
{
    FakeRounds fake;
    fake.processors = {0, 3};
    fake.singleUs = {100'000, 300'000, 100'000, 300'000};
    fake.threadedUs = {std::vector<std::int64_t>{150'000, 150'000}};
    ASSERT_EQ(fake.run(request({1}, 2), {}), RunOutcome::Finished);

    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 1", "S1", "P0", "on0", "P3", "on3", "M1x2", "S2", "P0",
                                                  "on0", "P3", "on3", "M2x2", "finished 1"}));
    const bench::TestRounds& rounds = fake.rounds[1];
    ASSERT_EQ(rounds.processors.size(), 2u);
    EXPECT_EQ(rounds.processorUs(0), (std::vector<double>{100'000, 100'000}));
    EXPECT_EQ(rounds.processorUs(1), (std::vector<double>{300'000, 300'000}));
    EXPECT_EQ(rounds.singleUs(), (std::vector<double>{200'000, 200'000}));
    EXPECT_EQ(fake.single.TestTimeMs[1], 200);
    EXPECT_TRUE(rounds.singleProcessor.empty());
    // Two threads at 1/150 each against 1/100 + 1/300: exactly as fast as the
    // two processors alone; the old way (2 x the mean's 1/200) said 1.33.
    for (const double scaling : rounds.scalings())
        EXPECT_NEAR(scaling, 1.0, 1e-12);
}

TEST(Rounds, FewerThreadsThanProcessorsAreMeasuredAgainstTheFirstOnes)
{
    FakeRounds fake;
    fake.processors = {0, 1, 2};
    fake.singleUs = {100'000, 200'000, 400'000};
    fake.threadedUs = {std::vector<std::int64_t>{100'000, 400'000}};
    ASSERT_EQ(fake.run(request({2}, 1), {}), RunOutcome::Finished);
    // (1/100 + 1/400) over (1/100 + 1/200).
    EXPECT_NEAR(fake.rounds[2].scalings().at(0), 0.0125 / 0.015, 1e-12);
}

// --repetitions auto asks each processor's mean to be precise: a noisy one
// keeps the rounds going though the round's mean is steady.
TEST(Rounds, AutoWaitsForEveryProcessor)
{
    FakeRounds fake;
    fake.processors = {0, 1};
    // The processors take turns being slow: each round's mean is 125 ms.
    for (int r = 0; r < 8; ++r)
        for (const std::int64_t us : {r % 2 ? 150'000 : 100'000, r % 2 ? 100'000 : 150'000})
            fake.singleUs.push_back(us);
    fake.singleUs.pop_front(); // the default's
    ASSERT_EQ(fake.run(request({3}, 1), untilPrecise(1, 8, 60)), RunOutcome::Finished);
    EXPECT_EQ(fake.rounds[3].count(), 8);
    EXPECT_EQ(fake.rounds[3].stop, Stop::RepetitionLimit);
}

TEST(Rounds, WhereTheSingleThreadRan)
{
    FakeRounds fake;
    ASSERT_EQ(fake.run(request({5}, 2), {}), RunOutcome::Finished);
    EXPECT_EQ(fake.rounds[5].singleProcessor, (std::vector<int>{7, 7}));
}

// --warmup: untimed rounds of each test first, each half as a timed one runs
// (on each processor in turn too); their times count nowhere.
TEST(Rounds, WarmupRoundsComeFirstAndAreNotTimed)
{
    FakeRounds fake;
    fake.processors = {0, 1};
    fake.singleUs = {900'000, 900'000, 900'000, 900'000, 100'000};
    fake.threadedUs = {std::vector<std::int64_t>{900'000, 900'000}, std::vector<std::int64_t>{900'000, 900'000},
                       std::vector<std::int64_t>{200'000, 200'000}};
    RepeatRule rule;
    rule.warmups = 2;
    ASSERT_EQ(fake.run(request({1}, 2), rule), RunOutcome::Finished);

    // Only the timed turns on each processor are announced ("onN").
    EXPECT_EQ(fake.log, (std::vector<std::string>{"start 1", "W1", "P0", "P1", "W1x2", "W2", "P0", "P1", "W2x2",
                                                  "S1", "P0", "on0", "P1", "on1", "M1x2", "S2", "P0", "on0", "P1",
                                                  "on1", "M2x2", "finished 1"}));
    EXPECT_EQ(fake.rounds[1].singleUs(), (std::vector<double>{100'000, 100'000}));
    EXPECT_EQ(fake.rounds[1].threadedUs(), (std::vector<double>{200'000, 200'000}));
    EXPECT_EQ(fake.single.TestTimeMs[1], 100);
}

// A cancel, or a processor gone offline, during the warm-up ends the run as
// in a timed round.
TEST(Rounds, WarmupCanBeCancelled)
{
    FakeRounds cancelled;
    cancelled.singleUs = {std::nullopt};
    RepeatRule rule;
    rule.warmups = 1;
    EXPECT_EQ(cancelled.run(request({2}, 1), rule), RunOutcome::Cancelled);
    EXPECT_EQ(cancelled.log.back(), "W1");

    FakeRounds refused;
    refused.processors = {0, 1};
    refused.pinsAllowed = 1;
    EXPECT_EQ(refused.run(request({2}, 1), rule), RunOutcome::Cancelled);
    EXPECT_EQ(refused.rounds[2].refusedBy, 1);
}
