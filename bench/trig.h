#pragma once
// Sine and cosine in extended precision for test 4, one of each per step.
// Where the processor has FSIN/FCOS they are inline instructions
// (trig_x87.h; glibc's sinl/cosl are software routines about five times
// slower); elsewhere trig_portable.cpp calls the C library, out of line so
// the optimiser cannot hoist them out of the loops. CMake picks one and
// defines BRONTEL_X87_TRIG for the first.
// For the workload's whole numbers 1..100 both agree with the true value to
// well within a double's precision.

#if BRONTEL_X87_TRIG
#include "bench/trig_x87.h"
#else
namespace bench {
long double sinExt(long double x);
long double cosExt(long double x);
} // namespace bench
#endif
