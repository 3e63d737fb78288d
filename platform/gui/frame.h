#pragma once
// The frame a window manager draws around a top-level window.
#include <QMargins>

class QWidget;

namespace platform {

// The buttons on a window's title bar.
enum class TitleButtons { None, Close, MinimiseClose };

// The frame's width on each side of the client area, or null margins while
// the window manager has not framed the window (or there is none).
QMargins frameExtents(QWidget* window);

// Tells the window manager which title-bar buttons to draw, beyond what the
// toolkit's window flags say. Call it before the window is mapped (from its
// show event): window managers read these hints when they frame a window.
void setTitleButtons(QWidget* window, TitleButtons buttons);

// Centres the window's outer frame on its screen: now, by the frame known
// now, and once more when the window manager has framed it.
void centreOnDesktop(QWidget* window);

} // namespace platform
