#pragma once
// The program's workloads and the plain loops of their steps, built again
// several times with each function's code shifted by a number of bytes
// (placed_copy.cpp, compiled once per shift by CMake). A test whose time
// moves from copy to copy measures where its loop landed, not the processor.
#include <atomic>
#include <cstdint>
#include <vector>

#include "bench/workloads.h"

namespace benchmarks {

struct PlacedCopy {
    int shift;      // bytes of padding at the entry of each of the copy's functions
    bool codeLines; // hot loops on code lines of their own, as the program's
    // One repetition of the workload, in a context like the program's.
    bool (*workload)(int test, bench::Workspace& ws, const bench::WorkloadContext& context);
    // One repetition of the plain loop of the same steps.
    void (*plain)(int test, bench::Workspace& ws, std::uint32_t& seed, const std::atomic<int>& flag);
};

// Every copy linked in, in the order of their shifts.
const std::vector<PlacedCopy>& placedCopies();

// Called by each copy as the program starts. Out of line: a copy's file may
// hold no shared inline code, whose padding the linker could not place.
void addPlacedCopy(const PlacedCopy& copy);

} // namespace benchmarks
