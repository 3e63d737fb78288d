#pragma once
// Two runs' mean times set side by side: their ratio with its 95 % interval
// and whether the difference is more than chance (Welch's test). Widget-free.
#include "bench/statistics.h"

#include <vector>

namespace bench {

// Fewer repetitions than this in either run gives no verdict.
constexpr int FewestToCompare = 3;

// CodeChanged: the two runs ran different code for the test (see
// workloadDiffers in bench/testtable.h), so their times say nothing of the
// machines.
enum class Verdict { Faster, Slower, NoClearDifference, TooFewRepetitions, CodeChanged };

struct Comparison {
    double ratio = 0;     // the new mean time over the base's
    double halfWidth = 0; // of the ratio's 95 % interval
    double p = 1;         // Welch's two-sided p-value
    Verdict verdict = Verdict::TooFewRepetitions;
    double df = 0;        // Welch's degrees of freedom behind the interval

    // The time's change in per cent of the base's: below 0 faster.
    double changePercent() const { return 100 * (ratio - 1); }
    double halfWidthPercent() const { return 100 * halfWidth; }
    // Whether the interval and p say anything.
    bool judged() const { return verdict != Verdict::TooFewRepetitions && verdict != Verdict::CodeChanged; }
};

// base and other are mean times with their variances (statistics.h);
// fewest is the fewest repetitions behind either.
Comparison compareMeans(const MeanVariance& base, const MeanVariance& other, int fewest);

// Slower than the base by more than percent, and significantly so.
bool slowerBeyond(const Comparison& c, double percent);

// The summary of several tests' ratios: their geometric mean, so that each
// test weighs the same whatever its time, and a ratio and its inverse cancel.
struct GeometricMean {
    int count = 0;    // the ratios behind it
    double ratio = 0;
    double low = 0;   // of its 95 % interval; both the ratio itself when
    double high = 0;  // there is none
    double p = 1;
    Verdict verdict = Verdict::TooFewRepetitions;

    double changePercent() const { return 100 * (ratio - 1); }
    bool judged() const { return verdict != Verdict::TooFewRepetitions && verdict != Verdict::CodeChanged; }
};

// Of the tests' comparisons (none with CodeChanged: their ratios say nothing
// of the machines); without an interval when one of them has none; no
// ratio (count 0) from an empty list.
GeometricMean geometricMeanOf(const std::vector<Comparison>& tests);

bool slowerBeyond(const GeometricMean& g, double percent);

} // namespace bench
