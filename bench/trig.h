#pragma once
// Sine and cosine in extended precision for test 4. Kept out of line, one
// call per step, so the optimiser cannot hoist them out of the loops.
// trig_x87.cpp uses the FSIN/FCOS instructions (glibc's sinl/cosl are
// software routines about five times slower); trig_portable.cpp is the
// fallback on other processors. CMake picks one.

namespace bench {

// For the workload's whole numbers 1..100 both agree with the true value to
// well within a double's precision.
long double sinExt(long double x);
long double cosExt(long double x);

} // namespace bench
