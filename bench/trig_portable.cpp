/*
 * Sine and cosine through the standard library's long double overloads.
 */
#include "bench/trig.h"

#include <cmath>

namespace bench {

long double sinExt(long double x)
{
    return std::sin(x);
}

long double cosExt(long double x)
{
    return std::cos(x);
}

} // namespace bench
