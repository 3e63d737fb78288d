#pragma once
// Asking an X server for a connection, for display_unix.cpp.
#include <QString>

namespace platform {

// True when the X server of display accepts a connection, or when this
// build cannot ask (Qt will say).
bool xServerAnswers(const QString& display);

} // namespace platform
