#include "bench/spread.h"

#include <algorithm>

namespace bench {

double Spread::percent() const
{
    return min > 0 ? 100.0 * (max - min) / min : 0.0;
}

bool Spread::unsteady() const
{
    return max > 1.10 * min;
}

Spread spreadOf(std::vector<std::uint32_t> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    // Summed as doubles: two times near 2^32 ms would wrap as integers.
    const double median = n % 2 ? ms[n / 2] : (double(ms[n / 2 - 1]) + double(ms[n / 2])) / 2.0;
    return {double(ms.front()), median, double(ms.back())};
}

std::vector<std::uint32_t> allThreads(const std::vector<std::vector<std::uint32_t>>& perThread)
{
    std::vector<std::uint32_t> all;
    for (const auto& own : perThread)
        all.insert(all.end(), own.begin(), own.end());
    return all;
}

} // namespace bench
