// What a run's standard error tells by default: a line per test that needs
// attention, its most telling parts first and as many as fit, and a summary.
#include "terminal/attention.h"

#include <gtest/gtest.h>

using namespace terminal;

namespace {

// Test 1's rounds of these milliseconds, finished, the machine seen.
Measured run(const std::vector<std::uint32_t>& ms)
{
    Measured m;
    m.finished[1] = true;
    for (const std::uint32_t value : ms)
        m.rounds[1].single.push_back({value, std::int64_t{value} * 1000});
    m.interference.machineSeen = true;
    m.summarize();
    return m;
}

const std::vector<std::uint32_t> Steady{100, 101, 100};
const std::vector<std::uint32_t> Varied{100, 100, 120};
// Ten repetitions, one of them three times the others.
const std::vector<std::uint32_t> OneOutlier{100, 101, 100, 99, 100, 101, 100, 99, 100, 300};

platform::Interference paused()
{
    platform::Interference figures{0.76, 0.0, 0.0};
    figures.idleProcessors = 1.24;
    figures.processors = 2;
    figures.pauses = 12;
    return figures;
}

platform::SystemInfo machine(bool virtualMachine)
{
    platform::SystemInfo system{};
    system.hypervisor = virtualMachine;
    return system;
}

struct LineCase {
    const char* name;
    Measured m;
    bench::Stop stop;
    std::optional<QString> line;
};

std::vector<LineCase> lineCases()
{
    Measured heldBack = run(Varied);
    heldBack.interference.single[1] = TestInterference{paused(), std::nullopt};
    Measured busy = run(Varied);
    busy.interference.single[1] = TestInterference{{0.6, 0.9, 0.0}, platform::Busiest{"cc1plus", 4242, 0.85}};
    // Paused as well as beside a busy program: both are said.
    Measured busyAndPaused = run(Steady);
    platform::Interference busyFigures{0.3, 1.7, 0.0};
    busyFigures.pauses = 8;
    busyAndPaused.interference.single[1] = TestInterference{busyFigures, std::nullopt};
    // Everything at once: the busy machine, its busiest with a name that
    // shows long, the spread, the precision missed and an outlier; the line
    // keeps what fits, in that order.
    Measured everything = run(OneOutlier);
    everything.interference.single[1] =
        TestInterference{{0.5, 0.9, 0.3}, platform::Busiest{"\x1b[31mlong-name\x1b[0m", 4194304, 0.8}};
    // A processor's turn held back while the pass as a whole was quiet.
    Measured processor = run(Steady);
    processor.interference.single[1] = TestInterference{{0.97, 0.0, 0.0}, std::nullopt};
    processor.interference.processors[1] = {{0, {1.0, 0.0, 0.0}}, {1, paused()}};
    Measured unfinished = run(Varied);
    unfinished.finished[1] = false;
    return {
        {"Steady", run(Steady), bench::Stop::Count, std::nullopt},
        {"Unfinished", unfinished, bench::Stop::Count, std::nullopt},
        {"VariedWithNothingElseSeen", run(Varied), bench::Stop::Count,
         "test 1: repetitions varied by 20.0 %"},
        {"HeldBack", heldBack, bench::Stop::Count,
         "test 1: the run was held back to 76 % of a processor; pauses (SIGSTOP): 12; repetitions varied by 20.0 %"},
        {"OnOneProcessor", processor, bench::Stop::Count,
         "test 1: the run was held back to 76 % of a processor; pauses (SIGSTOP): 12"},
        {"BusyNamesTheBusiest", busy, bench::Stop::Count,
         "test 1: the machine was busy: other programs used 0.9 processors; most of it cc1plus (pid 4242); "
         "repetitions varied by 20.0 %"},
        {"BusyAndPaused", busyAndPaused, bench::Stop::Count,
         "test 1: the machine was busy: other programs used 1.7 processors; pauses (SIGSTOP): 8"},
        {"PrecisionMissedAndAnOutlier", run(OneOutlier), bench::Stop::RepetitionLimit,
         "test 1: repetitions varied by 203.0 %; its mean's 95 % CI at ± 37.70 %, not the 1 % asked for; outliers: 1 of 10 "
         "repetitions"},
        {"AsMuchAsFits", everything, bench::Stop::TimeLimit,
         "test 1: the machine was busy: other programs used 0.9 processors and the host took 0.3 (steal); "
         "repetitions varied by 203.0 %"},
    };
}

class AttentionLine : public testing::TestWithParam<LineCase> {};

TEST_P(AttentionLine, MostTellingFirst)
{
    LineCase c = GetParam();
    c.m.rounds[1].stop = c.stop;
    bench::RepeatRule rule;
    rule.untilPrecise = c.stop != bench::Stop::Count;
    const std::optional<QString> line = attentionLine(c.m, 1, rule);
    EXPECT_EQ(line.value_or("none").toStdString(), c.line.value_or("none").toStdString());
    if (line) {
        EXPECT_LE(QStringLiteral("brontel: ").size() + line->size(), AttentionWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AttentionLine, testing::ValuesIn(lineCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// A line per test that needs it and one summary line; with none, the notes
// a run needs alone: that other programs cannot be seen, that a virtual
// machine's single repetition drifts.
TEST(AttentionLines, TheTestsThenOneSummary)
{
    Measured m = run(Varied);
    m.finished[3] = true;
    m.rounds[3] = m.rounds[1];
    m.finished[5] = true;
    m.rounds[5].single = {{100, 100'000}, {100, 100'000}, {100, 100'000}};
    m.summarize();
    const bench::RepeatRule rule;
    EXPECT_EQ(attentionLines(m, rule, false),
              (QStringList{"test 1: repetitions varied by 20.0 %", "test 3: repetitions varied by 20.0 %",
                           "tests needing attention: 2 of 3; --verbose gives the full accounting"}));
    m.interference.machineSeen = false;
    EXPECT_EQ(attentionLines(m, rule, false).last(),
              "tests needing attention: 2 of 3; --verbose gives the full accounting; other programs cannot be seen on "
              "this system");

    const QString drift = driftNoteLine();
    const QString unseen = unseenLine();
    Measured once = run({100});
    EXPECT_EQ(attentionLines(once, rule, true), QStringList{drift});
    EXPECT_EQ(attentionLines(once, rule, false), QStringList{});
    once.interference.machineSeen = false;
    EXPECT_EQ(attentionLines(once, rule, false), QStringList{unseen});
    EXPECT_EQ(attentionLines(once, rule, true),
              QStringList{"other programs cannot be seen on this system; note: scores of virtual machines drift from "
                          "run to run; --repetitions 3 or more shows by how much."});
}

// The note is for a virtual machine's single repetitions only.
TEST(AttentionLines, DriftNotedForOneRepetitionOnAVirtualMachine)
{
    bench::RepeatRule fixed;
    bench::RepeatRule untilPrecise;
    untilPrecise.untilPrecise = true;
    EXPECT_TRUE(driftNote(fixed, 1, machine(true)));
    EXPECT_FALSE(driftNote(fixed, 1, machine(false)));
    EXPECT_FALSE(driftNote(fixed, 3, machine(true)));
    EXPECT_FALSE(driftNote(untilPrecise, 1, machine(true)));
}

} // namespace
