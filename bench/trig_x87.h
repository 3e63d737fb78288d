#pragma once
// FSIN and FCOS written inline: a call would pass and return each long
// double through memory (an 80-bit store and load around every sine), which
// cost test 4 about 15 %. An asm volatile instruction is neither hoisted nor
// merged, so every step still computes its own sine and cosine.
// x87 only (x86 and x86-64 with GCC or Clang). FSIN and FCOS need
// |x| < 2^63, which the workload's arguments are far inside.

namespace bench {

inline long double sinExt(long double x)
{
    asm volatile("fsin" : "+t"(x));
    return x;
}

inline long double cosExt(long double x)
{
    asm volatile("fcos" : "+t"(x));
    return x;
}

} // namespace bench
