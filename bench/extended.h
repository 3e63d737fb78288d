#pragma once
// Tests 2 and 4 and the burn-in compute in 80-bit extended precision and
// store doubles. A compiler whose long double is a plain double (MSVC) would
// measure something else without a word: refuse to build there until it has
// a real extended-precision path.
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "Brontel needs an 80-bit long double (64-bit mantissa): this compiler's long double is "
              "narrower, so tests 2 and 4 and the burn-in would silently compute in double precision");
