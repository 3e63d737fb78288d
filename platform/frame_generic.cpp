/*
 * Asks Qt's own window handle for the frame margins.
 */
#include "platform/frame.h"

#include <QWidget>
#include <QWindow>

namespace platform {

QMargins frameExtents(QWidget* window)
{
    // Null until the widget has a native window.
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace platform
