#include "platform/core/sensors.h"

namespace platform {

// No file of ours reads this system's sensors.
Sensors::Sensors(const QString&) {}

SensorReading Sensors::read() const
{
    return {};
}

} // namespace platform
