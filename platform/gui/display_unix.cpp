#include "platform/gui/display.h"

#include "platform/gui/xserver.h"

#include <QStringList>
#include <QtGlobal>
#include <algorithm>

namespace platform {

namespace {

// The names in QT_QPA_PLATFORM: Qt accepts a list of platforms, "wayland;xcb",
// each with ":options".
QStringList platformNames()
{
    QStringList names;
    for (const QString& platform : qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts))
        names << platform.section(u':', 0, 0).trimmed();
    names.removeAll(QString());
    return names;
}

// Only X is left to Qt: xcb alone is asked for, or nothing is asked for and
// nothing points at Wayland (Qt tries Wayland first in a Wayland session).
bool onlyX11()
{
    const QStringList names = platformNames();
    if (!names.isEmpty())
        return names.count(QStringLiteral("xcb")) == names.size();
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariable("XDG_SESSION_TYPE") != u"wayland";
}

} // namespace

// An X server or a Wayland compositor named in the environment, or a Qt
// platform that needs neither (offscreen, vnc, linuxfb, eglfs ...).
bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QStringList names = platformNames();
    return std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name != QStringLiteral("xcb") && !name.startsWith(QStringLiteral("wayland"));
    });
}

// Qt's X11 platform aborts when the server does not answer.
QString unansweredXDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty() || !onlyX11() || xServerAnswers(display))
        return {};
    return display;
}

} // namespace platform
