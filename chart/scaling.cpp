#include "chart/scaling.h"

#include <algorithm>
#include <limits>

namespace chart {

namespace {

constexpr std::int32_t Full = 100;

bool userTiesALargestReference(const RowValues& values, std::int32_t largest)
{
    return values[UserRow] == largest &&
           std::any_of(values.begin() + 1, values.end(), [&](std::int32_t v) { return v == largest; });
}

// The divisor is truncated first: 2760 of 2767 is 2760 div 27 = 102, capped.
std::int32_t percentOf(std::int32_t value, std::int32_t largest)
{
    const std::int32_t divisor = largest / Full;
    if (divisor > 0)
        return std::min(value / divisor, Full);
    // Largest 1..99: in proportion. 64-bit so value x 100 cannot overflow;
    // only a hugely negative value can leave the 32-bit range, and it stays
    // as negative as a 32-bit value can be.
    const std::int64_t percent = std::int64_t{value} * Full / largest;
    constexpr std::int64_t Lowest = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, Lowest, Full));
}

} // namespace

std::optional<RowValues> scaleBars(const RowValues& values)
{
    const std::int32_t largest = *std::max_element(values.begin(), values.end());
    if (userTiesALargestReference(values, largest))
        return std::nullopt;
    RowValues percents{};
    if (largest <= 0)
        return percents;
    for (int row = 0; row < RowCount; ++row)
        percents[row] = percentOf(values[row], largest);
    return percents;
}

} // namespace chart
