/*
 * Reduces a list of times to its minimum, median and maximum, and judges from these how steady
 * they were.
 */
#include "bench/spread.h"

#include <boost/math/statistics/univariate_statistics.hpp>

#include <algorithm>

namespace bench {

double Spread::percent() const
{
    return min > 0 ? 100.0 * (max - min) / min : 0.0;
}

bool Spread::unsteady() const
{
    // With a minimum of 200 the limit is 220: a maximum of 221 is unsteady.
    return max > 1.10 * min;
}

// Works on its own copy, so the caller's order survives; outliersOf relies on that when it matches
// values to deviations by index.
Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double min = *lowest; // before the median reorders them
    const double max = *highest;
    return {min, boost::math::statistics::median(values), max};
}

Spread spreadOf(const std::vector<std::uint32_t>& ms)
{
    // As doubles: two times near 2^32 ms would wrap if added as integers.
    return spreadOf(std::vector<double>(ms.begin(), ms.end()));
}

std::vector<std::uint32_t> allThreads(const std::vector<std::vector<std::uint32_t>>& perThread)
{
    std::vector<std::uint32_t> all;
    for (const auto& own : perThread)
        all.insert(all.end(), own.begin(), own.end());
    return all;
}

} // namespace bench
