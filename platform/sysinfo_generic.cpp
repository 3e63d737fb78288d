#include "platform/sysinfo.h"

namespace platform {

// Qt names no processor model; this system has no file of ours that reads it.
QString processorModel()
{
    return QStringLiteral("unknown");
}

} // namespace platform
