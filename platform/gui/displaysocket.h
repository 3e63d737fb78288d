#pragma once

namespace platform {

// The socket of the connection to the display, which input events arrive
// on; -1 where there is none the program can watch (another window system,
// the offscreen platform).
int displaySocket();

} // namespace platform
