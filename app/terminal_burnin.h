#pragma once

namespace terminal {

// brontel --burn-in [--duration SECONDS]: the window's burn-in on every
// logical processor until the duration passes (0: until Ctrl+C), progress on
// standard error. Returns the exit status: 0 the duration passed, 130
// Ctrl+C, 3 a wrong result, 1 standard output failed.
int runBurnInMode(int durationSeconds);

} // namespace terminal
