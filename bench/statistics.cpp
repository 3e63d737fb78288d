#include "bench/statistics.h"

#include <array>
#include <cmath>
#include <numeric>

namespace bench {

namespace {

// t(0.975, df) for df 1 to 30.
constexpr std::array<double, 30> SmallDf{
    12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912, 2.364624, 2.306004, 2.262157, 2.228139,
    2.200985,  2.178813, 2.160369, 2.144787, 2.131450, 2.119905, 2.109816, 2.100922, 2.093024, 2.085963,
    2.079614,  2.073873, 2.068658, 2.063899, 2.059539, 2.055529, 2.051831, 2.048407, 2.045230, 2.042272,
};

// The continued fraction of the regularized incomplete beta function,
// evaluated by the modified Lentz method (Numerical Recipes, betacf).
double betaFraction(double a, double b, double x)
{
    constexpr double Tiny = 1e-300;
    constexpr double Epsilon = 1e-15;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::abs(d) < Tiny ? Tiny : d);
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        for (const double numerator : {m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                                       -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))}) {
            d = 1 + numerator * d;
            d = 1 / (std::abs(d) < Tiny ? Tiny : d);
            c = 1 + numerator / c;
            c = std::abs(c) < Tiny ? Tiny : c;
            h *= d * c;
        }
        if (std::abs(d * c - 1) < Epsilon)
            break;
    }
    return h;
}

// I_x(a, b), the regularized incomplete beta function, 0 <= x <= 1.
double incompleteBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly on this side of the mean; the other
    // side by symmetry.
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

} // namespace

double studentTwoSidedP(double t, double df)
{
    if (std::isnan(t) || !(df > 0))
        return 1;
    if (std::isinf(t))
        return 0;
    if (std::isinf(df)) // the normal distribution
        return std::erfc(std::abs(t) / std::sqrt(2.0));
    return incompleteBeta(df / 2, 0.5, df / (df + t * t));
}

double studentT975(double df)
{
    if (df < 1)
        df = 1;
    if (df < static_cast<double>(SmallDf.size() + 1))
        return SmallDf[static_cast<std::size_t>(df) - 1];
    // Cornish-Fisher expansion around the normal quantile: within 1e-6 beyond
    // df 30.
    const double z = 1.959963985;
    const double z2 = z * z;
    const double v = df;
    return z + z * (z2 + 1) / (4 * v) + z * ((5 * z2 + 16) * z2 + 3) / (96 * v * v) +
           z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * v * v * v) +
           z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) / (92160 * v * v * v * v);
}

double Estimate::percent() const
{
    return mean > 0 ? 100.0 * halfWidth / mean : 0.0;
}

Estimate estimateOf(const std::vector<double>& values)
{
    Estimate e;
    e.count = static_cast<int>(values.size());
    if (values.empty())
        return e;
    e.mean = std::accumulate(values.begin(), values.end(), 0.0) / e.count;
    if (e.count < 2)
        return e;
    double squares = 0;
    for (const double v : values)
        squares += (v - e.mean) * (v - e.mean);
    e.sd = std::sqrt(squares / (e.count - 1));
    e.halfWidth = studentT975(e.count - 1) * e.sd / std::sqrt(double(e.count));
    return e;
}

bool Welch::differs() const
{
    return df > 0 && std::abs(t) > studentT975(df);
}

double Welch::p() const
{
    return df > 0 ? studentTwoSidedP(t, df) : 1.0;
}

Welch welchOf(const Estimate& a, const Estimate& b)
{
    return welchOf(meanVarianceOf(a), meanVarianceOf(b));
}

MeanVariance meanVarianceOf(const Estimate& e)
{
    if (e.count < 2)
        return {e.mean, 0, 0};
    return {e.mean, e.sd * e.sd / e.count, double(e.count - 1)};
}

MeanVariance sumOf(const std::vector<MeanVariance>& parts)
{
    MeanVariance sum{0, 0, HUGE_VAL};
    double spread = 0; // the denominator of Satterthwaite's degrees of freedom
    for (const MeanVariance& part : parts) {
        sum.mean += part.mean;
        sum.variance += part.variance;
        if (!(part.df > 0))
            sum.df = 0; // a part without a variance leaves the sum's unknown
        else
            spread += part.variance * part.variance / part.df;
    }
    if (sum.df > 0 && spread > 0)
        sum.df = sum.variance * sum.variance / spread;
    return sum;
}

Welch welchOf(const MeanVariance& a, const MeanVariance& b)
{
    if (!(a.df > 0) || !(b.df > 0))
        return {};
    const double v = a.variance + b.variance;
    if (v == 0) // two constant samples: their means differ or they do not
        return {a.mean == b.mean ? 0.0 : HUGE_VAL, HUGE_VAL};
    const double df = v * v / (a.variance * a.variance / a.df + b.variance * b.variance / b.df);
    return {(a.mean - b.mean) / std::sqrt(v), df};
}

} // namespace bench
