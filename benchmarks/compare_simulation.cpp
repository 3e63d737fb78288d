// How often the comparison's 95 % intervals hold the true ratio, and how
// often --fail-if-slower fails, on made-up times of known ratio: the figures
// docs/compare.md and the manual page quote. The times go through the program's
// own estimateOf, compareMeans, geometricMeanOf and slowerBeyond.
//
// brontel-bench-compare [TRIALS]   (default 20000 per cell)
#include "bench/comparison.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

enum class Noise { Normal, Lognormal, Contaminated };

const char* nameOf(Noise n)
{
    return n == Noise::Normal ? "normal" : n == Noise::Lognormal ? "lognormal" : "contaminated";
}

// n times of mean `mean` (microseconds) with the spread `cv` of it: normal,
// lognormal of that mean, or normal with one repetition in ten delayed by
// five spreads (as another program's burst would), all scaled alike so the
// ratio of two samples' true means is the ratio of their `mean`s.
std::vector<double> timesOf(std::mt19937_64& random, Noise noise, int n, double mean, double cv)
{
    std::normal_distribution<double> z;
    std::bernoulli_distribution burst(0.1);
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const double x = z(random);
        switch (noise) {
        case Noise::Normal:
            times.push_back(mean * (1 + cv * x));
            break;
        case Noise::Lognormal:
            times.push_back(mean * std::exp(cv * x - cv * cv / 2));
            break;
        case Noise::Contaminated:
            times.push_back(mean * (1 + cv * x + (burst(random) ? 5 * cv : 0)) / (1 + 0.5 * cv));
            break;
        }
    }
    return times;
}

bench::Comparison comparedOf(const std::vector<double>& base, const std::vector<double>& other)
{
    const bench::Estimate b = bench::estimateOf(base);
    const bench::Estimate o = bench::estimateOf(other);
    return bench::compareMeans(bench::meanVarianceOf(b), bench::meanVarianceOf(o), std::min(b.count, o.count));
}

constexpr double Mean = 100'000; // 100 ms

void coverage(std::mt19937_64& random, int trials)
{
    std::printf("Coverage of the 95 %% CI of a test's time ratio and of the geometric mean of five (3 %% spread)\n");
    std::printf("%-13s %6s %3s %10s %10s\n", "noise", "ratio", "n", "test", "geomean");
    for (const Noise noise : {Noise::Normal, Noise::Lognormal, Noise::Contaminated})
        for (const double ratio : {0.5, 1.0, 2.0})
            for (const int n : {5, 10}) {
                int test = 0;
                int mean = 0;
                for (int t = 0; t < trials; ++t) {
                    std::vector<bench::Comparison> five;
                    for (int k = 0; k < 5; ++k)
                        five.push_back(comparedOf(timesOf(random, noise, n, Mean, 0.03),
                                                  timesOf(random, noise, n, Mean * ratio, 0.03)));
                    test += five[0].low <= ratio && ratio <= five[0].high;
                    const bench::GeometricMean g = bench::geometricMeanOf(five);
                    mean += g.low <= ratio && ratio <= g.high;
                }
                std::printf("%-13s %6.1f %3d %9.1f%% %9.1f%%\n", nameOf(noise), ratio, n, 100.0 * test / trials,
                            100.0 * mean / trials);
            }
}

// Five tests, all truly `ratio` slower, and their geometric mean, gated as
// one family at `percent`: the share of comparisons that fail.
double failing(std::mt19937_64& random, int trials, double ratio, double cv, int n, double percent)
{
    int failed = 0;
    for (int t = 0; t < trials; ++t) {
        std::vector<bench::Comparison> five;
        std::vector<bench::LogRatio> family;
        for (int k = 0; k < 5; ++k) {
            five.push_back(comparedOf(timesOf(random, Noise::Normal, n, Mean, cv),
                                      timesOf(random, Noise::Normal, n, Mean * ratio, cv)));
            family.push_back(five.back().logRatio);
        }
        family.push_back(bench::geometricMeanOf(five).logRatio);
        for (const bool f : bench::slowerBeyond(family, percent))
            if (f) {
                ++failed;
                break;
            }
    }
    return 100.0 * failed / trials;
}

void gate(std::mt19937_64& random, int trials)
{
    constexpr double P = 5;
    std::printf("\n--fail-if-slower %.0f on five tests and their geometric mean (normal noise): share failing\n", P);
    std::printf("%6s %3s %10s %10s %10s\n", "noise", "n", "same", "5 % slower", "10 % slower");
    for (const double cv : {0.01, 0.03, 0.10})
        for (const int n : {3, 5, 10})
            std::printf("%5.0f%% %3d %9.2f%% %9.2f%% %9.2f%%\n", 100 * cv, n, failing(random, trials, 1, cv, n, P),
                        failing(random, trials, 1 + P / 100, cv, n, P),
                        failing(random, trials, 1 + 2 * P / 100, cv, n, P));
}

} // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::mt19937_64 random(20261218);
    coverage(random, trials);
    gate(random, trials);
}
