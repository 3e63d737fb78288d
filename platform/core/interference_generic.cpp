#include "platform/core/interference.h"

namespace platform {

// No file of ours reads this system's counters: nothing is seen.
InterferenceMeter::InterferenceMeter(const QString&) {}

std::optional<MachineTimes> InterferenceMeter::read() const
{
    return std::nullopt;
}

ProcessTable InterferenceMeter::processes() const
{
    return {};
}

} // namespace platform
