/*
 * Collects the facts about the processor, the system and its kernel into one value, read afresh at
 * each call.
 */
#include "platform/sysinfo.h"

#include <QSysInfo>
#include <algorithm>
#include <thread>

namespace platform {

SystemInfo systemInfo()
{
    const ProcessorFacts facts = processorFacts();
    // hardware_concurrency may return 0 when the count is unknown; that is stored as 1.
    return {facts.model,
            static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
            facts.physicalCores,
            facts.hypervisor,
            QSysInfo::prettyProductName(),
            QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
            QSysInfo::currentCpuArchitecture()};
}

} // namespace platform
