#pragma once
// The program's policy less the event pump: the floor the pumped run is
// measured against.
#include <atomic>

#include "bench/workloads.h"

namespace benchmarks {

class BarePolicy {
public:
    explicit BarePolicy(const std::atomic<int>& cancelFlag) : flag(&cancelFlag) {}

    void pump() {}
    bool check() const { return flag->load(std::memory_order_relaxed) == 1; }

private:
    const std::atomic<int>* flag;
};

} // namespace benchmarks

// Compiled out of line in bare_workloads.cpp, like the program's copy in
// workloads.cpp, so that the two differ by the pump alone and not by how the
// optimiser inlined them into main.
extern template bool bench::runWorkload<benchmarks::BarePolicy>(int, bench::Workspace&, benchmarks::BarePolicy&);
