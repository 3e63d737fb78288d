/*
 * Tries a display by opening an X connection and closing it again; xcb_connect returns an object
 * even on failure, so both outcomes need the disconnect.
 */
#include "platform/gui/xserver.h"

#include <QFile>
#include <xcb/xcb.h>

namespace platform {

bool xServerAnswers(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(QFile::encodeName(display).constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace platform
