#include "platform/gui/displaysocket.h"

namespace platform {

// Not watched here: the pump's tick alone delivers input.
int displaySocket()
{
    return -1;
}

} // namespace platform
