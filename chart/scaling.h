#pragma once
// Scaling of the four comparison bars against the largest of their values.
#include <array>
#include <cstdint>
#include <optional>

namespace chart {

// The chart's rows in the order their labels are read: the user, then
// references 1, 2 and 3.
constexpr int RowCount = 4;
constexpr int UserRow = 0;
using RowValues = std::array<std::int32_t, RowCount>;

// Each value as a percentage of the largest M: value div (M div 100), capped
// at 100, so the largest bar is full. Negative percentages stay negative.
// For M from 1 to 99 the divisor would be zero: value x 100 div M instead.
// For M of 0 or less every percentage is 0.
// Nothing (the "error" outcome) when the user's value is the largest and a
// reference shares it: there is no single largest bar to measure against.
std::optional<RowValues> scaleBars(const RowValues& values);

// 2 pixels per percent, so a full bar is 200 pixels wide. 64-bit because a
// very negative percentage would overflow a 32-bit width.
constexpr int PixelsPerPercent = 2;
constexpr std::int64_t barWidth(std::int32_t percent)
{
    return std::int64_t{PixelsPerPercent} * percent;
}

// A bar's picture lies inside its one-pixel outline.
constexpr std::int64_t pictureWidth(std::int64_t barWidth)
{
    return barWidth - 2;
}

} // namespace chart
