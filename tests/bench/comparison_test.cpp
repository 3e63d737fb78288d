#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/comparison.h"

namespace {

bench::Comparison compared(const std::vector<double>& base, const std::vector<double>& other)
{
    const bench::Estimate a = bench::estimateOf(base);
    const bench::Estimate b = bench::estimateOf(other);
    return bench::compareMeans(bench::meanVarianceOf(a), bench::meanVarianceOf(b), std::min(a.count, b.count));
}

} // namespace

TEST(Comparison, Verdicts)
{
    const std::vector<double> base{100, 102, 98, 101, 99};
    const struct {
        const char* what;
        std::vector<double> other;
        bench::Verdict verdict;
        double ratio;
    } cases[] = {
        {"slower", {103, 105, 104, 106, 102}, bench::Verdict::Slower, 1.04},
        {"faster", {90, 91, 89, 90, 90}, bench::Verdict::Faster, 0.9},
        {"within the noise", {101, 99, 102, 100, 98, 100}, bench::Verdict::NoClearDifference, 1},
        {"two repetitions say nothing", {150, 151}, bench::Verdict::TooFewRepetitions, 1.505},
    };
    for (const auto& c : cases) {
        const bench::Comparison r = compared(base, c.other);
        EXPECT_EQ(r.verdict, c.verdict) << c.what;
        EXPECT_NEAR(r.ratio, c.ratio, 1e-9) << c.what;
    }
}

// t = -4 with 8 degrees of freedom (statistics_test.cpp): the interval of
// the 4 % difference is t(0.975, 8) standard errors wide on either side.
TEST(Comparison, IntervalAndPValue)
{
    const bench::Comparison r = compared({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102});
    EXPECT_NEAR(r.changePercent(), 4, 1e-9);
    EXPECT_NEAR(r.halfWidthPercent(), 2.306004 * 1.0, 1e-5); // the standard error is 1 % of the base
    EXPECT_NEAR(r.p, 0.0039498, 1e-6);
    EXPECT_TRUE(bench::slowerBeyond(r, 3));
    EXPECT_FALSE(bench::slowerBeyond(r, 4.5));
    EXPECT_FALSE(bench::slowerBeyond(compared({100, 102, 98}, {90, 91, 89}), 0)); // faster
}

// At fractional degrees of freedom the interval takes its t from the same
// distribution as p: base {1000, 1002, 1004} against {1005, 1006, 1007.7}
// has t 3.0281 at 3.53 degrees of freedom and p 0.045674 (SciPy's
// ttest_ind, equal_var=False), so "slower" comes with an interval that
// leaves out 1, and a slightly noisier run is called neither way.
TEST(Comparison, VerdictAgreesWithItsInterval)
{
    const bench::Comparison slower = compared({1000, 1002, 1004}, {1005, 1006, 1007.7});
    EXPECT_NEAR(slower.p, 0.045674, 1e-6);
    EXPECT_EQ(slower.verdict, bench::Verdict::Slower);
    EXPECT_GT(slower.ratio - slower.halfWidth, 1);
    EXPECT_TRUE(bench::slowerBeyond(slower, 0));

    for (const double last : {1007.0, 1007.5, 1007.7, 1008.0, 1009.0, 1012.0}) {
        const bench::Comparison r = compared({1000, 1002, 1004}, {1005, 1006, last});
        const bool excludesOne = std::abs(r.ratio - 1) > r.halfWidth;
        EXPECT_EQ(r.verdict == bench::Verdict::Slower, excludesOne) << last;
        EXPECT_EQ(r.p < 0.05, excludesOne) << last;
    }
}

// Times of any scale give the same finite figures: the arithmetic works in
// units of the base's mean, where squaring a variance cannot overflow.
TEST(Comparison, ScaleFree)
{
    const auto at = [](double scale) {
        return bench::compareMeans({100 * scale, 0.4 * scale * scale, 4}, {104 * scale, 0.6 * scale * scale, 4}, 5);
    };
    const bench::Comparison unit = at(1);
    EXPECT_EQ(unit.verdict, bench::Verdict::Slower);
    for (const double scale : {1e-3, 1e150}) {
        const bench::Comparison r = at(scale);
        EXPECT_EQ(r.verdict, unit.verdict) << scale;
        EXPECT_NEAR(r.ratio, 1.04, 1e-12) << scale;
        EXPECT_NEAR(r.halfWidth, unit.halfWidth, 1e-12) << scale;
        EXPECT_NEAR(r.p, unit.p, 1e-12) << scale;
    }
}

// The summary of several tests: one test alone gives back its own ratio,
// interval (to the log scale's first order) and verdict; a ratio and its
// inverse cancel; n tests alike narrow the interval; and the verdict always
// agrees with the interval and p.
TEST(GeometricMean, AgreesWithItsTests)
{
    const bench::Comparison slower = compared({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102});
    const bench::GeometricMean one = bench::geometricMeanOf({slower});
    EXPECT_EQ(one.count, 1);
    EXPECT_NEAR(one.ratio, slower.ratio, 1e-12);
    EXPECT_NEAR(one.p, slower.p, 1e-3);
    EXPECT_NEAR((one.high - one.low) / 2, slower.halfWidth, 1e-3 * slower.halfWidth / slower.ratio + 1e-4);
    EXPECT_EQ(one.verdict, bench::Verdict::Slower);

    const bench::Comparison faster = compared({103, 105, 104, 106, 102}, {100, 102, 98, 101, 99});
    const bench::GeometricMean cancelled = bench::geometricMeanOf({slower, faster});
    EXPECT_NEAR(cancelled.ratio, 1, 1e-12);
    EXPECT_EQ(cancelled.verdict, bench::Verdict::NoClearDifference);
    EXPECT_NEAR(cancelled.p, 1, 1e-9);

    // A ratio within its noise alone, called once four tests agree.
    const bench::Comparison noisy = compared({100, 104, 96, 102, 98}, {103, 107, 99, 105, 101});
    ASSERT_EQ(noisy.verdict, bench::Verdict::NoClearDifference);
    const bench::GeometricMean four = bench::geometricMeanOf({noisy, noisy, noisy, noisy});
    EXPECT_NEAR(four.ratio, noisy.ratio, 1e-12);
    EXPECT_LT(four.high - four.low, (2 * noisy.halfWidth) / 1.9); // half the width, at more degrees of freedom
    EXPECT_EQ(four.verdict, bench::Verdict::Slower);
    EXPECT_TRUE(bench::slowerBeyond(four, 2.5));
    EXPECT_FALSE(bench::slowerBeyond(four, 3.5));

    for (const auto& g : {one, cancelled, four}) {
        EXPECT_LT(g.low, g.ratio);
        EXPECT_GT(g.high, g.ratio);
        EXPECT_NEAR(std::log(g.ratio), (std::log(g.low) + std::log(g.high)) / 2, 1e-12); // symmetric on the log scale
        EXPECT_EQ(g.verdict != bench::Verdict::NoClearDifference, g.p < 0.05) << g.ratio;
    }
}

// A test without an interval leaves the summary without one; with no tests
// there is no ratio.
TEST(GeometricMean, WithoutIntervals)
{
    const bench::Comparison judged = compared({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102});
    const bench::Comparison few = compared({100, 102, 98, 101, 99}, {150, 151});
    const bench::GeometricMean g = bench::geometricMeanOf({judged, few});
    EXPECT_NEAR(g.ratio, std::sqrt(1.04 * 1.505), 1e-12);
    EXPECT_EQ(g.verdict, bench::Verdict::TooFewRepetitions);
    EXPECT_EQ(g.low, g.ratio);
    EXPECT_EQ(g.high, g.ratio);
    EXPECT_FALSE(bench::slowerBeyond(g, 0));
    EXPECT_EQ(bench::geometricMeanOf({}).count, 0);
}
