#pragma once
// Each test's steps as a plain loop: the same checks of a stop flag, the
// same arithmetic, draws and stores in the same order, kept whole by the
// same barriers, but no pump, the seed a plain local, and nothing done on
// purpose about where the loop lies. The floor a workload is measured
// against, at the best of several placements. A check that sees the flag
// ends the loop, as the workload's does.
// A template over a tag, so that each copy placed by placed_copy.cpp is
// its own code.
#include <atomic>
#include <cstdint>

#include "bench/workloads.h"

namespace benchmarks {

inline bool stopAsked(const std::atomic<int>& flag)
{
    return flag.load(std::memory_order_relaxed) == bench::StopRequested;
}

template <class Tag>
[[gnu::noinline]] void plainIntegers(const std::atomic<int>& flag)
{
    for (std::int32_t a = 1; a <= 50'000'000; ++a) {
        std::int32_t u = 3;
        do {
            if (stopAsked(flag))
                return;
            auto w = static_cast<std::uint32_t>(u);
            bench::opaque(w);
            u = static_cast<std::int32_t>((w + 1u) * (w - 1u));
        } while (u <= 1'000'000'000);
    }
}

template <class Tag>
[[gnu::noinline]] void plainExtended(const std::atomic<int>& flag)
{
    long double one = 1.0L;
    long double tenth = 0.1L;
    for (std::int32_t a = 1; a <= 10'000'000; ++a) {
        double x = 1.0;
        do {
            if (stopAsked(flag))
                return;
            bench::inMemory(x);
            bench::inMemory(one);
            bench::inMemory(tenth);
            x = static_cast<double>((static_cast<long double>(x) / one) * x + tenth);
        } while (!(x > 100'000'000.0));
    }
}

template <class Tag>
[[gnu::noinline]] void plainColumns(bench::Workspace& ws, std::uint32_t& seedHome, const std::atomic<int>& flag)
{
    std::int32_t* const table = ws.intTable.data();
    std::uint32_t seed = seedHome;
    for (std::int32_t k = 1; k <= 650; ++k)
        for (std::int32_t j = 1; j <= 1000; ++j)
            for (std::int32_t i = 1; i <= 100; ++i) {
                if (stopAsked(flag)) {
                    seedHome = seed;
                    return;
                }
                std::int32_t& cell = table[i * bench::Workspace::IntCols + j];
                cell = bench::random(seed, bench::RandomRange);
                bench::inMemory(cell);
            }
    seedHome = seed;
}

template <class Tag>
[[gnu::noinline]] void plainTrig(bench::Workspace& ws, const std::atomic<int>& flag)
{
    double* const real = ws.realArray.data();
    for (std::int32_t k = 1; k <= 2500; ++k)
        for (std::int32_t j = 1; j <= 100; ++j)
            for (std::int32_t i = 1; i <= 100; ++i) {
                if (stopAsked(flag))
                    return;
                std::int32_t ii = i, jj = j, kk = k;
                bench::opaque(ii);
                bench::opaque(jj);
                bench::opaque(kk);
                const long double n = bench::cosExt(jj) * bench::sinExt(ii) + static_cast<long double>(kk) / jj;
                const long double d = (jj * bench::TwoPi) * ii;
                double& cell = real[ii * bench::Workspace::RealCols + jj];
                cell = static_cast<double>(n / d);
                bench::inMemory(cell);
            }
}

template <class Tag>
[[gnu::noinline]] void plainRows(bench::Workspace& ws, std::uint32_t& seedHome, const std::atomic<int>& flag)
{
    double* const real = ws.realArray.data();
    std::uint32_t seed = seedHome;
    for (std::int32_t m = 1; m <= 10'000; ++m)
        for (std::int32_t i = 1; i <= 100; ++i)
            for (std::int32_t j = 1; j <= 100; ++j) {
                if (stopAsked(flag)) {
                    seedHome = seed;
                    return;
                }
                std::int32_t ii = i, jj = j;
                bench::opaque(ii);
                bench::opaque(jj);
                double& cell = real[ii * bench::Workspace::RealCols + jj];
                cell = cell + bench::random(seed, bench::RandomRange);
                bench::inMemory(cell);
                cell = cell - ii * jj;
                bench::inMemory(cell);
            }
    seedHome = seed;
}

// One repetition of test 1..5's plain loop.
template <class Tag>
void runPlain(int test, bench::Workspace& ws, std::uint32_t& seed, const std::atomic<int>& flag)
{
    switch (test) {
    case 1:
        return plainIntegers<Tag>(flag);
    case 2:
        return plainExtended<Tag>(flag);
    case 3:
        return plainColumns<Tag>(ws, seed, flag);
    case 4:
        return plainTrig<Tag>(ws, flag);
    case 5:
        return plainRows<Tag>(ws, seed, flag);
    default:
        return;
    }
}

} // namespace benchmarks
