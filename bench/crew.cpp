/*
 * Runs one test at a time on a fixed set of worker threads that live from one repetition to the
 * next, so starting a thread is no part of a measured time. The caller and the workers meet at two
 * barriers, `release` and `finish`; between them each worker writes its own slot of `times` and
 * `completed`, and after `finish` the caller reads them. A test number of 0 sent through `release`
 * ends the threads.
 */
#include "bench/crew.h"

#include <algorithm>
#include <exception>

#include "bench/testrun.h"
#include "platform/core/affinity.h"
#include "platform/core/computethread.h"
#include "platform/core/errors.h"

namespace bench {

namespace {

WorkerHook& workerHook()
{
    static WorkerHook hook;
    return hook;
}

} // namespace

void setWorkerHook(WorkerHook hook)
{
    workerHook() = std::move(hook);
}

// Both barriers count the caller besides the workers. The hook is copied here, so a later
// setWorkerHook reaches only crews made afterwards.
Crew::Crew(int threadCount, const std::atomic<int>& cancelFlag, const std::vector<int>& pins)
    : times(static_cast<std::size_t>(threadCount)), release(threadCount + 1), finish(threadCount + 1),
      completed(static_cast<std::size_t>(threadCount)), workspaces(static_cast<std::size_t>(threadCount)),
      hook(workerHook())
{
    threads.reserve(times.size());
    try {
        for (std::size_t i = 0; i < times.size(); ++i) {
            const std::optional<int> pin = i < pins.size() ? std::optional(pins[i]) : std::nullopt;
            threads.emplace_back([this, i, &cancelFlag, pin] { work(i, cancelFlag, pin); });
        }
    } catch (...) {
        stopThreads(); // the started ones wait at `release`: let them go
        throw;
    }
}

Crew::~Crew()
{
    stopThreads();
}

bool Crew::runRepetition(int test)
{
    // A plain int is enough: this write comes before the barrier that lets the workers read it.
    current = test;
    release.arrive_and_wait();
    finish.arrive_and_wait();
    const bool done = std::all_of(completed.begin(), completed.end(), [](char c) { return c != 0; });
    if (done)
        for (const Timed& time : times)
            checkRepetitionTime(time.us);
    return done;
}

void Crew::work(std::size_t index, const std::atomic<int>& cancelFlag, std::optional<int> pin)
{
    if (pin)
        (void)platform::runOnlyOn({*pin}); // refused: the scheduler's choice, as without a pin
    const platform::ComputeThreadScope computeScope;
    Workspace& workspace = workspaces[index];
    std::uint32_t seed = 0;
    WorkloadContext context = WorkloadContext::thread(cancelFlag, seed);
    for (;;) {
        release.arrive_and_wait();
        if (current == 0)
            return;
        if (hook)
            hook(current);
        const Stopwatch watch;
        completed[index] = runWorkload(current, workspace, context);
        times[index] = watch.read();
        finish.arrive_and_wait();
    }
}

void Crew::stopThreads()
{
    if (threads.empty())
        return;
    // With 4 threads wanted and 2 started, `release` waits for 5: two drops, the two workers and
    // the caller make that up.
    current = 0;
    // Threads that never started arrive in spirit, so the others leave.
    for (std::size_t missing = threads.size(); missing < times.size(); ++missing)
        release.arrive_and_drop();
    release.arrive_and_wait();
    threads.clear(); // joins
}

void startCrew(std::optional<Crew>& crew, int threadCount, const std::atomic<int>& cancelFlag,
               const std::vector<int>& pins)
{
    try {
        crew.emplace(threadCount, cancelFlag, pins);
    } catch (const std::exception& e) { // std::system_error or std::bad_alloc
        throw platform::threadsNotStarted(threadCount, e);
    }
}

} // namespace bench
