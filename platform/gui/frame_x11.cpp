#include "platform/gui/frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <memory>

namespace platform {

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The X connection when the windows are on X11; other platforms (offscreen,
// Wayland) may still offer an X11 interface.
xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11)
        return nullptr;
    return x11->connection();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, uint32_t longs)
{
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr),
        &std::free);
}

// Qt caches the frame margins when the window is reparented into its frame;
// some window managers (openbox) announce the real extents only afterwards,
// so read the window manager's own record of them.
QMargins netFrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    const auto extents = property(connection, window, atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return {};
    const auto* sides = static_cast<const quint32*>(xcb_get_property_value(extents.get()));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3])); // left, right, top, bottom
}

// The name the running window manager gives itself, empty without one.
QByteArray windowManagerName(xcb_connection_t* connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto check = property(connection, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) != 4)
        return {};
    const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    const auto name = property(connection, manager, atom(connection, "_NET_WM_NAME"),
                               atom(connection, "UTF8_STRING"), 64);
    if (!name || name->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

// The Motif window manager hints: which functions the window offers and
// which parts of the frame to draw. A fixed-size window offers neither
// resizing nor maximising.
void setMotifHints(xcb_connection_t* connection, xcb_window_t window, TitleButtons buttons)
{
    enum : uint32_t { Functions = 1, Decorations = 2 };
    enum : uint32_t { FuncMove = 4, FuncMinimise = 8, FuncClose = 32 };
    enum : uint32_t { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16, DecorMinimise = 32 };
    uint32_t functions = FuncMove;
    uint32_t decorations = DecorBorder | DecorTitle;
    if (buttons != TitleButtons::None) {
        functions |= FuncClose;
        decorations |= DecorMenu;
    }
    if (buttons == TitleButtons::MinimiseClose) {
        functions |= FuncMinimise;
        decorations |= DecorMinimise;
    }
    // flags, functions, decorations, input mode, status
    const std::array<uint32_t, 5> hints{Functions | Decorations, functions, decorations, 0, 0};
    const xcb_atom_t name = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, name, 32, hints.size(), hints.data());
}

// Openbox reads only the move and resize functions of the Motif hints and
// draws minimise on every normal window and dialog: of the window types, only
// a toolbar (or a menu) gets the close button alone. It draws a close button
// on every titled window, so a window that wants none gets that one too.
void setOpenboxType(xcb_connection_t* connection, xcb_window_t window, TitleButtons buttons)
{
    if (buttons == TitleButtons::MinimiseClose || windowManagerName(connection) != "Openbox")
        return;
    const xcb_atom_t toolbar = atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &toolbar);
}

} // namespace

QMargins frameExtents(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return {};
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return handle->frameMargins();
    return netFrameExtents(connection, static_cast<xcb_window_t>(window->winId()));
}

void setTitleButtons(QWidget* window, TitleButtons buttons)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window->windowHandle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    setMotifHints(connection, id, buttons);
    setOpenboxType(connection, id, buttons);
    xcb_flush(connection);
}

} // namespace platform
