#include "platform/gui/display.h"

namespace platform {

// Windows and macOS always have their desktop.
bool displayAvailable()
{
    return true;
}

QString unansweredXDisplay()
{
    return {};
}

} // namespace platform
