#include "platform/frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Qt caches the frame margins when the window is reparented into its frame;
// some window managers (openbox) announce the real extents only afterwards,
// so read the window manager's own record of them.
QMargins netFrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    static const char Name[] = "_NET_FRAME_EXTENTS";
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(Name), Name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    XcbReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return {};
    const auto* sides = static_cast<const quint32*>(xcb_get_property_value(property.get()));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3])); // left, right, top, bottom
}

} // namespace

QMargins frameExtents(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return {};
    // Other platforms (offscreen, Wayland) may still offer an X11 interface.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return handle->frameMargins();
    return netFrameExtents(x11->connection(), static_cast<xcb_window_t>(window->winId()));
}

} // namespace platform
