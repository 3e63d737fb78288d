#pragma once
// The worker threads of a multi-threaded run, and the two clocks every
// repetition is timed on. Widget-free.
#include <atomic>
#include <barrier>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "bench/workloads.h"
#include "platform/core/tickcount.h"

namespace bench {

// One repetition's time: whole milliseconds from the tick counter, which the
// scores take as the windows do, and microseconds from a monotonic clock,
// which the terminal's statistics take.
struct Timed {
    std::uint32_t ms = 0;
    std::int64_t us = 0;
};

// Started where it is made; read() gives the time since, both figures of
// one reading of the clock, the milliseconds as the tick counter would count
// them. checkRepetitionTime (bench/testrun.h) is for its reader to call on
// the thread that may raise.
class Stopwatch {
public:
    Timed read() const
    {
        const std::int64_t endUs = platform::microseconds();
        return {ticks(endUs) - ticks(startUs), endUs - startUs};
    }

private:
    static std::uint32_t ticks(std::int64_t us) { return static_cast<std::uint32_t>(us / 1000); }
    std::int64_t startUs = platform::microseconds();
};

// Lets tests look at a worker thread from inside: the hook runs on every
// worker before each repetition's workload. Empty (the default): nothing
// runs. Set it before the run starts.
using WorkerHook = std::function<void(int test)>;
void setWorkerHook(WorkerHook hook);

// The worker threads and the two meeting points of each repetition: the
// caller sets the test, all leave `release` together, run it and meet again
// at `finish`, where the caller reads their times. Each thread has its own
// arrays and seed.
class Crew {
public:
    // Raises what starting a thread or allocating the arrays raises. Thread
    // i runs only on processor pins[i] where there is one; one the system
    // refuses runs where the system puts it.
    Crew(int threadCount, const std::atomic<int>& cancelFlag, const std::vector<int>& pins = {});
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // One repetition of `test` on every thread; false when any stopped on the
    // cancel flag. Raises checkRepetitionTime's error on a thread's time.
    bool runRepetition(int test);

    std::vector<Timed> times; // the last repetition's, per thread

private:
    void work(std::size_t index, const std::atomic<int>& cancelFlag, std::optional<int> pin);
    void stopThreads();

    std::barrier<> release;
    std::barrier<> finish;
    int current = 0; // the test to run; 0 ends the threads
    std::vector<char> completed;
    // Made here, so running out of memory is an exception of the caller's.
    std::vector<Workspace> workspaces;
    const WorkerHook hook;
    std::vector<std::jthread> threads;
};

// Starts a crew of threadCount threads in `crew`; raises platform::Error when
// the threads or their arrays cannot be had.
void startCrew(std::optional<Crew>& crew, int threadCount, const std::atomic<int>& cancelFlag,
               const std::vector<int>& pins = {});

} // namespace bench
