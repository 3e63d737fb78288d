#pragma once

namespace platform {

// Held by every thread while it runs a workload or the burn-in, from the
// thread's start. It makes two things hold:
// - the floating-point unit computes as the workloads and the burn-in
//   expect: the x87 unit with a 64-bit significand, and every unit rounding
//   to nearest. A thread may start with another setting (a library or a host
//   that asks for 53 bits), and the burn-in's known answer and test 2's
//   values hold only under this one. The caller's setting comes back when the
//   scope ends.
// - the wide vector registers start clean. A new thread inherits its
//   creator's register state, and the creator (the toolkit, the C library)
//   may have left it dirty, which makes every scalar floating-point
//   instruction of the new thread wait on it: test 2 ran at half speed on
//   every thread of a multi-threaded run.
class ComputeThreadScope {
public:
    ComputeThreadScope();
    ~ComputeThreadScope();
    ComputeThreadScope(const ComputeThreadScope&) = delete;
    ComputeThreadScope& operator=(const ComputeThreadScope&) = delete;

private:
    unsigned savedControl = 0;
    int savedRounding = 0;
};

} // namespace platform
