#include "bench/multirun.h"

#include <algorithm>
#include <barrier>
#include <climits>
#include <exception>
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
    const int repetitions = std::max(1, request.repetitions);
    std::optional<Crew> crew;
    try {
        crew.emplace(threadCount, cancelFlag);
    } catch (const std::exception& e) { // std::system_error or std::bad_alloc
        throw platform::Error(
            QStringLiteral("cannot start %1 threads: %2").arg(threadCount).arg(QString::fromLocal8Bit(e.what())));
    }
    bool allTicked = true;
    for (int t = 1; t <= TestCount; ++t) {
        if (!request.ticked[t]) {
            allTicked = false;
            continue;
        }
        observer.testStarted(t);
        auto& perThread = times.ms[t];
        perThread.assign(static_cast<std::size_t>(threadCount), {});
        for (int r = 1; r <= repetitions; ++r) {
            observer.repetitionStarted(t, r);
            if (!crew->runRepetition(t))
                return RunOutcome::Cancelled;
            for (int i = 0; i < threadCount; ++i)
                perThread[static_cast<std::size_t>(i)].push_back(crew->ms[static_cast<std::size_t>(i)]);
        }
        std::int64_t score = 0;
        std::int64_t averages = 0;
        for (const std::vector<std::uint32_t>& own : perThread) {
            std::uint32_t sum = 0; // modulo 2^32, as runTests sums
            for (const std::uint32_t ms : own)
                sum += ms;
            const auto average = static_cast<std::int32_t>(sum / static_cast<std::uint32_t>(repetitions));
            score += scoreForAverage(average);
            averages += average;
        }
        results.TestTimeMs[t] = static_cast<std::int32_t>(averages / threadCount);
        results.TestScore[t] = static_cast<std::int32_t>(std::min<std::int64_t>(score, INT32_MAX));
        observer.testFinished(t);
    }
    if (allTicked) {
        std::int64_t total = 0;
        for (int t = 1; t <= TestCount; ++t)
            total += results.TestScore[t];
        results.TotalScore = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
        results.AllTestsDone = true;
    }
    return RunOutcome::Finished;
}

void setWorkerHook(WorkerHook hook)
{
    workerHook() = std::move(hook);
}

} // namespace bench
