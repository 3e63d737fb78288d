#pragma once
// Whether the windows have a display to open on, asked before the
// application object is made: without one Qt aborts with no hint.
#include <QString>

namespace platform {

bool displayAvailable();

// The X display Qt is going to open when no X server accepts a connection
// there; empty when one does, or when Qt will use another platform.
QString unansweredXDisplay();

} // namespace platform
