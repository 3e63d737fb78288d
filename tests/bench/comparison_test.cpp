#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/comparison.h"

namespace {

bench::Comparison compared(const std::vector<double>& base, const std::vector<double>& other,
                           double margin = bench::DefaultMinDifferencePercent)
{
    const bench::Estimate a = bench::estimateOf(base);
    const bench::Estimate b = bench::estimateOf(other);
    return bench::compareMeans(bench::meanVarianceOf(a), bench::meanVarianceOf(b), std::min(a.count, b.count),
                               margin);
}

// The figures of two samples' ratio as SciPy gives them for the log scale's
// interval: se = sqrt(s_o^2 / (n_o m_o^2) + s_b^2 / (n_b m_b^2)), the
// Welch-Satterthwaite degrees of freedom of those two parts, the bounds
// exp(ln r -/+ scipy.stats.t.ppf(0.975, df) * se) and p = 2 *
// scipy.stats.t.sf(|ln r| / se, df); standard deviations no smaller than
// the clock's microsecond.
struct ScipyCase {
    const char* what;
    std::vector<double> base, other;
    double ratio, low, high, p;
};
const ScipyCase ScipyCases[] = {
    {"4 % slower", {100, 102, 98, 101, 99}, {103, 105, 104, 106, 102}, 1.04, 1.016732, 1.0638, 0.003972075},
    {"fractional degrees of freedom", {1000, 1002, 1004}, {1005, 1006, 1007.7}, 1.004225, 1.000132, 1.008335,
     0.04591038},
    {"0.3 against a noisy base", {100, 130, 70, 120, 80}, {30, 31, 29, 30, 30}, 0.3, 0.2189062, 0.4111351,
     0.0003943659},
    {"constant times a microsecond apart", {1000, 1000, 1000, 1000, 1000}, {1001, 1001, 1001, 1001, 1001}, 1.001,
     0.9995419, 1.00246, 0.1525024},
    {"twice the time", {200, 204, 196, 202, 198}, {400, 410, 390, 405, 395}, 2.0, 1.948041, 2.053345, 1.488816e-11},
};

} // namespace

TEST(Comparison, MatchesScipy)
{
    for (const ScipyCase& c : ScipyCases) {
        const bench::Comparison r = compared(c.base, c.other);
        EXPECT_NEAR(r.ratio, c.ratio, 1e-6 * c.ratio) << c.what;
        EXPECT_NEAR(r.low, c.low, 1e-6 * c.low) << c.what;
        EXPECT_NEAR(r.high, c.high, 1e-6 * c.high) << c.what;
        EXPECT_NEAR(r.p, c.p, 1e-5 * c.p + 1e-12) << c.what;
        EXPECT_GT(r.low, 0) << c.what; // never below 0, however noisy the base
        EXPECT_NEAR(std::log(r.ratio), (std::log(r.low) + std::log(r.high)) / 2, 1e-12) << c.what;
    }
}

// Slower or faster only where the interval leaves out 1 and the change
// passes the margin; within it where the change is real but small, or the
// whole interval lies inside it.
TEST(Comparison, Verdicts)
{
    const std::vector<double> base{100, 102, 98, 101, 99};
    const std::vector<double> steady{1000, 1001, 999, 1000, 1000};
    const struct {
        const char* what;
        std::vector<double> base, other;
        double margin;
        bench::Verdict verdict;
    } cases[] = {
        {"slower", base, {103, 105, 104, 106, 102}, 2, bench::Verdict::Slower},
        {"faster", base, {90, 91, 89, 90, 90}, 2, bench::Verdict::Faster},
        {"slower, but within a wider margin", base, {103, 105, 104, 106, 102}, 5, bench::Verdict::Within},
        {"a real 1 % is within 2 %", steady, {1010, 1011, 1009, 1010, 1010}, 2, bench::Verdict::Within},
        {"a real 1 % is slower without a margin", steady, {1010, 1011, 1009, 1010, 1010}, 0, bench::Verdict::Slower},
        {"within the noise", base, {101, 99, 102, 100, 98, 100}, 2, bench::Verdict::NoClearDifference},
        {"the noise inside the margin", steady, {1001, 999, 1000, 1000, 1001}, 2, bench::Verdict::Within},
        {"a constant microsecond apart", {1000, 1000, 1000}, {1001, 1001, 1001}, 0,
         bench::Verdict::NoClearDifference},
        {"two repetitions say nothing", base, {150, 151}, 2, bench::Verdict::TooFewRepetitions},
    };
    for (const auto& c : cases) {
        const bench::Comparison r = compared(c.base, c.other, c.margin);
        EXPECT_EQ(r.verdict, c.verdict) << c.what;
        if (r.verdict == bench::Verdict::Slower) {
            EXPECT_GT(r.low, 1) << c.what;
        }
        if (r.verdict == bench::Verdict::TooFewRepetitions) {
            EXPECT_EQ(r.low, r.ratio) << c.what;
        }
    }
}

// Times of any scale give the same finite figures: the arithmetic works in
// relative variances.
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
        EXPECT_NEAR(r.low, unit.low, 1e-12) << scale;
        EXPECT_NEAR(r.p, unit.p, 1e-12) << scale;
    }
}

// The summary: the mean of the tests' logs with the sum of their
// variances over n^2 at Satterthwaite's degrees of freedom (SciPy's t as
// above, for "4 % slower" and "twice the time").
TEST(GeometricMean, MatchesScipy)
{
    const bench::GeometricMean g =
        bench::geometricMeanOf({compared(ScipyCases[0].base, ScipyCases[0].other),
                                compared(ScipyCases[4].base, ScipyCases[4].other)});
    EXPECT_EQ(g.count, 2);
    EXPECT_NEAR(g.ratio, 1.4422205, 1e-6);
    EXPECT_NEAR(g.low, 1.4194080, 1e-6);
    EXPECT_NEAR(g.high, 1.4653996, 1e-6);
    EXPECT_NEAR(g.logRatio.df, 15.206098, 1e-5);
    EXPECT_EQ(g.verdict, bench::Verdict::Slower);
}

// One test alone gives back its own figures; a ratio and its inverse cancel;
// n tests alike narrow the interval.
TEST(GeometricMean, AgreesWithItsTests)
{
    const bench::Comparison slower = compared({100, 102, 98, 101, 99}, {103, 105, 104, 106, 102});
    const bench::GeometricMean one = bench::geometricMeanOf({slower});
    EXPECT_NEAR(one.ratio, slower.ratio, 1e-12);
    EXPECT_NEAR(one.low, slower.low, 1e-12);
    EXPECT_NEAR(one.p, slower.p, 1e-12);
    EXPECT_EQ(one.verdict, bench::Verdict::Slower);

    const bench::Comparison faster = compared({103, 105, 104, 106, 102}, {100, 102, 98, 101, 99});
    const bench::GeometricMean cancelled = bench::geometricMeanOf({slower, faster});
    EXPECT_NEAR(cancelled.ratio, 1, 1e-12);
    EXPECT_NEAR(cancelled.p, 1, 1e-9);

    // A ratio within its noise alone, called once four tests agree.
    const bench::Comparison noisy = compared({100, 104, 96, 102, 98}, {103, 107, 99, 105, 101});
    ASSERT_EQ(noisy.verdict, bench::Verdict::NoClearDifference);
    const bench::GeometricMean four = bench::geometricMeanOf({noisy, noisy, noisy, noisy});
    EXPECT_NEAR(four.ratio, noisy.ratio, 1e-12);
    EXPECT_LT(std::log(four.high / four.low), std::log(noisy.high / noisy.low) / 1.9);
    EXPECT_EQ(four.verdict, bench::Verdict::Slower);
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
    EXPECT_EQ(bench::geometricMeanOf({}).count, 0);
}

// The gate fails a ratio only where its interval's lower end lies above the
// limit: 1.01673 for "4 % slower" alone. Two such ratios share the 5 % by
// Holm's correction, the first judged at 97.5 % / 2 one-sided (its lower end
// then 1.01230); a clear slowdown beside it takes the first place and leaves
// the other the whole level.
TEST(Gate, LowerEndAboveTheLimitWithHolm)
{
    const bench::LogRatio four = compared(ScipyCases[0].base, ScipyCases[0].other).logRatio;
    const bench::LogRatio twice = compared(ScipyCases[4].base, ScipyCases[4].other).logRatio;
    const bench::LogRatio unsure = compared(ScipyCases[3].base, ScipyCases[3].other).logRatio;
    const struct {
        const char* what;
        std::vector<bench::LogRatio> family;
        double percent;
        std::vector<bool> failed;
    } cases[] = {
        {"lower end above", {four}, 1.6, {true}},
        {"lower end below", {four}, 1.7, {false}},
        {"the point above, the lower end not", {four}, 3, {false}},
        {"two alike share the level", {four, four}, 1.5, {false, false}},
        {"two alike, a lower limit", {four, four}, 1.2, {true, true}},
        {"a clear slowdown first", {four, twice}, 1.5, {true, true}},
        {"an interval over 1 never fails", {unsure, twice}, 0, {false, true}},
        // A ratio of exactly 1.05 with no spread: 5.000000000000004 % is 5.00 %.
        {"printed precision", {{std::log(1.05), 0, HUGE_VAL}}, 5, {false}},
        {"nothing to judge", {}, 5, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::slowerBeyond(c.family, c.percent), c.failed) << c.what;
}
