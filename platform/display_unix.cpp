#include "platform/display.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

// An X server or a Wayland compositor named in the environment, or a Qt
// platform that needs neither (offscreen, vnc, linuxfb, eglfs ...). Qt
// accepts a list of platforms, "wayland;xcb", each with ":options".
bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    for (const QString& platform : platforms) {
        const QString name = platform.section(u':', 0, 0).trimmed();
        if (!name.isEmpty() && name != QStringLiteral("xcb") && !name.startsWith(QStringLiteral("wayland")))
            return true;
    }
    return false;
}

} // namespace platform
