#include "bench/comparison.h"

#include <cmath>

namespace bench {

Comparison compareMeans(const MeanVariance& base, const MeanVariance& other, int fewest)
{
    Comparison c;
    if (!(base.mean > 0))
        return c;
    c.ratio = other.mean / base.mean;
    if (fewest < FewestToCompare)
        return c;
    // In units of the base's mean: the variances' squares in the degrees of
    // freedom stay far from overflow whatever the times' scale.
    const double squared = base.mean * base.mean;
    const MeanVariance b{1, base.variance / squared, base.df};
    const MeanVariance o{c.ratio, other.variance / squared, other.df};
    const Welch welch = welchOf(o, b);
    c.p = welch.p();
    // The interval of the difference Welch's test judges, over the base's
    // mean; the base's own uncertainty as a divisor is small beside it. Its
    // t comes from the same distribution at the same fractional degrees of
    // freedom as p, and the verdict is read from the interval itself, so a
    // difference is called only where the printed interval excludes no change.
    c.df = welch.df;
    if (!(welch.df > 0)) {
        c.verdict = Verdict::NoClearDifference;
        return c;
    }
    c.halfWidth = std::isinf(welch.df) ? 0 : studentT975(welch.df) * std::sqrt(b.variance + o.variance);
    if (!(std::abs(c.ratio - 1) > c.halfWidth))
        c.verdict = Verdict::NoClearDifference;
    else
        c.verdict = c.ratio < 1 ? Verdict::Faster : Verdict::Slower;
    return c;
}

bool slowerBeyond(const Comparison& c, double percent)
{
    return c.verdict == Verdict::Slower && c.changePercent() > percent;
}

GeometricMean geometricMeanOf(const std::vector<Comparison>& tests)
{
    GeometricMean g;
    g.count = static_cast<int>(tests.size());
    if (tests.empty())
        return g;
    // On the log scale the geometric mean is the mean of the logs. Each
    // test's interval is ratio ± t(df) * se, so its standard error is
    // halfWidth / t(df); the log's is that over the ratio (d ln r = dr / r),
    // with the test's own degrees of freedom. The logs' sum then has the
    // variances' sum and Satterthwaite's degrees of freedom, as a sum of
    // times does; over n, the interval is exp(mean ± t * sqrt(variance) / n),
    // a ratio's, not symmetric about it.
    std::vector<MeanVariance> logs;
    bool intervals = true;
    for (const Comparison& c : tests) {
        const bool known = c.judged() && c.df > 0;
        intervals = intervals && known;
        const double se = known && std::isfinite(c.df) ? c.halfWidth / studentT975(c.df) : 0;
        logs.push_back({std::log(c.ratio), std::pow(se / c.ratio, 2), known ? c.df : 0});
    }
    const MeanVariance sum = sumOf(logs);
    const double n = g.count;
    const double mean = sum.mean / n;
    g.ratio = g.low = g.high = std::exp(mean);
    if (!intervals)
        return g;
    const double se = std::sqrt(sum.variance) / n;
    const double half = se > 0 ? studentT975(sum.df) * se : 0;
    g.low = std::exp(mean - half);
    g.high = std::exp(mean + half);
    g.p = se > 0 ? studentTwoSidedP(mean / se, sum.df) : (mean == 0 ? 1 : 0);
    // As a test's: called only where the printed interval leaves out 1.
    g.verdict = !(std::abs(mean) > half) ? Verdict::NoClearDifference : mean < 0 ? Verdict::Faster : Verdict::Slower;
    return g;
}

bool slowerBeyond(const GeometricMean& g, double percent)
{
    return g.verdict == Verdict::Slower && g.changePercent() > percent;
}

} // namespace bench
