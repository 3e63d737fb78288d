#pragma once
// Whether the windows have a display to open on, asked before the
// application object is made: without one Qt aborts with no hint.

namespace platform {

bool displayAvailable();

} // namespace platform
