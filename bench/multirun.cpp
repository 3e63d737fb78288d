#include "bench/multirun.h"

#include <algorithm>
#include <barrier>
#include <exception>
#include <numeric>
#include <optional>
#include <thread>

#include "bench/workloads.h"
#include "platform/core/computethread.h"
#include "platform/core/errors.h"
#include "platform/core/tickcount.h"

namespace bench {

namespace {

WorkerHook& workerHook()
{
    static WorkerHook hook;
    return hook;
}

// The worker threads and the two meeting points of each repetition: the
// caller sets `test`, all leave `release` together, run it and meet again at
// `finish`, where the caller reads their times.
class Crew {
public:
    Crew(int threadCount, const std::atomic<int>& cancelFlag)
        : ms(static_cast<std::size_t>(threadCount)), release(threadCount + 1), finish(threadCount + 1),
          completed(static_cast<std::size_t>(threadCount)), workspaces(static_cast<std::size_t>(threadCount))
    {
        threads.reserve(ms.size());
        try {
            for (std::size_t i = 0; i < ms.size(); ++i)
                threads.emplace_back([this, i, &cancelFlag] { work(i, cancelFlag); });
        } catch (...) {
            stopThreads(); // the started ones wait at `release`: let them go
            throw;
        }
    }

    ~Crew() { stopThreads(); }

    // One repetition of `test` on every thread; false when any stopped on the
    // cancel flag.
    bool runRepetition(int test)
    {
        current = test;
        release.arrive_and_wait();
        finish.arrive_and_wait();
        return std::all_of(completed.begin(), completed.end(), [](char c) { return c != 0; });
    }

    std::vector<std::uint32_t> ms; // the last repetition's time, per thread

private:
    void work(std::size_t index, const std::atomic<int>& cancelFlag)
    {
        const platform::ComputeThreadScope computeScope;
        Workspace& workspace = workspaces[index];
        std::uint32_t seed = 0;
        ThreadPolicy policy(cancelFlag, seed);
        for (;;) {
            release.arrive_and_wait();
            if (current == 0)
                return;
            if (hook)
                hook(current);
            const std::uint32_t start = platform::tickCount();
            completed[index] = runWorkload(current, workspace, policy);
            ms[index] = platform::tickCount() - start;
            finish.arrive_and_wait();
        }
    }

    void stopThreads()
    {
        if (threads.empty())
            return;
        current = 0;
        // Threads that never started arrive in spirit, so the others leave.
        for (std::size_t missing = threads.size(); missing < ms.size(); ++missing)
            release.arrive_and_drop();
        release.arrive_and_wait();
        threads.clear(); // joins
    }

    std::barrier<> release;
    std::barrier<> finish;
    int current = 0; // the test to run; 0 ends the threads
    std::vector<char> completed;
    // Made here, so running out of memory is an exception of the caller's.
    std::vector<Workspace> workspaces;
    const WorkerHook hook = workerHook();
    std::vector<std::jthread> threads;
};

} // namespace

RunOutcome runTestsThreaded(const RunRequest& request, int threadCount, RunResults& results, ThreadTimes& times,
                            const std::atomic<int>& cancelFlag, RunObserver& observer)
{
    std::optional<Crew> crew;
    try {
        crew.emplace(threadCount, cancelFlag);
    } catch (const std::exception& e) { // std::system_error or std::bad_alloc
        throw platform::threadsNotStarted(threadCount, e);
    }
    const TestTimer timeTest = [&](int t, int repetitions) -> std::optional<std::vector<std::uint32_t>> {
        auto& perThread = times.ms[t];
        perThread.assign(static_cast<std::size_t>(threadCount), {});
        for (int r = 1; r <= repetitions; ++r) {
            observer.repetitionStarted(t, r);
            if (!crew->runRepetition(t))
                return std::nullopt;
            for (std::size_t i = 0; i < perThread.size(); ++i)
                perThread[i].push_back(crew->ms[i]);
        }
        std::vector<std::uint32_t> sumsMs;
        for (const std::vector<std::uint32_t>& own : perThread)
            sumsMs.push_back(std::accumulate(own.begin(), own.end(), std::uint32_t{0})); // modulo 2^32
        return sumsMs;
    };
    return runTicked(request, results, observer, timeTest);
}

void setWorkerHook(WorkerHook hook)
{
    workerHook() = std::move(hook);
}

} // namespace bench
