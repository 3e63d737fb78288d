#pragma once

namespace platform {

// While alive, the calling thread's floating-point unit computes as the
// workloads and the burn-in expect: the x87 unit with a 64-bit significand,
// and every unit rounding to nearest. A thread may start with another
// setting (a library or a host that asks for 53 bits), and the burn-in's
// known answer and test 2's values hold only under this one. The caller's
// setting comes back when the scope ends.
class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope();
    ~ExtendedPrecisionScope();
    ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
    ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

private:
    unsigned savedControl = 0;
    int savedRounding = 0;
};

} // namespace platform
