#include "bench/comparison.h"

#include <cmath>

namespace bench {

namespace {

constexpr double Level = 0.05; // a difference this likely by chance or less counts

} // namespace

Comparison compareMeans(const MeanVariance& base, const MeanVariance& other, int fewest)
{
    Comparison c;
    if (!(base.mean > 0))
        return c;
    c.ratio = other.mean / base.mean;
    if (fewest < FewestToCompare)
        return c;
    const Welch welch = welchOf(other, base);
    c.p = welch.p();
    // The interval of the difference Welch's test judges, over the base's
    // mean; the base's own uncertainty as a divisor is small beside it.
    c.halfWidth =
        std::isinf(welch.df) ? 0 : studentT975(welch.df) * std::sqrt(base.variance + other.variance) / base.mean;
    if (c.p >= Level)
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
