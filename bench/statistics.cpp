#include "bench/statistics.h"

#include "bench/spread.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/statistics/univariate_statistics.hpp>

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// The callers keep to df > 0 and finite t; should a value slip through, a NaN
// is a figure the writers can refuse, an exception would end the program.
// Double throughout, so the figures are the same whatever x87 precision a
// workload left set.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::promote_double<false>>;
using Student = boost::math::students_t_distribution<double, Policy>;
using Normal = boost::math::normal_distribution<double, Policy>;

} // namespace

double studentTwoSidedP(double t, double df)
{
    if (std::isnan(t) || !(df > 0))
        return 1;
    if (std::isinf(t))
        return 0;
    const double tail = std::isinf(df) ? boost::math::cdf(boost::math::complement(Normal(), std::abs(t)))
                                       : boost::math::cdf(boost::math::complement(Student(df), std::abs(t)));
    return std::min(1.0, 2 * tail);
}

double studentUpperP(double t, double df)
{
    const double twoSided = studentTwoSidedP(t, df);
    return t > 0 ? twoSided / 2 : 1 - twoSided / 2;
}

double studentQuantile(double probability, double df)
{
    if (!(df > 0))
        return HUGE_VAL; // no degrees of freedom: nothing is known
    if (std::isinf(df))
        return boost::math::quantile(Normal(), probability);
    return boost::math::quantile(Student(df), probability);
}

double studentT975(double df)
{
    return studentQuantile(0.975, df);
}

double Estimate::percent() const
{
    return mean > 0 ? 100.0 * halfWidth / mean : 0.0;
}

Estimate estimateOf(const std::vector<double>& us)
{
    Estimate e;
    e.count = static_cast<int>(us.size());
    if (us.empty())
        return e;
    e.mean = boost::math::statistics::mean(us);
    if (e.count < 2)
        return e;
    e.sd = std::max(TimeResolutionUs, std::sqrt(boost::math::statistics::sample_variance(us)));
    e.halfWidth = studentT975(e.count - 1) * e.sd / std::sqrt(double(e.count));
    return e;
}

double Outliers::limit() const
{
    return std::max(mads * scaledMad, OutlierPercent / 100 * std::abs(median));
}

Outliers outliersOf(const std::vector<double>& values)
{
    Outliers o;
    if (values.size() < 3)
        return o;
    o.median = spreadOf(values).median;
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (const double v : values)
        deviations.push_back(std::abs(v - o.median));
    // The median of the distances, not Boost's median_absolute_deviation:
    // the Boost of Debian 12 (1.74) returns the nearest value itself there.
    o.scaledMad = 1.4826 * spreadOf(deviations).median;
    o.mads = values.size() < ManyForOutliers ? FewOutlierMads : OutlierMads;
    if (o.scaledMad == 0 || values.size() < FewestForOutliers)
        return o;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (deviations[i] <= o.limit())
            continue;
        if (o.indices.empty() && o.warmup == static_cast<int>(i) && values[i] > o.median)
            ++o.warmup; // still the leading run of slow ones
        else
            o.indices.push_back(static_cast<int>(i));
    }
    return o;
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
