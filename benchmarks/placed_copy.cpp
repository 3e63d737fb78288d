// One placed copy; CMake compiles this file once for each shift, with
// BRONTEL_PLACED_SHIFT bytes of padding at every function's entry and
// BRONTEL_PLACED_CODE_LINES 1 (hot loops aligned as the program's, by the
// compiler options of bench_hot_loops) or 0 (left where the compiler puts
// them).
#include "benchmarks/placed.h"
#include "benchmarks/plainloops.h"

namespace {

// Types of this file's own: the copy's instantiations are its own code,
// which the linker cannot merge with another copy's.
struct Here : bench::WorkloadContext {
    explicit Here(const bench::WorkloadContext& context) : WorkloadContext(context) {}
};

bool workload(int test, bench::Workspace& ws, const bench::WorkloadContext& context)
{
    Here here(context);
    return bench::runWorkload(test, ws, here);
}

void plain(int test, bench::Workspace& ws, std::uint32_t& seed, const std::atomic<int>& flag)
{
    benchmarks::runPlain<Here>(test, ws, seed, flag);
}

[[maybe_unused]] const bool registered = [] {
    benchmarks::addPlacedCopy({BRONTEL_PLACED_SHIFT, BRONTEL_PLACED_CODE_LINES != 0, &workload, &plain});
    return true;
}();

} // namespace
