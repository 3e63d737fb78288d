/*
 * Answers true without looking at the display it is given.
 */
#include "platform/gui/xserver.h"

namespace platform {

bool xServerAnswers(const QString&)
{
    return true;
}

} // namespace platform
