#pragma once
// The burn-in: one arithmetic step repeated on every logical processor until
// the user stops it, with every result checked. Widget-free; the burn-in
// window and the terminal's --burn-in drive it.
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/barrier.h"
#include "bench/extended.h"
#include "bench/stopflag.h"

namespace bench {

// What every step gives from 1.0 and from itself: the double nearest 1.21.
// Anything else is a wrong result.
constexpr double BurnValue = 1.21;

// One step, in extended precision, rounded to a double when stored:
// a := 1/x * x + 0.1, a := a / x * x, b := 1/x * x + 0.1, x := a * b.
// 1/x * x is close to 1 and b's start repeats a's, but each of the three
// divisions, four multiplications and two additions is performed: x is read
// afresh for b, so the compiler cannot reuse a's first two results.
inline double burnStep(double x)
{
    opaque(x);
    long double a = 1.0L / x;
    a = a * x;
    a = a + 0.1L;
    a = a / x;
    a = a * x;
    opaque(x);
    long double b = 1.0L / x;
    b = b * x;
    b = b + 0.1L;
    double result = static_cast<double>(a * b);
    inMemory(result);
    return result;
}

// The first wrong result of a burn-in.
struct BurnFault {
    int thread;      // 1 the user-interface thread, 2 to threadCount the workers
    int threadCount;
    double value;    // the x the step stored
    std::chrono::milliseconds after; // since the burn-in started
    // One processor at a time: the processor loaded, and the cycle through
    // them all, from 1.
    std::optional<int> processor = std::nullopt;
    int cycle = 0;
};

// One thread per logical processor the program may use (at least one):
// taskset, or --cpu, narrows them.
int burnThreadCount();

// Runs the burn-in on the calling (user-interface) thread: pump, step,
// compare, stop-flag test, until the flag reads StopRequested
// (bench/stopflag.h); meanwhile a worker per further logical processor
// repeats the step without pumping. A wrong result on any thread stops the
// burn-in as "Остановить" does: it sets the flag to StopRequested.
// Returns when every worker has been joined, with the first wrong result if
// there was one. Raises platform::Error when the workers cannot be started.
std::optional<BurnFault> runBurnIn(std::atomic<int>& stopFlag);

// What a burn-in one processor at a time did: the first wrong result, and
// how long each processor was loaded and the steps it made meanwhile, in the
// order given.
struct ProcessorBurn {
    std::optional<BurnFault> fault;
    std::vector<std::chrono::milliseconds> loaded;
    std::vector<std::uint64_t> steps;
};

// The burn-in one processor at a time: the step on the calling thread alone,
// pinned to each of `processors` in turn for `each`, cycling through them
// until the flag reads StopRequested (bench/stopflag.h), checking every
// result; a wrong result sets the flag, as runBurnIn's does. The step hook
// hears the processor's place in the list, from 1, as its thread. The thread
// may use its processors again at the end. The turns keep to `start`'s
// clock: the n-th ends n times `each` after it, however long a pin takes, so
// a caller that counts seconds from the same start sees each turn in them.
// Raises platform::Error when a processor refuses the thread.
ProcessorBurn runBurnInEach(std::atomic<int>& stopFlag, const std::vector<int>& processors,
                            std::chrono::milliseconds each,
                            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());

// The processor runBurnInEach loads now and its cycle; nothing outside it.
struct LoadedProcessor {
    int processor;
    int cycle;
};
std::optional<LoadedProcessor> loadedProcessor();

// Steps done by every burn-in of the process so far, counted in chunks of
// BurnStepChunk per thread, so the count costs the loop next to nothing.
constexpr std::uint64_t BurnStepChunk = 1u << 16;
std::uint64_t burnStepsDone();

// The error box's text for a wrong result, in Russian as the windows speak.
QString burnFaultMessage(const BurnFault& fault);
// The same in English, for the terminal.
QString burnFaultLine(const BurnFault& fault);

// Tests replace the step (thread numbered as in BurnFault) to reach the
// wrong-result path; an empty hook restores the real step. The hook is called
// from every thread at once.
using BurnStepHook = std::function<double(int thread, double x)>;
void setBurnStepHook(BurnStepHook hook);

} // namespace bench
