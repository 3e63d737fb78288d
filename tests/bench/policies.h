#pragma once
// Policies and helpers shared by the workload tests.
#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "bench/workloads.h"

namespace benchtest {

// Counts pumps and checks; can raise the cancel flag inside a chosen pump,
// the way a click dispatched by the pump would. The dispatch notes where the
// process's seed stood, and can move it, as other code run by a dispatch
// could.
struct CountingPolicy {
    std::uint64_t pumps = 0;
    std::uint64_t checks = 0;
    std::uint64_t cancelInPump = 0; // 1-based; 0 = never
    std::uint64_t dispatchInPump = 0; // 1-based; 0 = never; no cancel
    std::uint32_t seedAtDispatch = 0;
    std::optional<std::uint32_t> seedAfterDispatch;
    int flag = 0;

    bool pumpDue()
    {
        ++pumps;
        return pumps == cancelInPump || pumps == dispatchInPump;
    }
    void dispatch()
    {
        seedAtDispatch = bench::randomSeed();
        if (seedAfterDispatch)
            bench::randomSeed() = *seedAfterDispatch;
        if (pumps == cancelInPump)
            flag = 1;
    }
    bool check()
    {
        ++checks;
        return flag == 1;
    }
};

// Also records every step's result of test 1 (Value = int32) or 2 (double).
template <class Value>
struct TracingPolicy : CountingPolicy {
    std::vector<Value> values;

    template <class V>
        requires std::same_as<V, Value>
    void observe(V v)
    {
        values.push_back(v);
    }
};

// The generator written out again, to replay the draws a workload made.
struct Replay {
    std::uint32_t seed;

    explicit Replay(std::uint32_t start) : seed(start) {}
    std::int32_t next()
    {
        seed = static_cast<std::uint32_t>(seed * 134775813ull + 1);
        return static_cast<std::int32_t>((std::uint64_t{seed} * 100'000'000ull) >> 32);
    }
    std::uint32_t after(std::uint64_t draws)
    {
        for (std::uint64_t n = 0; n < draws; ++n)
            next();
        return seed;
    }
};

// Puts the process-wide seed back after a test, so test order is free.
class SeedGuard {
public:
    SeedGuard() : saved(bench::randomSeed()) {}
    ~SeedGuard() { bench::randomSeed() = saved; }
    SeedGuard(const SeedGuard&) = delete;
    SeedGuard& operator=(const SeedGuard&) = delete;

private:
    std::uint32_t saved;
};

} // namespace benchtest
