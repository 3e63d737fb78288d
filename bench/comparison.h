#pragma once
// Two runs' mean times set side by side: their ratio with its 95 % interval
// and whether the difference is more than chance (Welch's test). Widget-free.
#include "bench/statistics.h"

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

} // namespace bench
