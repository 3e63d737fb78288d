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
         {"test 2: the run had 94 % of a processor; other programs used 0.0 processors"}},
        {"OthersBusyTheBusiestNotMostOfIt",
         seenSingle(5, figures(1.002, 0.62, std::nullopt, platform::Busiest{"make %2 (x)", 12, 0.2})),
         {"test 5: the run had 100 % of a processor; other programs used 0.6 processors, the busiest make %2 (x) "
          "(pid 12) with 0.2"}},
        {"HostSteals", seenSingle(1, figures(0.8, 0.0, 0.2, platform::Busiest{"systemd", 1, 0.01})),
         {"test 1: the run had 80 % of a processor; other programs used 0.0 processors; the host took 0.2 "
          "processors (steal)"}},
        {"EachOfTheThreads", threaded,
         {"test 3 on 2 threads: each thread had 48 % of a processor; other programs used 0.0 processors"}},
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
    QStringList calls;
};

TEST(InterferenceWatch, PassesEverythingOnAndKeepsEachPass)
{
    QTemporaryDir machine;
    QDir(machine.path()).mkpath(QStringLiteral("proc/self"));
    testfiles::write(machine.filePath("proc/stat"), "cpu  10 0 5 900 0 0 0 0 0 0\n");
    testfiles::write(machine.filePath("proc/self/stat"),
                     "77 (brontel) R 1 1 1 0 -1 0 0 0 0 0 3 1 0 0 20 0 1 0 100 0 0\n");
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

} // namespace
