#include "platform/core/sysinfo.h"

namespace platform {

// Qt names no processor model, cores or hypervisor; this system has no file
// of ours that reads them.
ProcessorFacts processorFacts(const QString&)
{
    return {};
}

} // namespace platform
