#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "bench/trig.h"
#include "bench/workloads.h"
#include "policies.h"

using benchtest::CountingPolicy;
using benchtest::Replay;
using benchtest::SeedGuard;
using benchtest::TracingPolicy;
using bench::Workspace;

namespace {

// Index of a step in a workload's inner loops, counted from 0.
std::uint64_t columnStep(int k, int j, int i) // test 3
{
    return (std::uint64_t(k - 1) * 1000 + (j - 1)) * 100 + (i - 1);
}
std::uint64_t gridStep(int outer, int a, int b) // tests 4 and 5
{
    return (std::uint64_t(outer - 1) * 100 + (a - 1)) * 100 + (b - 1);
}

// All draws of a workload from `seed`, in order.
std::vector<std::int32_t> drawsFrom(std::uint32_t seed, std::uint64_t count)
{
    Replay replay(seed);
    std::vector<std::int32_t> draws(count);
    for (auto& d : draws)
        d = replay.next();
    return draws;
}

// One whole repetition: pumps, checks and draws.
struct CountCase {
    int test;
    std::uint64_t pumps;
    std::uint64_t checks;
    std::uint64_t draws;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << "test " << c.test;
}

class WholeRepetition : public ::testing::TestWithParam<CountCase> {};

} // namespace

TEST_P(WholeRepetition, PumpsChecksAndDrawsAsStated)
{
    const CountCase c = GetParam();
    SeedGuard guard;
    bench::randomSeed() = 12345;
    Workspace ws;
    CountingPolicy policy;

    EXPECT_TRUE(bench::runWorkload(c.test, ws, policy));
    EXPECT_EQ(policy.pumps, c.pumps);
    EXPECT_EQ(policy.checks, c.checks);
    EXPECT_EQ(bench::randomSeed(), Replay(12345).after(c.draws));
}

INSTANTIATE_TEST_SUITE_P(Workloads, WholeRepetition,
                         ::testing::Values(CountCase{1, 50'000'000, 300'000'000, 0},
                                           CountCase{2, 80'000'000, 80'000'000, 0},
                                           CountCase{3, 65'000'000, 65'000'000, 65'000'000},
                                           CountCase{4, 25'000'000, 25'000'000, 0},
                                           CountCase{5, 100'000'000, 100'000'000, 100'000'000}),
                         [](const auto& tested) { return "Test" + std::to_string(tested.param.test); });

TEST(IntegerWorkload, SixStepsAPassWrappingAt32Bits)
{
    // Cancelled in the second pass's pump: the first pass is all there is.
    TracingPolicy<std::int32_t> policy;
    policy.cancelInPump = 2;
    Workspace ws;

    EXPECT_FALSE(bench::runWorkload(1, ws, policy));
    // 64-bit arithmetic would have stopped at 15745024 * 15745022 > 1e9.
    EXPECT_EQ(policy.values, (std::vector<std::int32_t>{8, 63, 3968, 15745023, 236945408, 1073741823}));
    // The cancel is seen at the first step of the next pass.
    EXPECT_EQ(policy.pumps, 2u);
    EXPECT_EQ(policy.checks, 7u);
}

TEST(ExtendedWorkload, EightStepsRoundedToDoubleAndCancelAfterTheStep)
{
    // Cancel raised in the first pump of the second pass: that step's
    // arithmetic still happens, the next step's check stops the workload.
    TracingPolicy<double> policy;
    policy.cancelInPump = 9;
    Workspace ws;

    EXPECT_FALSE(bench::runWorkload(2, ws, policy));
    // Extended precision, rounded to double at each store. Plain double
    // arithmetic differs from step 4 on (3.3982192100000028).
    const std::vector<double> expected = {
        0x1.199999999999ap+0,  0x1.4f5c28f5c28f7p+0,  0x1.d0ebedfa43fe9p+0, 0x1.b2f8d8d9cb634p+1,
        0x1.74bb8bc6dcd6ap+3,  0x1.0f8bff02ec873p+7,  0x1.200a18dd82605p+14, 0x1.4416b859f2aacp+28,
        0x1.199999999999ap+0, // second pass, step 1: 1.1 again
    };
    EXPECT_EQ(policy.values, expected);
    EXPECT_EQ(policy.pumps, 9u);
    EXPECT_EQ(policy.checks, 10u);
}

TEST(ColumnWorkload, LastPassLeavesEveryCellItsDraw)
{
    SeedGuard guard;
    bench::randomSeed() = 777;
    Workspace ws;
    CountingPolicy policy;
    ASSERT_TRUE(bench::runWorkload(3, ws, policy));

    // Only the last pass's draws stay: step the generator to it.
    const std::uint64_t lastPass = columnStep(650, 1, 1);
    const auto draws = drawsFrom(Replay(777).after(lastPass), 100'000);
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 1000; ++j) {
            const std::int32_t expected = (i == 0 || j == 0) ? 0 : draws[columnStep(650, j, i) - lastPass];
            ASSERT_EQ(ws.intAt(i, j), expected) << "[" << i << "][" << j << "]";
        }
    EXPECT_TRUE(ws.realArray == std::vector<double>(ws.realArray.size(), 0.0));
}

TEST(ColumnWorkload, CancelInAPumpStopsBeforeThatCellsStore)
{
    SeedGuard guard;
    bench::randomSeed() = 99;
    Workspace ws;
    CountingPolicy policy;
    // Second pass, column 3, row 50.
    const std::uint64_t step = columnStep(2, 3, 50);
    policy.cancelInPump = step + 1;

    EXPECT_FALSE(bench::runWorkload(3, ws, policy));
    EXPECT_EQ(policy.checks, step + 1);
    // No draw for the cancelled step; the seed was home before the dispatch.
    EXPECT_EQ(bench::randomSeed(), Replay(99).after(step));
    EXPECT_EQ(policy.seedAtDispatch, Replay(99).after(step));

    const auto draws = drawsFrom(99, step);
    EXPECT_EQ(ws.intAt(49, 3), draws[columnStep(2, 3, 49)]);
    EXPECT_EQ(ws.intAt(50, 3), draws[columnStep(1, 3, 50)]); // still the first pass's
    EXPECT_EQ(ws.intAt(51, 3), draws[columnStep(1, 3, 51)]);
    EXPECT_EQ(ws.intAt(100, 2), draws[columnStep(2, 2, 100)]);
    EXPECT_EQ(ws.intAt(1, 4), draws[columnStep(1, 4, 1)]);
}

// A dispatch may run code that draws: the workload hands the seed over
// before it and goes on from wherever the dispatch left it.
TEST(ColumnWorkload, DrawsOnFromTheSeedADispatchLeft)
{
    SeedGuard guard;
    bench::randomSeed() = 5;
    Workspace ws;
    CountingPolicy policy;
    const std::uint64_t step = columnStep(3, 700, 20);
    policy.dispatchInPump = step + 1;
    policy.seedAfterDispatch = 424242;

    EXPECT_TRUE(bench::runWorkload(3, ws, policy));
    EXPECT_EQ(policy.seedAtDispatch, Replay(5).after(step));
    EXPECT_EQ(bench::randomSeed(), Replay(424242).after(65'000'000 - step));
}

TEST(Trig, MatchesTheLibraryOnTheWorkloadsArguments)
{
    for (int x = 0; x <= 100; ++x) {
        EXPECT_NEAR(static_cast<double>(bench::sinExt(x)), static_cast<double>(std::sin(static_cast<long double>(x))),
                    4e-18)
            << x;
        EXPECT_NEAR(static_cast<double>(bench::cosExt(x)), static_cast<double>(std::cos(static_cast<long double>(x))),
                    4e-18)
            << x;
    }
}

TEST(TrigWorkload, CancelInAPumpStopsBeforeTheStore)
{
    SeedGuard guard;
    const std::uint32_t seedBefore = bench::randomSeed();
    Workspace ws;
    CountingPolicy policy;
    policy.cancelInPump = gridStep(1, 2, 50) + 1; // column 2, row 50

    EXPECT_FALSE(bench::runWorkload(4, ws, policy));
    EXPECT_EQ(policy.checks, policy.cancelInPump);
    EXPECT_NE(ws.realAt(49, 2), 0.0);
    EXPECT_EQ(ws.realAt(50, 2), 0.0);
    EXPECT_EQ(bench::randomSeed(), seedBefore); // no draws in test 4
}

TEST(RowWorkload, FromZerosEachCellSumsItsDrawsLessTenThousandIJ)
{
    SeedGuard guard;
    bench::randomSeed() = 2024;
    Workspace ws;
    CountingPolicy policy;
    ASSERT_TRUE(bench::runWorkload(5, ws, policy));

    // Every value stays a whole number below 2^53, so the sums are exact.
    std::vector<std::int64_t> sums(ws.realArray.size(), 0);
    Replay replay(2024);
    for (int m = 1; m <= 10'000; ++m)
        for (int i = 1; i <= 100; ++i)
            for (int j = 1; j <= 100; ++j)
                sums[i * 101 + j] += replay.next() - i * j;
    EXPECT_EQ(bench::randomSeed(), replay.seed);
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j)
            ASSERT_EQ(ws.realAt(i, j), static_cast<double>(sums[i * 101 + j])) << "[" << i << "][" << j << "]";
    EXPECT_TRUE(ws.intTable == std::vector<std::int32_t>(ws.intTable.size(), 0));
}

TEST(RowWorkload, GoesOnFromWhatTheTrigWorkloadLeft)
{
    SeedGuard guard;
    Workspace ws;
    CountingPolicy trig;
    ASSERT_TRUE(bench::runWorkload(4, ws, trig));

    // Test 4's last pass (k = 2500) is what stays.
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j) {
            if (i == 0 || j == 0) {
                ASSERT_EQ(ws.realAt(i, j), 0.0);
                continue;
            }
            const long double n = std::cos(static_cast<long double>(j)) * std::sin(static_cast<long double>(i))
                                  + 2500.0L / j;
            const double expected = static_cast<double>(n / (j * bench::TwoPi * i));
            ASSERT_NEAR(ws.realAt(i, j), expected, std::abs(expected) * 1e-15) << "[" << i << "][" << j << "]";
        }
    const std::vector<double> left = ws.realArray;

    // Then test 5 in the same workspace, cancelled in the pump of row 2,
    // column 50: that step is done, the one after is not.
    bench::randomSeed() = 31337;
    CountingPolicy rows;
    const std::uint64_t lastStep = gridStep(1, 2, 50);
    rows.cancelInPump = lastStep + 1;
    EXPECT_FALSE(bench::runWorkload(5, ws, rows));
    EXPECT_EQ(rows.checks, lastStep + 2);
    EXPECT_EQ(bench::randomSeed(), Replay(31337).after(lastStep + 1));

    Replay replay(31337);
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j) {
            double expected = left[i * 101 + j];
            if (i >= 1 && j >= 1 && gridStep(1, i, j) <= lastStep) {
                expected = expected + replay.next();
                expected = expected - i * j;
            }
            ASSERT_EQ(ws.realAt(i, j), expected) << "[" << i << "][" << j << "]";
        }
}
