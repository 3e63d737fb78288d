#pragma once
// Every figure the terminal writes as a number (JSON, Prometheus) is rounded
// here: to `places` decimals, finer digits being noise.
#include <cmath>

namespace terminal {

inline double roundedTo(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace terminal
