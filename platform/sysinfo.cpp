#include "platform/sysinfo.h"

#include <QSysInfo>
#include <algorithm>
#include <thread>

namespace platform {

SystemInfo systemInfo()
{
    return {processorModel(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
            QSysInfo::prettyProductName(), QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
            QSysInfo::currentCpuArchitecture()};
}

} // namespace platform
