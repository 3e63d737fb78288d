/*
 * Reads both counts from steady_clock, so setting the system's time does not move them.
 */
#include "platform/core/tickcount.h"

#include <chrono>

namespace platform {

std::uint32_t tickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, which wrap after about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

std::int64_t microseconds()
{
    using namespace std::chrono;
    return duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace platform
