// What --repetitions auto and the outlier warning do on made-up times, through
// the program's own code (runRoundsWith with a runner that hands out drawn
// times, and outliersOf):
// - the auto rule: how often the 95 % interval a run prints holds the true
//   mean (the aim: 93.5 to 96.5 %), how many repetitions it took and how
//   often it reached the precision, for normal, lognormal and contaminated
//   times (a tenth of them with three times the spread) of a given noise (the
//   standard deviation in per cent of the mean), asking --precision 1;
// - the outlier warning: in how many runs of normally spread times it names
//   any repetition (an outlier or a warm-up), at 1 % and 10 % noise (the aim:
//   at most 5 %).
// The exit status is 1 when a figure misses its aim.
//
//   brontel-bench-stoprule [runs]     runs per row (default 20000)
#include "bench/rounds.h"
#include "bench/statistics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

namespace {

constexpr double TrueMeanUs = 1'000'000; // whole microseconds hardly round it

enum class Noise { Normal, Lognormal, Contaminated };

const char* nameOf(Noise noise)
{
    switch (noise) {
    case Noise::Normal:
        return "normal";
    case Noise::Lognormal:
        return "lognormal";
    case Noise::Contaminated:
        break;
    }
    return "contaminated";
}

// Draws times of the true mean whose standard deviation is `percent` of it.
class Times {
public:
    Times(Noise noise, double percent, std::uint64_t seed) : kind(noise), cv(percent / 100), random(seed) {}

    double next()
    {
        switch (kind) {
        case Noise::Normal:
            return TrueMeanUs * (1 + cv * normal(random));
        case Noise::Lognormal: {
            const double s = std::sqrt(std::log1p(cv * cv));
            return TrueMeanUs * std::exp(s * normal(random) - s * s / 2);
        }
        case Noise::Contaminated:
            break;
        }
        // Tukey's: 90 % of spread 1, 10 % of spread 3, scaled to cv.
        const double wide = uniform(random) < 0.1 ? 3 : 1;
        return TrueMeanUs * (1 + cv * wide * normal(random) / std::sqrt(0.9 + 0.1 * 9));
    }

private:
    Noise kind;
    double cv;
    std::mt19937_64 random;
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
};

class Unheard : public bench::RunObserver {
public:
    void testStarted(int) override {}
    void testFinished(int) override {}
};

struct AutoFigures {
    double coverage = 0; // per cent
    double meanCount = 0;
    double precise = 0; // per cent of runs that reached the precision
};

AutoFigures autoRule(Noise noise, double percent, int maxRepetitions, int runs, std::uint64_t seed)
{
    Times times(noise, percent, seed);
    bench::RoundRunner runner;
    runner.single = [&](int) -> std::optional<bench::Timed> {
        const auto us = std::llround(times.next());
        return bench::Timed{static_cast<std::uint32_t>(us / 1000), us};
    };
    bench::RepeatRule rule;
    rule.untilPrecise = true;
    rule.precisionPercent = 1;
    rule.maxRepetitions = maxRepetitions;
    rule.maxSeconds = 86400;
    bench::RunRequest request;
    request.ticked[1] = true;
    long covered = 0, count = 0, precise = 0;
    for (int r = 0; r < runs; ++r) {
        bench::RunResults single, threaded;
        bench::Rounds rounds;
        Unheard unheard;
        bench::runRoundsWith(request, rule, single, threaded, rounds, unheard, runner);
        const bench::Estimate e = bench::estimateOf(rounds[1].singleUs());
        covered += std::abs(e.mean - TrueMeanUs) <= e.halfWidth;
        count += e.count;
        precise += rounds[1].stop == bench::Stop::Precise;
    }
    return {100.0 * double(covered) / runs, double(count) / runs, 100.0 * double(precise) / runs};
}

// Per cent of runs of n normal times in which the warning names anything.
double falseAlarms(int n, double percent, int runs, std::uint64_t seed)
{
    Times times(Noise::Normal, percent, seed);
    long named = 0;
    std::vector<double> us(static_cast<std::size_t>(n));
    for (int r = 0; r < runs; ++r) {
        for (double& value : us)
            value = times.next();
        const bench::Outliers o = bench::outliersOf(us);
        named += o.warmup > 0 || !o.indices.empty();
    }
    return 100.0 * double(named) / runs;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (runs < 1) {
        std::fprintf(stderr, "usage: brontel-bench-stoprule [runs]\n");
        return 2;
    }
    bool missed = false;
    std::uint64_t seed = 1;
    std::printf("--repetitions auto --precision 1: coverage of the printed 95 %% interval (aim 93.5-96.5 %%), "
                "mean repetitions, runs that reached the precision; %d runs a row\n",
                runs);
    std::printf("%-13s %6s %16s %9s %12s %9s\n", "noise", "sd", "--max-repetitions", "coverage", "repetitions",
                "precise");
    for (const int most : {30, 100})
        for (const Noise noise : {Noise::Normal, Noise::Lognormal, Noise::Contaminated})
            for (const double percent : {0.5, 1.0, 1.5, 2.0, 3.0}) {
                const AutoFigures f = autoRule(noise, percent, most, runs, seed++);
                const bool off = f.coverage < 93.5 || f.coverage > 96.5;
                missed = missed || off;
                std::printf("%-13s %5.1f%% %16d %8.1f%% %12.1f %8.1f%%%s\n", nameOf(noise), percent, most,
                            f.coverage, f.meanCount, f.precise, off ? "  <- outside the aim" : "");
            }

    std::printf("\nOutlier warning on normally spread times: runs naming any repetition (aim at most 5 %%); "
                "%d runs a row\n",
                10 * runs);
    std::printf("%4s %10s %10s\n", "n", "1 % noise", "10 % noise");
    for (const int n : {5, 6, 7, 8, 9, 10, 15, 20, 30, 50}) {
        const double low = falseAlarms(n, 1, 10 * runs, seed++);
        const double high = falseAlarms(n, 10, 10 * runs, seed++);
        const bool off = low > 5 || high > 5;
        missed = missed || off;
        std::printf("%4d %9.2f%% %9.2f%%%s\n", n, low, high, off ? "  <- above the aim" : "");
    }
    return missed ? 1 : 0;
}
