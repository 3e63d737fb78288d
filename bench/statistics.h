#pragma once
// The figures the terminal gives about a test's repetitions: the mean time,
// its standard deviation and 95 % confidence interval (Student's t), and
// Welch's test of two runs' means. Widget-free.
#include <vector>

namespace bench {

// The 0.975 quantile of Student's t with df degrees of freedom (df > 0, may
// be fractional, as Welch's is; infinite gives the normal's): the half-width
// of a 95 % interval in standard errors. The same distribution as the
// p-value's, so an interval and a test at the 5 % level always agree.
double studentT975(double df);

// The chance that Student's t with df degrees of freedom (df > 0, may be
// fractional) lies farther from 0 than |t|: the two-sided p-value of t.
double studentTwoSidedP(double t, double df);

// The chance that it lies above t: the one-sided p-value of t.
double studentUpperP(double t, double df);

// The value it lies below with the chance probability (0 to 1): the
// quantile that a one-sided bound at that level takes.
double studentQuantile(double probability, double df);

// The repetitions are timed in whole microseconds: a sample's standard
// deviation is never taken below that, so that times alike to the clock's
// tick claim no certainty the clock cannot give.
inline constexpr double TimeResolutionUs = 1;

// The mean of a sample and how sure it is.
struct Estimate {
    int count = 0;
    double mean = 0;
    double sd = 0;        // the sample's (n - 1), at least TimeResolutionUs; 0 below two values
    double halfWidth = 0; // of the mean's 95 % interval; 0 below two values

    // The half-width in percent of the mean; 0 when the mean is 0.
    double percent() const;
};

// Of repetitions' times in microseconds.
Estimate estimateOf(const std::vector<double>& us);

// Repetitions far from the rest, as a run names them: farther from the
// median than OutlierMads scaled median absolute deviations (the MAD times
// 1.4826, which is the standard deviation for normally spread values), and
// than OutlierPercent of the median, so sub-per-cent jitter is never named.
// Below ManyForOutliers values the MAD is itself unsure, so the limit is
// FewOutlierMads: either way, normally spread times name an outlier in under
// 5 % of runs (benchmarks/stoprule_simulation.cpp). The median and the limit
// come from three values on, but fewer than FewestForOutliers have no
// outliers (of three, the MAD is only the nearer neighbour's distance), and
// neither do values more than half of which are equal: with no spread to
// measure against, nothing is far.
inline constexpr double OutlierMads = 5;
inline constexpr double FewOutlierMads = 9;
inline constexpr double OutlierPercent = 2;
inline constexpr std::size_t FewestForOutliers = 5;
inline constexpr std::size_t ManyForOutliers = 10;
struct Outliers {
    double median = 0;
    double scaledMad = 0;
    double mads = OutlierMads; // the limit's multiple of scaledMad
    std::vector<int> indices;  // 0-based, ascending; the warm-up's not among them
    // How many of the first values are slow outliers one after another: the
    // run warming up (cold caches, a clock still rising), not outliers.
    int warmup = 0;

    double limit() const;
};
Outliers outliersOf(const std::vector<double>& values);

// Welch's t-test of two samples' means, unequal variances allowed: the t
// statistic and its (fractional) degrees of freedom.
struct Welch {
    double t = 0;
    double df = 0;
    // The two-sided p-value; 1 when there was nothing to test.
    double p() const;
};

// Both samples need two values or more.
Welch welchOf(const Estimate& a, const Estimate& b);

// The same test of two means known less directly, such as sums of several
// tests' means: each mean with the variance of its estimate (sd^2 / n for a
// sample) and that variance's degrees of freedom (n - 1 for a sample).
struct MeanVariance {
    double mean = 0;
    double variance = 0;
    double df = 0; // 0: no variance known
};
MeanVariance meanVarianceOf(const Estimate& e);
// The sum of independent means, its degrees of freedom by Satterthwaite.
MeanVariance sumOf(const std::vector<MeanVariance>& parts);
Welch welchOf(const MeanVariance& a, const MeanVariance& b);

} // namespace bench
