#pragma once
// brontel --compare BASE.json NEW.json ...: each test's mean time in every
// file, and each later file against the base: the ratio, its interval and
// whether the difference is real; last, the geometric mean of the ratios.
#include "terminal/options.h"

namespace terminal {

// Returns the exit status (terminal/output.h): Done, Slower when
// --fail-if-slower found a test, or the geometric mean, slower beyond its limit, WrongUsage when a
// file cannot be compared (nothing written), Failed when a write failed.
int runCompareMode(const CompareOptions& options);

} // namespace terminal
