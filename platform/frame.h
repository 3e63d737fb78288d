#pragma once
// The frame a window manager draws around a top-level window.
#include <QMargins>

class QWidget;

namespace platform {

// The frame's width on each side of the client area, or null margins while
// the window manager has not framed the window (or there is none).
QMargins frameExtents(QWidget* window);

} // namespace platform
