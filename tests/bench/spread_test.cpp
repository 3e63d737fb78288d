/*
 * Holds the figures worked out from a list of times to a table of hand-worked cases: quickest,
 * median, slowest, and the gap between the ends as a percentage of the quickest. A second test
 * joins the threads' lists in thread order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench/spread.h"

TEST(Spread, MinMedianMaxAndPercent)
{
    const struct {
        const char* what;
        std::vector<std::uint32_t> ms;
        double min, median, max, percent;
        // Not implied by the percentage alone: {0, 5} reports 0 % and is still unsteady.
        bool unsteady;
    } cases[] = {
        {"no times", {}, 0, 0, 0, 0, false},
        {"one time", {250}, 250, 250, 250, 0, false},
        {"odd count, unsorted", {300, 100, 200}, 100, 200, 300, 200, true},
        {"even count: the middle two's mean", {104, 100, 101, 103}, 100, 102, 104, 4, false},
        {"exactly 10 % is steady", {100, 110, 105}, 100, 105, 110, 10, false},
        {"just over 10 % is not", {100, 111, 105}, 100, 105, 111, 11, true},
        {"a 0 ms quickest gives no percent", {0, 5}, 0, 2.5, 5, 0, true},
        {"near 2^32 the mean does not wrap", {4'000'000'000u, 4'000'000'000u}, 4e9, 4e9, 4e9, 0, false},
    };
    for (const auto& c : cases) {
        const bench::Spread spread = bench::spreadOf(c.ms);
        EXPECT_EQ(spread.min, c.min) << c.what;
        EXPECT_EQ(spread.median, c.median) << c.what;
        EXPECT_EQ(spread.max, c.max) << c.what;
        // (111 - 100) / 100 need not come out as exactly 11 in doubles, hence the tolerance.
        EXPECT_NEAR(spread.percent(), c.percent, 1e-9) << c.what;
        EXPECT_EQ(spread.unsteady(), c.unsteady) << c.what;
    }
}

TEST(Spread, AllThreadsJoinsEveryThreadsTimes)
{
    EXPECT_EQ(bench::allThreads({{1, 2}, {}, {3}}), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(bench::allThreads({}).empty());
}
