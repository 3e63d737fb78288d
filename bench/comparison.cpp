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

} // namespace bench
