#include "platform/core/affinity.h"

namespace platform {

// No pinning here: processor 0 stands for wherever the system runs a thread.
std::vector<int> allowedProcessors()
{
    return {0};
}

int onlineProcessorCount()
{
    return 1;
}

bool runOnlyOn(const std::vector<int>&)
{
    return true;
}

std::optional<int> currentProcessor()
{
    return std::nullopt;
}

// Nothing here to choose them with: --cpu is refused.
bool processorsChoosable()
{
    return false;
}

} // namespace platform
