#include "terminal/measure.h"

#include "terminal/output.h"
#include "terminal/progress.h"

namespace terminal {

namespace {

// Keeps what the run reports in Measured and shows its progress.
class Recorder : public bench::RunObserver {
public:
    Recorder(Measured& measured, Progress& shown, int repetitionCount)
        : m(measured), progress(shown), repetitions(repetitionCount)
    {
    }

    void testStarted(int) override {}
    void repetitionStarted(int test, int repetition) override
    {
        progress.repetitionStarted(test, repetition, repetitions);
    }
    // The single-thread run alone reports each repetition's time.
    void repetitionFinished(int test, int, std::uint32_t ms) override { m.times[test].push_back(ms); }
    void testFinished(int test) override { ++m.finished[test]; }

private:
    Measured& m;
    Progress& progress;
    const int repetitions;
};

int ticked(const bench::RunRequest& request)
{
    int count = 0;
    for (int t = 1; t <= bench::TestCount; ++t)
        count += request.ticked[t] ? 1 : 0;
    return count;
}

} // namespace

double Measured::scaling(int test) const
{
    const double one = single.TestScore[test];
    return one > 0 ? threaded.TestScore[test] / (threads * one) : 0.0;
}

Measured measure(const bench::RunRequest& request, int threads)
{
    Measured m;
    m.threads = threads;
    Progress progress(ticked(request) * request.repetitions * m.passes());
    Recorder recorder(m, progress, request.repetitions);
    InterferenceWatch watch(recorder);
    m.cancelled =
        bench::runTestsUnpumped(request, m.single, interruptFlag, watch) == bench::RunOutcome::Cancelled;
    if (!m.cancelled && threads > 1) {
        progress.startThreadedPass(threads);
        watch.startThreadedPass(threads);
        m.cancelled = bench::runTestsThreaded(request, threads, m.threaded, m.threadTimes, interruptFlag, watch) ==
                      bench::RunOutcome::Cancelled;
    }
    m.interference = watch.seen();
    progress.end(m.cancelled);
    return m;
}

} // namespace terminal
