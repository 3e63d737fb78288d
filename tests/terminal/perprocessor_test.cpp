#include "terminal/perprocessor.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

// A finished test 1 whose processors took these microseconds, a round each.
Measured measured(const std::vector<int>& processors, const std::vector<std::vector<std::int64_t>>& us)
{
    Measured m;
    m.processors = processors;
    m.onlineProcessors = 4;
    m.finished[1] = true;
    bench::TestRounds& rounds = m.rounds[1];
    for (const auto& own : us) {
        rounds.processors.emplace_back();
        for (const std::int64_t value : own)
            rounds.processors.back().push_back({static_cast<std::uint32_t>(value / 1000), value});
    }
    rounds.single.resize(us.front().size());
    return m;
}

// The machine the lines are of: a virtual one or not.
platform::SystemInfo machine(bool virtualMachine)
{
    platform::SystemInfo system{};
    system.hypervisor = virtualMachine;
    return system;
}

// A hybrid machine: the table, a line per kind of core, and the processors
// more than 10 % slower than the fastest named, one just over it too.
TEST(PerProcessorLines, KindsOfCoreAndSlowerProcessors)
{
    Measured m = measured({0, 1, 2, 3}, {{100'000}, {105'000}, {111'112}, {200'000}});
    m.coreTypes = {{QStringLiteral("performance cores"), {0, 1}}, {QStringLiteral("efficiency cores"), {2, 3, 4}}};
    EXPECT_EQ(perProcessorLines(m, machine(false)),
              (QStringList{"", "each processor alone, one thread pinned to it: time and score",
                           "processor  test 1", "0          100.0 ms  100000", "1          105.0 ms  95238",
                           "2          111.1 ms  90090", "3          200.0 ms  50000",
                           "performance cores (processors 0-1): test 1 102.5 ms, score 98039",
                           "efficiency cores (processors 2-3): test 1 155.6 ms, score 64516",
                           "processor 2 is 10 % slower than processor 0 on test 1",
                           "processor 3 is 50 % slower than processor 0 on test 1"}));

    const QJsonObject test = withProcessors({}, m, 1);
    EXPECT_EQ(test["processors"].toArray()[3].toObject()["slowerPercent"].toDouble(), 50);
    EXPECT_EQ(test["coreTypes"].toArray()[1].toObject()["name"].toString(), "efficiency cores");
    EXPECT_EQ(processorsJson(m)["coreTypes"].toArray().size(), 2);
}

// Under taskset: the processors left out are said, and a kind of core with
// none of the used processors in it is no group.
TEST(PerProcessorLines, AMaskThatLeavesProcessorsOut)
{
    Measured m = measured({2, 3}, {{100'000, 102'000}, {100'000, 98'000}});
    m.coreTypes = {{QStringLiteral("performance cores"), {0, 1}}, {QStringLiteral("efficiency cores"), {2, 3}}};
    const QStringList lines = perProcessorLines(m, machine(false));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], "each processor alone, one thread pinned to it: mean time ± its 95 % interval, and score");
    EXPECT_EQ(lines[2], "only processors 2-3 of this machine's 4 may be used by this program (its affinity mask, as "
                        "taskset sets it): the others are left out");
    EXPECT_EQ(lines[4], "2          101.0 ms ± 12.6 %  99009");
    EXPECT_FALSE(processorsJson(m).contains("coreTypes"));
    EXPECT_TRUE(restrictionLine({0, 1, 2, 3}, 4).isEmpty());
}

// A processor slower than the fastest is the hardware's difference only
// where nothing else ran during either one's turns, and not on a virtual
// machine, whose processors are the host's of the moment; otherwise the line
// says what ran, from the busier turn. Each processor's figures go to its
// JSON.
TEST(PerProcessorLines, SlowerWhileOthersRan)
{
    const auto slowerLine = [](const std::map<int, platform::Interference>& seen, bool virtualMachine = false) {
        Measured m = measured({0, 1}, {{100'000}, {140'000}});
        m.interference.processors[1] = seen;
        return perProcessorLines(m, machine(virtualMachine)).last();
    };
    const platform::Interference quiet{1.0, 0.02, 0.0};
    const platform::Interference busy{0.6, 0.7, 0.0};
    const platform::Interference busier{0.9, 0.9, 0.2};
    EXPECT_EQ(slowerLine({}), "processor 1 is 29 % slower than processor 0 on test 1");
    EXPECT_EQ(slowerLine({{0, quiet}, {1, quiet}}), "processor 1 is 29 % slower than processor 0 on test 1");
    EXPECT_EQ(slowerLine({{0, quiet}, {1, busy}}),
              "processor 1 measured 29 % slower than processor 0 on test 1 while other programs used 0.7 processors: "
              "so it is not the hardware's difference");
    EXPECT_EQ(slowerLine({{0, quiet}, {1, quiet}}, true),
              "processor 1 measured 29 % slower than processor 0 on test 1 during this run; on a virtual machine this "
              "may change from minute to minute");
    EXPECT_EQ(slowerLine({{0, quiet}, {1, busy}}, true),
              "processor 1 measured 29 % slower than processor 0 on test 1 while other programs used 0.7 processors: "
              "so it is not the hardware's difference");
    EXPECT_EQ(slowerLine({{0, busier}, {1, busy}}),
              "processor 1 measured 29 % slower than processor 0 on test 1 while other programs used 0.9 processors "
              "and the host took 0.2 (steal): so it is not the hardware's difference");

    Measured m = measured({0, 1}, {{100'000}, {140'000}});
    m.interference.processors[1] = {{1, busy}};
    const QJsonArray processors = withProcessors({}, m, 1)["processors"].toArray();
    EXPECT_FALSE(processors[0].toObject().contains("interference"));
    EXPECT_EQ(processors[1].toObject()["interference"].toObject(),
              (QJsonObject{{"ownProcessorShare", 0.6}, {"othersProcessors", 0.7}, {"stealProcessors", 0.0}}));
}

} // namespace
