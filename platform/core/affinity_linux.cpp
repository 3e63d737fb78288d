/*
 * Answers the affinity questions through the Linux scheduler calls. Sets are held in a fixed-size
 * cpu_set_t, so numbers from CPU_SETSIZE up can neither be read from a mask nor be asked for.
 */
#include "platform/core/affinity.h"

#include <sched.h>
#include <unistd.h>

namespace platform {

std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int p = 0; p < CPU_SETSIZE; ++p)
            if (CPU_ISSET(p, &set))
                processors.push_back(p);
    if (processors.empty()) // a mask wider than CPU_SETSIZE: where the thread runs now
        processors.push_back(currentProcessor().value_or(0));
    return processors;
}

int onlineProcessorCount()
{
    // sysconf gives -1 when it cannot tell; one processor is certainly running this code.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

bool runOnlyOn(const std::vector<int>& processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int p : processors) {
        // One number outside the set refuses the whole list before the thread's mask is touched.
        if (p < 0 || p >= CPU_SETSIZE)
            return false;
        CPU_SET(p, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0; // 0: the calling thread
}

std::optional<int> currentProcessor()
{
    const int processor = sched_getcpu();
    return processor >= 0 ? std::optional(processor) : std::nullopt;
}

bool processorsChoosable()
{
    return true;
}

} // namespace platform
