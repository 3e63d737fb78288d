#include "bench/comparison.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bench {

namespace {

// The family's level, two-sided: a ratio's interval is a 95 % one.
constexpr double Level = 0.05;

// The interval, p and verdict of a ratio known on the log scale. A
// difference is called only where the interval leaves out 1, and slower or
// faster only beyond the margin; a change inside the margin is "within" it
// when it is real or the whole interval lies inside the margin, so the
// verdict never says more than the interval.
void judge(Comparison& c, double marginPercent)
{
    const LogRatio& r = c.logRatio;
    c.ratio = std::exp(r.log);
    c.low = c.high = c.ratio;
    if (!(r.df > 0))
        return;
    const double half = r.se > 0 ? studentT975(r.df) * r.se : 0;
    c.low = std::exp(r.log - half);
    c.high = std::exp(r.log + half);
    c.p = r.se > 0 ? studentTwoSidedP(r.log / r.se, r.df) : (r.log == 0 ? 1 : 0);
    const double margin = std::log1p(marginPercent / 100);
    const bool differs = std::abs(r.log) > half;
    const bool small = std::abs(r.log) <= margin;
    if (small && (differs || std::abs(r.log) + half <= margin))
        c.verdict = Verdict::Within;
    else if (!differs)
        c.verdict = Verdict::NoClearDifference;
    else
        c.verdict = r.log < 0 ? Verdict::Faster : Verdict::Slower;
}

// The relative variance of a mean (its variance over its square) with its
// degrees of freedom: what the delta method takes for ln(mean).
MeanVariance relative(const MeanVariance& m)
{
    return {std::log(m.mean), m.variance / (m.mean * m.mean), m.df};
}

} // namespace

Comparison compareMeans(const MeanVariance& base, const MeanVariance& other, int fewest, double marginPercent)
{
    Comparison c;
    if (!(base.mean > 0) || !(other.mean > 0))
        return c;
    // ln(o / b) = ln o - ln b, each with variance v / m^2 to first order:
    // the difference of two independent means, whose degrees of freedom
    // Welch and Satterthwaite give.
    const MeanVariance o = relative(other);
    MeanVariance b = relative(base);
    b.mean = -b.mean;
    const MeanVariance difference = sumOf({o, b});
    c.logRatio = {difference.mean, std::sqrt(difference.variance), fewest < FewestToCompare ? 0 : difference.df};
    judge(c, marginPercent);
    if (fewest < FewestToCompare)
        c.verdict = Verdict::TooFewRepetitions;
    else if (!(difference.df > 0))
        c.verdict = Verdict::NoClearDifference;
    return c;
}

GeometricMean geometricMeanOf(const std::vector<Comparison>& tests, double marginPercent)
{
    GeometricMean g;
    g.count = static_cast<int>(tests.size());
    if (tests.empty())
        return g;
    // On the log scale the geometric mean is the mean of the logs, and the
    // tests' logs are independent: their sum has the variances' sum and
    // Satterthwaite's degrees of freedom; over n, the interval is
    // exp(mean ± t * sqrt(variance) / n), a ratio's, not symmetric about it.
    std::vector<MeanVariance> logs;
    bool intervals = true;
    for (const Comparison& c : tests) {
        const bool known = c.judged() && c.logRatio.df > 0;
        intervals = intervals && known;
        logs.push_back({c.logRatio.log, c.logRatio.se * c.logRatio.se, known ? c.logRatio.df : 0});
    }
    const MeanVariance sum = sumOf(logs);
    const double n = g.count;
    g.logRatio = {sum.mean / n, std::sqrt(sum.variance) / n, intervals ? sum.df : 0};
    judge(g, marginPercent);
    if (!intervals)
        g.verdict = Verdict::TooFewRepetitions;
    return g;
}

std::vector<bool> slowerBeyond(const std::vector<LogRatio>& family, double percent)
{
    const double limit = std::log1p(percent / 100);
    // Holm: the ratios in order of their one-sided p against the limit,
    // the k-th of m judged at the level 2.5 % / (m - k), until one is not
    // above; the one-sided 2.5 % makes the bound a 95 % interval's end.
    const auto pOf = [&](const LogRatio& r) {
        if (!(r.df > 0))
            return 1.0;
        return r.se > 0 ? studentUpperP((r.log - limit) / r.se, r.df) : (r.log > limit ? 0.0 : 1.0);
    };
    std::vector<std::size_t> order(family.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pOf(family[a]) < pOf(family[b]); });
    std::vector<bool> failed(family.size(), false);
    const auto m = static_cast<double>(family.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const LogRatio& r = family[order[k]];
        if (!(r.df > 0))
            break;
        const double level = Level / 2 / (m - static_cast<double>(k));
        const double low = std::exp(r.log - studentQuantile(1 - level, r.df) * r.se);
        // Above P as printed: 5.000000000000004 % is 5.00 %.
        if (!(std::round(100 * 100 * (low - 1)) / 100 > percent))
            break;
        failed[order[k]] = true;
    }
    return failed;
}

} // namespace bench
