#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/statistics.h"

// t(0.975, df) as SciPy gives it (scipy.stats.t.ppf(0.975, df)), whole
// and fractional degrees of freedom alike: Welch's are fractional.
TEST(Statistics, StudentQuantilesMatchScipy)
{
    const struct {
        double df;
        double t;
    } cases[] = {
        {1, 12.706205},  {2, 4.302653},    {3, 3.182446},  {5, 2.570582},     {10, 2.228139},
        {30, 2.042272},  {31, 2.039513},   {100, 1.983972}, {1000, 1.962339}, {1e9, 1.959964},
        {HUGE_VAL, 1.959964}, {0.5, 164.557674}, {1.5, 6.016663}, {2.5, 3.574655}, {3.53, 2.928492},
        {8.7, 2.274104},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(bench::studentT975(c.df), c.t, 1e-6 * c.t) << "df " << c.df;
}

TEST(Statistics, MeanDeviationAndInterval)
{
    const struct {
        const char* what;
        std::vector<double> values;
        int count;
        double mean, sd, halfWidth, percent;
    } cases[] = {
        {"none", {}, 0, 0, 0, 0, 0},
        {"one value has no interval", {7}, 1, 7, 0, 0, 0},
        {"three", {10, 12, 14}, 3, 12, 2, 4.302653 * 2 / std::sqrt(3.0), 100 * 4.302653 * 2 / std::sqrt(3.0) / 12},
        {"five", {3, 1, 4, 2, 5}, 5, 3, std::sqrt(2.5), 2.776445 * std::sqrt(2.5) / std::sqrt(5.0),
         100 * 2.776445 * std::sqrt(2.5) / std::sqrt(5.0) / 3},
        // No spread below the clock's microsecond: alike to it is not certain.
        {"all alike", {250, 250, 250}, 3, 250, 1, 4.302653 / std::sqrt(3.0), 100 * 4.302653 / std::sqrt(3.0) / 250},
    };
    for (const auto& c : cases) {
        const bench::Estimate e = bench::estimateOf(c.values);
        EXPECT_EQ(e.count, c.count) << c.what;
        EXPECT_NEAR(e.mean, c.mean, 1e-9) << c.what;
        EXPECT_NEAR(e.sd, c.sd, 1e-9) << c.what;
        EXPECT_NEAR(e.halfWidth, c.halfWidth, 1e-5) << c.what;
        EXPECT_NEAR(e.percent(), c.percent, 1e-4) << c.what;
    }
}

TEST(Statistics, WelchStatistic)
{
    const auto welch = [](const std::vector<double>& a, const std::vector<double>& b) {
        return bench::welchOf(bench::estimateOf(a), bench::estimateOf(b));
    };
    const bench::Welch apart = welch({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102});
    EXPECT_NEAR(apart.t, -4, 1e-9);
    EXPECT_NEAR(apart.df, 8, 1e-9);

    const bench::Welch same = welch({100, 102, 98, 101, 99}, {101, 99, 102, 100, 98, 100});
    EXPECT_NEAR(same.t, 0, 1e-9);
    EXPECT_NEAR(same.df, 8.196721, 1e-6);

    EXPECT_EQ(welch({5}, {6, 7}).df, 0); // one value tells nothing
}

// The test and the interval come from one distribution: at the 5 % level's
// edge, wherever the degrees of freedom fall, |t| beyond the quantile is
// exactly p below 0.05.
TEST(Statistics, PValueAndQuantileAgree)
{
    for (const double df : {1.0, 2.2, 3.21, 3.53, 4.0, 7.9, 29.5, 30.5, 250.0}) {
        const double edge = bench::studentT975(df);
        EXPECT_NEAR(bench::studentTwoSidedP(edge, df), 0.05, 1e-12) << df;
        EXPECT_LT(bench::studentTwoSidedP(edge * (1 + 1e-9), df), 0.05) << df;
        EXPECT_GT(bench::studentTwoSidedP(edge * (1 - 1e-9), df), 0.05) << df;
    }
}

// Two-sided p-values of Student's t as SciPy gives them
// (2 * scipy.stats.t.sf(|t|, df)).
TEST(Statistics, StudentPValuesMatchTheTables)
{
    const struct {
        double t, df, p;
    } cases[] = {
        {2.0, 10, 0.0733880}, {1.0, 5, 0.3632175}, {-1.0, 5, 0.3632175}, {0, 7, 1},
        {2.228139, 10, 0.05},  {12.706205, 1, 0.05}, {3.0, 2.5, 0.0725761}, // a fractional df, as Welch's gives
        {1.959964, 1e9, 0.05}, {1.959964, HUGE_VAL, 0.05}, {50, 3, 1.761715e-5}, {HUGE_VAL, 4, 0},
        {3.07, 3.21, 0.04991094}, {2.9285, 3.53, 0.04999963}, {1, 0.5, 0.6022432}, {4, 8, 0.003949773},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(bench::studentTwoSidedP(c.t, c.df), c.p, 2e-6 + 1e-4 * c.p) << "t " << c.t << ", df " << c.df;
}

TEST(Statistics, WelchPValue)
{
    const auto p = [](const std::vector<double>& a, const std::vector<double>& b) {
        return bench::welchOf(bench::estimateOf(a), bench::estimateOf(b)).p();
    };
    EXPECT_NEAR(p({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102}), 0.0039498, 1e-6); // t = -4, df = 8
    EXPECT_NEAR(p({100, 102, 98, 101, 99}, {101, 99, 102, 100, 98, 100}), 1, 1e-9);
    EXPECT_EQ(p({5}, {6, 7}), 1); // nothing to test
    EXPECT_NEAR(p({5, 5}, {6, 6}), 0.4226497, 1e-6); // a microsecond apart, each known to a microsecond
}

// Satterthwaite's degrees of freedom of a sum: two equal samples' sum has
// twice theirs.
TEST(Statistics, SumOfMeans)
{
    const bench::MeanVariance part = bench::meanVarianceOf(bench::estimateOf({10, 12, 14}));
    EXPECT_NEAR(part.variance, 4.0 / 3, 1e-12);
    EXPECT_EQ(part.df, 2);
    const bench::MeanVariance sum = bench::sumOf({part, part});
    EXPECT_NEAR(sum.mean, 24, 1e-12);
    EXPECT_NEAR(sum.variance, 8.0 / 3, 1e-12);
    EXPECT_NEAR(sum.df, 4, 1e-12);
    EXPECT_EQ(bench::sumOf({part, bench::meanVarianceOf(bench::estimateOf({7}))}).df, 0); // one value: unknown
}

// Outliers lie farther from the median than five scaled MADs (1.4826 x the
// median absolute deviation), nine below ten values, and than 2 % of it; the
// slow ones that open the run are its warm-up instead.
TEST(Statistics, OutliersBeyondScaledMadsAndTwoPerCent)
{
    const struct {
        const char* what;
        std::vector<double> values;
        double median;
        std::vector<int> outliers;
        int warmup = 0;
    } cases[] = {
        {"three slow ones among steady times", {172, 173, 174, 240, 175, 176, 177, 178, 175, 176, 174, 177, 173, 175,
                                                 176, 174, 219, 178, 172, 175, 177, 173, 176, 174, 175, 310, 175, 176,
                                                 174, 175},
         175, {3, 16, 25}},
        {"a quick one counts too", {100, 101, 99, 100, 60}, 100, {4}},
        {"an even spread has none", {100, 101, 102, 103, 104}, 102, {}},
        // Median 12, MAD 1: below ten values the limit is 9 x 1.4826 from it.
        {"just inside the limit", {9, 11, 12, 13, 25.343}, 12, {}},
        {"just beyond it", {9, 11, 12, 13, 25.344}, 12, {4}},
        // Median 100, MAD 4: nine values allow 53.4 from it, ten 29.65.
        {"nine values: nine MADs", {96, 104, 96, 104, 100, 100, 96, 104, 140}, 100, {}},
        {"ten values: five MADs", {96, 104, 96, 104, 100, 100, 96, 104, 129.65, 100}, 100, {}},
        {"ten values: beyond five MADs", {96, 104, 96, 104, 100, 100, 96, 104, 129.66, 100}, 100, {8}},
        // Median 100, MAD 0.1: five scaled MADs are 0.74, but 2 % is 2.
        {"jitter within 2 % is never named", {100, 100.1, 99.9, 100, 100.1, 99.9, 100, 100.1, 99.9, 101.9}, 100, {}},
        {"beyond 2 % it is", {100, 100.1, 99.9, 100, 100.1, 99.9, 100, 100.1, 99.9, 102.1}, 100, {9}},
        {"a slow first one is a warm-up", {130, 100, 101, 99, 100, 100.5, 99.5, 100, 101, 99}, 100, {}, 1},
        {"so are the slow ones that follow it", {150, 120, 100, 101, 99, 100, 100.5, 99.5, 101, 99}, 100.25, {}, 2},
        {"a slow one later is an outlier", {130, 100, 101, 130, 100, 100.5, 99.5, 100, 101, 99}, 100.25, {3}, 1},
        {"a quick first one is an outlier", {70, 100, 101, 99, 100, 100.5, 99.5, 100, 101, 99}, 100, {0}},
        {"more than half alike: no spread to judge by", {100, 100, 100, 130}, 100, {}},
        {"two values have none", {100, 500}, 0, {}},
        // Of three, the MAD is the nearer neighbour's 0.1 ms: 0.4 ms would pass
        // for an outlier.
        {"three values have none", {167.7, 168.1, 168.2}, 168.1, {}},
    };
    for (const auto& c : cases) {
        const bench::Outliers o = bench::outliersOf(c.values);
        EXPECT_NEAR(o.median, c.median, 1e-9) << c.what;
        EXPECT_EQ(o.indices, c.outliers) << c.what;
        EXPECT_EQ(o.warmup, c.warmup) << c.what;
    }
}
