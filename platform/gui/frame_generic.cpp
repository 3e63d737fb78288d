#include "platform/gui/frame.h"

#include <QWidget>
#include <QWindow>

namespace platform {

QMargins frameExtents(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The window flags say it all on these systems.
void setTitleButtons(QWidget*, TitleButtons) {}

} // namespace platform
