#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds from a monotonic clock, as a wrapping 32-bit count.
// Differences are taken modulo 2^32.
std::uint32_t tickCount();

// Microseconds from a monotonic clock: the terminal's statistics need finer
// times than the tick counter's, which the scores keep.
std::int64_t microseconds();

// Where the program reads its ticks; tests put a fake clock here.
using TickSource = std::function<std::uint32_t()>;

} // namespace platform
