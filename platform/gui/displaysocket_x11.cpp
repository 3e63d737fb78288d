/*
 * Returns the descriptor of Qt's own xcb connection, or -1 unless the platform is xcb and the
 * connection exists.
 */
#include "platform/gui/displaysocket.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace platform {

int displaySocket()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return -1;
    return xcb_get_file_descriptor(x11->connection());
}

} // namespace platform
