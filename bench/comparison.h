#pragma once
// Two runs' mean times set side by side: their ratio with its 95 % confidence
// interval, whether the difference is more than chance and more than a margin
// that matters, and the gate that fails a comparison on a slowdown the data
// show. Widget-free.
#include "bench/statistics.h"

#include <vector>

namespace bench {

// Fewer repetitions than this in either run gives no verdict.
constexpr int FewestToCompare = 3;

// A change of time within this share, either way, is too small to matter:
// two quiet runs of one program differ by about a per cent.
constexpr double DefaultMinDifferencePercent = 2;

// Within: the time changed by no more than the margin that matters, as far
// as the data tell. CodeChanged: the two runs ran different code for the
// test (see workloadDiffers in bench/testtable.h), so their times say nothing
// of the machines.
enum class Verdict { Faster, Slower, Within, NoClearDifference, TooFewRepetitions, CodeChanged };

// The logarithm of a time ratio with its standard error and degrees of
// freedom: the scale on which a ratio's interval is symmetric and never
// reaches 0.
struct LogRatio {
    double log = 0;
    double se = 0;
    double df = 0; // 0: no interval
};

struct Comparison {
    double ratio = 0; // the new mean time over the base's
    double low = 0;   // of its 95 % confidence interval; both the ratio
    double high = 0;  // itself when there is none
    double p = 1;     // two-sided, of no difference
    Verdict verdict = Verdict::TooFewRepetitions;
    LogRatio logRatio;

    // How many times the score: the inverse of the time's ratio.
    double scoreRatio() const { return ratio > 0 ? 1 / ratio : 0; }
    // Whether the interval and p say anything.
    bool judged() const { return verdict != Verdict::TooFewRepetitions && verdict != Verdict::CodeChanged; }
};

// base and other are mean times with their variances (statistics.h);
// fewest is the fewest repetitions behind either; marginPercent the change
// too small to matter. The interval is exp(ln r ± t * se) with both means'
// relative variances (the delta method) and Welch-Satterthwaite degrees of
// freedom, so the base's uncertainty counts as much as the new run's.
Comparison compareMeans(const MeanVariance& base, const MeanVariance& other, int fewest,
                        double marginPercent = DefaultMinDifferencePercent);

// The summary of several tests' ratios: their geometric mean, so that each
// test weighs the same whatever its time, and a ratio and its inverse cancel.
// Of the tests' comparisons (none with CodeChanged: their ratios say nothing
// of the machines); without an interval when one of them has none; no
// ratio (count 0) from an empty list.
struct GeometricMean : Comparison {
    int count = 0; // the ratios behind it
};
GeometricMean geometricMeanOf(const std::vector<Comparison>& tests, double marginPercent = DefaultMinDifferencePercent);

// The gate of --fail-if-slower P over a family of ratios (each test of each
// later file and their geometric means): a ratio fails when its interval's
// lower end lies above 1 + P/100, the family's level held at 5 % by Holm's
// step-down correction, and the lower end, in per cent to the two decimals
// printed, is above P. Every ratio must be judged: say which are not before
// asking.
std::vector<bool> slowerBeyond(const std::vector<LogRatio>& family, double percent);

} // namespace bench
