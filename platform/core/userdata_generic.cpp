/*
 * Leaves the choice of the data folder to Qt's GenericDataLocation.
 */
#include "platform/core/userdata.h"

#include <QStandardPaths>

namespace platform {

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace platform
