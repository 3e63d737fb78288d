#include "bench/trig.h"

// x87 only (x86 and x86-64 with GCC or Clang). FSIN and FCOS need
// |x| < 2^63, which the workload's arguments are far inside.

namespace bench {

long double sinExt(long double x)
{
    asm volatile("fsin" : "+t"(x));
    return x;
}

long double cosExt(long double x)
{
    asm volatile("fcos" : "+t"(x));
    return x;
}

} // namespace bench
