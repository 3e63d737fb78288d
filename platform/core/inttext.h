#pragma once
#include <QString>
#include <cstdint>

namespace platform {

// Text to a signed 32-bit integer: optional leading blanks, one sign, decimal
// digits or a hexadecimal number after "$", "x" or "0x", nothing after.
// Anything else raises platform::Error "'%s' is not a valid integer value".
std::int32_t textToInt(const QString& text);

// Plain decimal digits, with a minus sign when negative and no grouping.
QString intToText(std::int32_t value);

} // namespace platform
