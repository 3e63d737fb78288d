#pragma once
// The five workloads, written once and generic over a policy that supplies
// the event pump, the cancel check and the generator's seed:
//   bool pumpDue();        the pump's check: one load and a branch
//   void dispatch();       the pump's work when one is due
//   bool check();          one reading of the cancel flag; true = stop now
//   std::uint32_t& seed(); where the seed lives between repetitions
//                          (optional: the process's seed otherwise)
// and is copyable and assignable (see LocalPolicy).
// A policy may also have observe(value): the workloads of tests 1 and 2 hand
// it each step's result, so unit tests can follow the arithmetic.
//
// The program runs one policy, WorkloadContext, everywhere (the windows, the
// terminal, every thread), so each workload exists once in machine code and
// the contexts differ only in the data it reads.
//
// "for i = a to b" loops are inclusive with 32-bit counters. The barriers
// (bench/barrier.h) keep every step doing all of its work: no folded
// division by 1.0, no sine hoisted out of a loop, no array element held in a
// register, no vectorising. workloads.cpp is compiled so that each hot loop
// starts a 64-byte line of code (bench/CMakeLists.txt), so its speed does not
// hang on where the linker put it.
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/barrier.h"
#include "bench/extended.h"
#include "bench/stopflag.h"
#include "bench/testtable.h"
#include "bench/trig.h"
#include "platform/core/eventpump.h"

namespace bench {

// ---- Pseudo-random generator ----------------------------------------------

namespace detail {
// One seed for the whole process: 0 at start, never reseeded, so a run goes
// on from where the previous one stopped.
inline std::uint32_t randomSeed = 0;
} // namespace detail

// The generator's state; tests save and restore it.
inline std::uint32_t& randomSeed()
{
    return detail::randomSeed;
}

// 0 <= result < n, drawn from `seed`. Inlined into the workloads, whose seed
// is a local in a register for the length of a repetition.
[[gnu::always_inline]] inline std::int32_t random(std::uint32_t& seed, std::int32_t n)
{
    seed = seed * 134775813u + 1u;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n)) >> 32);
}

// The same from the process's seed.
inline std::int32_t random(std::int32_t n)
{
    return random(detail::randomSeed, n);
}

// Every draw in the workloads uses this range.
constexpr std::int32_t RandomRange = 100'000'000;

// ---- Arrays -----------------------------------------------------------------

// Zeroed at the start of a run, handed to every workload call of the run and
// dropped at its end. Both tables are row-major.
struct Workspace {
    static constexpr int IntRows = 101;  // first index 0..100
    static constexpr int IntCols = 1001; // second index 0..1000
    static constexpr int RealRows = 101;
    static constexpr int RealCols = 101;

    std::vector<std::int32_t> intTable = std::vector<std::int32_t>(IntRows * IntCols);
    std::vector<double> realArray = std::vector<double>(RealRows * RealCols);

    std::int32_t& intAt(int i, int j) { return intTable[static_cast<std::size_t>(i * IntCols + j)]; }
    double& realAt(int i, int j) { return realArray[static_cast<std::size_t>(i * RealCols + j)]; }
};

// ---- The program's policy ------------------------------------------------------

namespace detail {
// The pump's flag of a context that never dispatches.
inline const std::atomic<bool> neverDue{false};
} // namespace detail

// Where a workload runs: the cancel flag it checks, the flag its pump reads
// and the seed it draws from. One type for every context, so that every
// context runs the same machine code.
class WorkloadContext {
public:
    // The windows' run: events dispatched whenever the ticker asks
    // (platform::PumpTicker), the process's seed.
    static WorkloadContext windowed(const std::atomic<int>& cancelFlag)
    {
        return {cancelFlag, platform::dispatchDue, detail::randomSeed};
    }
    // A run with no windows to keep alive: the pump's check still reads a
    // flag, one that is never raised.
    static WorkloadContext unpumped(const std::atomic<int>& cancelFlag)
    {
        return {cancelFlag, detail::neverDue, detail::randomSeed};
    }
    // A thread of a multi-threaded run: never dispatches (only the
    // user-interface thread may), and has a seed of its own, since threads
    // drawing from one seed would race and pass its cache line around.
    static WorkloadContext thread(const std::atomic<int>& cancelFlag, std::uint32_t& seed)
    {
        return {cancelFlag, detail::neverDue, seed};
    }

    bool pumpDue() const { return due->load(std::memory_order_relaxed); }
    void dispatch() const { platform::dispatchPendingEvents(); }
    bool check() const { return flag->load(std::memory_order_relaxed) == StopRequested; }
    std::uint32_t& seed() const { return *seedPlace; }

private:
    WorkloadContext(const std::atomic<int>& cancelFlag, const std::atomic<bool>& dispatchFlag, std::uint32_t& seed)
        : flag(&cancelFlag), due(&dispatchFlag), seedPlace(&seed)
    {
    }

    const std::atomic<int>* flag;
    const std::atomic<bool>* due;
    std::uint32_t* seedPlace;
};

// ---- Workloads ----------------------------------------------------------------

// Nearest long double to 2 pi: test 4 divides by it.
constexpr long double TwoPi = 6.283185307179586477L;
static_assert(TwoPi == 2 * 3.14159265358979323846264338327950288L);

namespace detail {

// The seed a policy draws from: its own, or the process's.
template <class Policy>
inline std::uint32_t& seedFor(Policy& p)
{
    if constexpr (requires { p.seed(); })
        return p.seed();
    else
        return randomSeed;
}

template <class Policy, class Value>
inline void observe(Policy& p, Value v)
{
    if constexpr (requires { p.observe(v); })
        p.observe(v);
}

// One pump: the check is a load and a branch; the dispatch behind it is rare
// and out of the loop's way.
template <class Policy>
[[gnu::always_inline]] inline void pump(Policy& p)
{
    if (p.pumpDue()) [[unlikely]]
        p.dispatch();
}

// The same in a workload that draws: a dispatch may run other code, so the
// seed held in a register goes home first and is read back after.
template <class Policy>
[[gnu::always_inline]] inline void pump(Policy& p, std::uint32_t& seed)
{
    if (p.pumpDue()) [[unlikely]] {
        seedFor(p) = seed;
        p.dispatch();
        seed = seedFor(p);
    }
}

// The loops run on a copy of the policy, handed back on the way out. A
// dispatch is a call that could change anything reachable through a
// reference, so the policy's state (the flags' addresses) would be reloaded
// every step; a local copy whose address never escapes stays in registers.
template <class Policy>
class LocalPolicy {
public:
    explicit LocalPolicy(Policy& source) : original(source), copy(source) {}
    ~LocalPolicy() { original = std::move(copy); }
    LocalPolicy(const LocalPolicy&) = delete;
    LocalPolicy& operator=(const LocalPolicy&) = delete;

    Policy& operator*() { return copy; }

private:
    Policy& original;
    Policy copy;
};

// Test 1: 32-bit integer arithmetic. The square-minus-one runs six times a
// pass; the last two wrap around 2^32, and must: 64-bit arithmetic would
// stop after five.
template <class Policy>
[[gnu::noinline]] bool integerWorkload(Policy& policy)
{
    LocalPolicy<Policy> local(policy);
    Policy& p = *local;
    for (std::int32_t a = 1; a <= 50'000'000; ++a) {
        std::int32_t u = 3;
        pump(p);
        do {
            if (p.check())
                return false;
            auto w = static_cast<std::uint32_t>(u);
            opaque(w);
            u = static_cast<std::int32_t>((w + 1u) * (w - 1u));
            observe(p, u);
        } while (u <= 1'000'000'000);
    }
    return true;
}

// Test 2: extended-precision arithmetic, rounded to double at each store.
template <class Policy>
[[gnu::noinline]] bool extendedWorkload(Policy& policy)
{
    LocalPolicy<Policy> local(policy);
    Policy& p = *local;
    // Both constants are read from memory at each step, as compiled code
    // reads an extended constant; left to itself the compiler would drop the
    // exact division by 1.0 and keep 0.1 in a register or not, depending on
    // what else the loop holds.
    long double one = 1.0L;
    long double tenth = 0.1L;
    for (std::int32_t a = 1; a <= 10'000'000; ++a) {
        double x = 1.0;
        do {
            if (p.check())
                return false;
            pump(p);
            inMemory(x);
            inMemory(one);
            inMemory(tenth);
            x = static_cast<double>((static_cast<long double>(x) / one) * x + tenth);
            observe(p, x);
        } while (!(x > 100'000'000.0));
    }
    return true;
}

// Test 3: random integers written down the columns, 1001 elements apart.
template <class Policy>
[[gnu::noinline]] bool columnWorkload(Workspace& ws, Policy& policy)
{
    LocalPolicy<Policy> local(policy);
    Policy& p = *local;
    std::int32_t* const table = ws.intTable.data();
    std::uint32_t seed = seedFor(p);
    for (std::int32_t k = 1; k <= 650; ++k)
        for (std::int32_t j = 1; j <= 1000; ++j) {
            for (std::int32_t i = 1; i <= 100; ++i) {
                pump(p, seed);
                if (p.check()) {
                    seedFor(p) = seed;
                    return false;
                }
                std::int32_t& cell = table[i * Workspace::IntCols + j];
                cell = random(seed, RandomRange);
                inMemory(cell);
            }
        }
    seedFor(p) = seed;
    return true;
}

// Test 4: sine, cosine and divisions in extended precision.
template <class Policy>
[[gnu::noinline]] bool trigWorkload(Workspace& ws, Policy& policy)
{
    LocalPolicy<Policy> local(policy);
    Policy& p = *local;
    double* const real = ws.realArray.data();
    for (std::int32_t k = 1; k <= 2500; ++k)
        for (std::int32_t j = 1; j <= 100; ++j) {
            for (std::int32_t i = 1; i <= 100; ++i) {
                pump(p);
                if (p.check())
                    return false;
                // Fresh counters each step: nothing may be carried over from
                // the step before (cos j, k/j and j*2pi are loop-invariant).
                std::int32_t ii = i, jj = j, kk = k;
                opaque(ii);
                opaque(jj);
                opaque(kk);
                const long double s = sinExt(ii);
                const long double c = cosExt(jj);
                const long double prod = c * s;
                const long double q = static_cast<long double>(kk) / jj;
                const long double n = prod + q;
                const long double d = (jj * TwoPi) * ii;
                double& cell = real[ii * Workspace::RealCols + jj];
                cell = static_cast<double>(n / d);
                inMemory(cell);
            }
        }
    return true;
}

// Test 5: read-modify-write along the rows in double precision, two stores
// a step.
template <class Policy>
[[gnu::noinline]] bool rowWorkload(Workspace& ws, Policy& policy)
{
    LocalPolicy<Policy> local(policy);
    Policy& p = *local;
    double* const real = ws.realArray.data();
    std::uint32_t seed = seedFor(p);
    for (std::int32_t m = 1; m <= 10'000; ++m)
        for (std::int32_t i = 1; i <= 100; ++i) {
            for (std::int32_t j = 1; j <= 100; ++j) {
                if (p.check()) {
                    seedFor(p) = seed;
                    return false;
                }
                pump(p, seed);
                std::int32_t ii = i, jj = j; // i * j multiplied afresh each step
                opaque(ii);
                opaque(jj);
                double& cell = real[ii * Workspace::RealCols + jj];
                cell = cell + random(seed, RandomRange);
                inMemory(cell); // the subtraction reads the stored sum back
                cell = cell - ii * jj;
                inMemory(cell);
            }
        }
    seedFor(p) = seed;
    return true;
}

} // namespace detail

// One repetition of test 1..TestCount, in the order of bench/testtable.h.
// Returns true when it completed (or no test has that number), false when a
// check saw the cancel flag; the arrays and the seed then stay as they were
// at that moment.
template <class Policy>
bool runWorkload(int test, Workspace& ws, Policy& p)
{
    switch (test) {
    case 1:
        return detail::integerWorkload(p);
    case 2:
        return detail::extendedWorkload(p);
    case 3:
        return detail::columnWorkload(ws, p);
    case 4:
        return detail::trigWorkload(ws, p);
    case 5:
        return detail::rowWorkload(ws, p);
    default:
        return true;
    }
}

// The program's one copy of each workload, compiled in workloads.cpp.
extern template bool runWorkload<WorkloadContext>(int, Workspace&, WorkloadContext&);

} // namespace bench
