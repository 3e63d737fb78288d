#include "platform/gui/frame.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// Places the client area so that the outer frame is centred.
void centreByFrame(QWidget* window, const QMargins& frame)
{
    const QScreen* desktop = window->screen();
    if (!desktop)
        return;
    const QRect area = desktop->geometry();
    const QSize outer = window->size().grownBy(frame);
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    window->setGeometry(QRect(area.topLeft() + QPoint(left + frame.left(), top + frame.top()), window->size()));
}

} // namespace

// A window manager adds its frame only after the window is mapped, and
// nothing tells the window when it has: the first centring can only take the
// client area for the outer size. Watch for the frame for a moment and
// centre once more by the real outer size.
void centreOnDesktop(QWidget* window)
{
    centreByFrame(window, frameExtents(window));
    auto* watch = new QTimer(window);
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, window, [window, watch, ticks = 0]() mutable {
        const QMargins frame = frameExtents(window);
        const bool framed = !frame.isNull();
        if (framed)
            centreByFrame(window, frame);
        if (framed || ++ticks == 100 || !window->isVisible()) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}

} // namespace platform
