// What else ran beside the tests: the lines and the JSON made of the
// figures, and the observer that gathers them around the run's own.
#include "terminal/interference.h"

#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

TestInterference figures(double share, double others, std::optional<double> steal = 0.0,
                         std::optional<platform::Busiest> busiest = std::nullopt)
{
    return {{share, others, steal}, std::move(busiest)};
}

// A single-thread pass's figures with the machine's processors accounted
// for.
TestInterference accounted(double own, double others, std::optional<double> steal, double idle, double processors)
{
    platform::Interference figures{own, others, steal};
    figures.ownProcessors = own;
    figures.idleProcessors = idle;
    figures.processors = processors;
    return {figures, std::nullopt};
}

InterferenceSeen seenSingle(int test, const TestInterference& seen)
{
    InterferenceSeen result;
    result.machineSeen = true;
    result.single[test] = seen;
    return result;
}

struct WarningCase {
    const char* name;
    InterferenceSeen seen;
    QStringList lines;
};

std::vector<WarningCase> warningCases()
{
    InterferenceSeen threaded = seenSingle(3, figures(0.99, 0.01));
    threaded.threads = 2;
    threaded.threaded[3] = figures(0.48, 0.02, 0.0, platform::Busiest{"systemd", 1, 0.01});
    threaded.threaded[3]->figures.threads = 2;
    // Paused by cpulimit: nobody else used what the run lacked.
    TestInterference paused = accounted(0.76, 0.0, 0.0, 1.24, 2);
    paused.figures.pauses = 12;
    // Two threads under a quota of half a processor.
    InterferenceSeen quota = seenSingle(4, figures(0.99, 0.0));
    quota.threads = 2;
    quota.threaded[4] = figures(0.25, 0.02);
    quota.threaded[4]->figures.threads = 2;
    quota.threaded[4]->figures.quotaProcessors = 0.5;
    quota.threaded[4]->figures.throttledPeriods = 38;
    // Eight threads on two processors share them, as asked: not held back.
    TestInterference shared = accounted(0.24, 0.0, 0.0, 0.04, 2);
    shared.figures.threads = 8;
    shared.figures.ownProcessors = 1.92;
    InterferenceSeen sharing = seenSingle(2, figures(1.0, 0.0));
    sharing.threads = 8;
    sharing.threaded[2] = shared;
    // Throttled, but others took more: the machine was busy.
    TestInterference busyAndThrottled = figures(0.6, 0.5);
    busyAndThrottled.figures.throttledPeriods = 4;
    InterferenceSeen unseen;
    unseen.single[1] = figures(0.5, 1.5); // no figure is shown where the machine cannot be seen
    InterferenceSeen unfinished;
    unfinished.machineSeen = true;
    return {
        {"Steady", seenSingle(1, figures(0.99, 0.02, 0.0, platform::Busiest{"systemd", 1, 0.02})), {}},
        {"AtTheLimits", seenSingle(1, figures(0.95, 0.10)), {}},
        {"BusyCompetitor",
         seenSingle(4, figures(0.713, 0.9, 0.0, platform::Busiest{"cc1plus", 4242, 0.85})),
         {"test 4: the run had 71 % of a processor; other programs used 0.9 processors, most of it cc1plus (pid "
          "4242)"}},
        {"JustUnderTheShare", seenSingle(2, figures(0.949, 0.0)),
         {"test 2: the run was held back to 94 % of a processor"}},
        {"HeldBackByPauses", seenSingle(1, paused),
         {"test 1: the run was held back to 76 % of a processor (pauses (SIGSTOP): 12); of the machine's 2 "
          "processors, this run used 0.8, other programs 0.0, the host 0.0 (steal), and 1.2 stayed idle"}},
        {"HeldBackByAQuota", quota,
         {"test 4 on 2 threads: the run was held back to 25 % of a processor per thread (CPU quota: 0.5 "
          "processors, periods throttled: 38)"}},
        {"ThreadsSharingTheProcessors", sharing,
         {"test 2 on 8 threads: each thread had 24 % of a processor; other programs used 0.0 processors; of the "
          "machine's 2 processors, this run used 1.9, other programs 0.0, the host 0.0 (steal), and 0.0 stayed "
          "idle"}},
        {"BusyThoughThrottled", seenSingle(3, busyAndThrottled),
         {"test 3: the run had 60 % of a processor; other programs used 0.5 processors; the run was also held back "
          "(periods throttled: 4)"}},
        {"OthersBusyTheBusiestNotMostOfIt",
         seenSingle(5, figures(1.002, 0.62, std::nullopt, platform::Busiest{"make %2 (x)", 12, 0.2})),
         {"test 5: the run had 100 % of a processor; other programs used 0.6 processors, the busiest make %2 (x) "
          "(pid 12) with 0.2"}},
        {"HostSteals", seenSingle(1, figures(0.8, 0.0, 0.2, platform::Busiest{"systemd", 1, 0.01})),
         {"test 1: the run had 80 % of a processor; other programs used 0.0 processors; the host took 0.2 "
          "processors (steal)"}},
        {"EachOfTheThreads", threaded,
         {"test 3 on 2 threads: each thread had 48 % of a processor; other programs used 0.0 processors"}},
        // The four parts of the processors, and what they leave named.
        {"ProcessorsAccountedFor", seenSingle(3, accounted(0.42, 0.72, 0.0, 0.86, 2)),
         {"test 3: the run had 42 % of a processor; other programs used 0.7 processors; of the machine's 2 "
          "processors, this run used 0.4, other programs 0.7, the host 0.0 (steal), and 0.9 stayed idle"}},
        {"WhatTheCountersMiss", seenSingle(1, accounted(0.6, 0.3, std::nullopt, 0.5, 2)),
         {"test 1: the run had 60 % of a processor; other programs used 0.3 processors; of the machine's 2 "
          "processors, this run used 0.6, other programs 0.3, and 0.5 stayed idle; 0.6 processors unaccounted for"}},
        {"CountedBeyondTheProcessors", seenSingle(1, accounted(0.9, 0.5, 0.0, 0.8, 2)),
         {"test 1: the run had 90 % of a processor; other programs used 0.5 processors; of the machine's 2 "
          "processors, this run used 0.9, other programs 0.5, the host 0.0 (steal), and 0.8 stayed idle; the "
          "counters give 0.2 processors more than there are"}},
        // The host's steal alone makes a test contended.
        {"StealAloneWithTheShareKept", seenSingle(2, figures(0.96, 0.0, 0.3)),
         {"test 2: the run had 96 % of a processor; other programs used 0.0 processors; the host took 0.3 "
          "processors (steal)"}},
        {"MachineNotSeen", unseen,
         {"cannot see other programs on this system: nothing will tell whether they slowed the tests down."}},
        {"NoTestFinished", unfinished, {}},
    };
}

class InterferenceLines : public testing::TestWithParam<WarningCase> {};

TEST_P(InterferenceLines, SayWhatElseRan)
{
    EXPECT_EQ(interferenceWarnings(GetParam().seen), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Figures, InterferenceLines, testing::ValuesIn(warningCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Each pass's figures go to the object of that pass; what the system did not
// give is left out.
TEST(InterferenceJson, EachPassInItsObject)
{
    InterferenceSeen seen = seenSingle(3, figures(0.713, 0.904, 0.0, platform::Busiest{"cc1plus", 4242, 0.851}));
    seen.single[5] = figures(1.0, 0.0, std::nullopt);
    const QJsonObject full{{"ownProcessorShare", 0.71},
                           {"othersProcessors", 0.9},
                           {"stealProcessors", 0.0},
                           {"busiest", QJsonObject{{"name", "cc1plus"}, {"pid", 4242}, {"processors", 0.85}}}};
    const QJsonObject bare{{"ownProcessorShare", 1.0}, {"othersProcessors", 0.0}};
    EXPECT_EQ(withInterference({{"test", 3}}, seen, 3), (QJsonObject{{"test", 3}, {"interference", full}}));
    EXPECT_EQ(withInterference({{"test", 5}}, seen, 5), (QJsonObject{{"test", 5}, {"interference", bare}}));
    EXPECT_EQ(withInterference({{"test", 1}}, seen, 1), (QJsonObject{{"test", 1}}));

    seen.threaded[3] = seen.single[5];
    const QJsonObject threaded = withInterference({{"test", 3}, {"singleThread", QJsonObject{{"score", 7}}}}, seen, 3);
    EXPECT_EQ(threaded, (QJsonObject{{"test", 3},
                                     {"interference", bare},
                                     {"singleThread", QJsonObject{{"score", 7}, {"interference", full}}}}));
}

// The accounting goes to the JSON with the rest, what does not add up
// named; without the kernel's count of processors it is left out.
TEST(InterferenceJson, ProcessorsAccountedFor)
{
    const InterferenceSeen seen = seenSingle(1, accounted(0.6, 0.3, std::nullopt, 0.5, 2));
    EXPECT_EQ(withInterference({}, seen, 1)["interference"].toObject(),
              (QJsonObject{{"ownProcessorShare", 0.6},
                           {"othersProcessors", 0.3},
                           {"ownProcessors", 0.6},
                           {"idleProcessors", 0.5},
                           {"processors", 2.0},
                           {"unaccountedProcessors", 0.6}}));
}

// A run held back says so, with what held it back: the pauses, and a
// quota with its periods and time throttled.
TEST(InterferenceJson, HeldBack)
{
    TestInterference held = figures(0.5, 0.0);
    held.figures.pauses = 3;
    held.figures.quotaProcessors = 0.5;
    held.figures.throttledPeriods = 20;
    held.figures.throttledSeconds = 0.9876;
    EXPECT_EQ(withInterference({}, seenSingle(1, held), 1)["interference"].toObject(),
              (QJsonObject{{"ownProcessorShare", 0.5},
                           {"othersProcessors", 0.0},
                           {"stealProcessors", 0.0},
                           {"heldBack", true},
                           {"pauses", 3},
                           {"quotaProcessors", 0.5},
                           {"throttledPeriods", 20},
                           {"throttledSeconds", 0.988}}));
}

// A run is contended when any test's pass, or any processor's turn, had
// less than 95 % of a processor or beside it others or the host took more
// than a tenth of one; unknown where the machine cannot be seen.
TEST(ContendedRun, AnyPassOrProcessor)
{
    struct Case {
        const char* name;
        InterferenceSeen seen;
        std::optional<bool> contended;
    };
    InterferenceSeen threadedBusy = seenSingle(1, figures(0.99, 0.02));
    threadedBusy.threaded[1] = figures(0.7, 0.5);
    InterferenceSeen oneProcessorBusy = seenSingle(1, figures(0.99, 0.08));
    oneProcessorBusy.processors[1] = {{0, platform::Interference{0.99, 0.0, 0.0}},
                                      {1, platform::Interference{0.97, 0.2, 0.0}}};
    InterferenceSeen unseen;
    unseen.single[1] = figures(0.5, 1.5);
    const Case cases[] = {
        {"Quiet", seenSingle(1, figures(0.95, 0.10, 0.10)), false},
        {"ShareBelow", seenSingle(1, figures(0.94, 0.0)), true},
        {"OthersAbove", seenSingle(1, figures(1.0, 0.11)), true},
        {"StealAbove", seenSingle(1, figures(1.0, 0.0, 0.11)), true},
        {"TheThreadedPass", threadedBusy, true},
        {"OneProcessorsTurn", oneProcessorBusy, true},
        {"MachineNotSeen", unseen, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contendedRun(c.seen), c.contended) << c.name;
}

// The run's own observer hears everything, in order; a test gets figures for
// the pass it finished, also where the run reports no repetition's end.
class Heard : public bench::RunObserver {
public:
    void testStarted(int test) override { calls << QStringLiteral("start %1").arg(test); }
    void testFinished(int test) override { calls << QStringLiteral("finish %1").arg(test); }
    void repetitionStarted(int test, int repetition) override
    {
        calls << QStringLiteral("repetition %1.%2").arg(test).arg(repetition);
    }
    void repetitionFinished(int test, int repetition, std::uint32_t ms) override
    {
        calls << QStringLiteral("done %1.%2 in %3").arg(test).arg(repetition).arg(ms);
    }
    void threadedRepetitionStarted(int test, int repetition, int threads) override
    {
        calls << QStringLiteral("threaded %1.%2 on %3").arg(test).arg(repetition).arg(threads);
    }
    void processorRepetitionStarted(int test, int repetition, int processor) override
    {
        calls << QStringLiteral("%1.%2 on processor %3").arg(test).arg(repetition).arg(processor);
    }
    QStringList calls;
};

// A fixture machine whose counters can be read.
void writeMachine(const QTemporaryDir& machine)
{
    QDir(machine.path()).mkpath(QStringLiteral("proc/self"));
    testfiles::write(machine.filePath("proc/stat"), "cpu  10 0 5 900 0 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\n");
    testfiles::write(machine.filePath("proc/self/stat"),
                     "77 (brontel) R 1 1 1 0 -1 0 0 0 0 0 3 1 0 0 20 0 1 0 100 0 0\n");
}

TEST(InterferenceWatch, PassesEverythingOnAndKeepsEachPass)
{
    QTemporaryDir machine;
    writeMachine(machine);
    QTemporaryDir nothing;
    for (const QTemporaryDir* root : {&machine, &nothing}) {
        Heard heard;
        InterferenceWatch watch(heard, platform::InterferenceMeter(root->path()));
        watch.testStarted(1); // in rounds: one thread, then two, no end reported for those
        watch.repetitionStarted(1, 1);
        watch.repetitionFinished(1, 1, 25);
        watch.threadedRepetitionStarted(1, 1, 2);
        watch.repetitionStarted(1, 2);
        watch.repetitionFinished(1, 2, 26);
        watch.threadedRepetitionStarted(1, 2, 2);
        watch.testFinished(1);
        watch.testStarted(2);
        watch.repetitionStarted(2, 1); // cancelled
        EXPECT_EQ(heard.calls, (QStringList{"start 1", "repetition 1.1", "done 1.1 in 25", "threaded 1.1 on 2",
                                            "repetition 1.2", "done 1.2 in 26", "threaded 1.2 on 2", "finish 1",
                                            "start 2", "repetition 2.1"}));
        const InterferenceSeen& seen = watch.seen();
        const bool seeing = root == &machine;
        EXPECT_EQ(seen.machineSeen, seeing);
        EXPECT_EQ(seen.threads, 2);
        EXPECT_EQ(seen.single[1].has_value(), seeing);
        EXPECT_FALSE(seen.single[2]);
        EXPECT_EQ(seen.threaded[1].has_value(), seeing);
        EXPECT_FALSE(seen.threaded[2]);
    }
}

// --per-processor: each processor's turn of a round is a span of its own,
// kept apart by processor, and still part of the single-thread pass.
TEST(InterferenceWatch, EachProcessorsTurnApart)
{
    QTemporaryDir machine;
    writeMachine(machine);
    Heard heard;
    InterferenceWatch watch(heard, platform::InterferenceMeter(machine.path()));
    watch.testStarted(2);
    for (int round = 1; round <= 2; ++round) {
        watch.repetitionStarted(2, round);
        watch.processorRepetitionStarted(2, round, 0);
        watch.processorRepetitionStarted(2, round, 3);
        watch.repetitionFinished(2, round, 40);
    }
    watch.testFinished(2);
    EXPECT_EQ(heard.calls.mid(0, 5), (QStringList{"start 2", "repetition 2.1", "2.1 on processor 0",
                                                   "2.1 on processor 3", "done 2.1 in 40"}));
    const InterferenceSeen& seen = watch.seen();
    EXPECT_TRUE(seen.single[2]);
    EXPECT_EQ(seen.processors[2].size(), 2u);
    EXPECT_TRUE(seen.processors[2].contains(0));
    EXPECT_TRUE(seen.processors[2].contains(3));
    EXPECT_DOUBLE_EQ(seen.processors[2].at(3).processors, 1); // the fixture's one line per processor
    EXPECT_TRUE(seen.processors[1].empty());
}

} // namespace
