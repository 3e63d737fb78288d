#include "platform/core/sysinfo.h"

#include <QSysInfo>
#include <algorithm>
#include <thread>

namespace platform {

namespace {

SystemInfo readSystemInfo()
{
    const ProcessorFacts facts = processorFacts();
    return {facts.model,
            logicalProcessorCount(),
            facts.physicalCores,
            facts.hypervisor,
            QSysInfo::prettyProductName(),
            QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
            QSysInfo::currentCpuArchitecture()};
}

} // namespace

int logicalProcessorCount()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Read once: the facts do not change while the program runs, and a run asks
// for them in several places (the options, the lines, the JSON, the note).
const SystemInfo& systemInfo()
{
    static const SystemInfo info = readSystemInfo();
    return info;
}

} // namespace platform
