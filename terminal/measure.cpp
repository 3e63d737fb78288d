#include "terminal/measure.h"

#include "terminal/output.h"
#include "terminal/progress.h"

namespace terminal {

namespace {

// Keeps what the run reports in Measured and shows its progress.
class Recorder : public bench::RunObserver {
public:
    Recorder(Measured& measured, Progress& shown) : m(measured), progress(shown) {}

    void testStarted(int) override {}
    void repetitionStarted(int test, int repetition) override { progress.repetitionStarted(test, repetition); }
    // The single-thread run alone reports each repetition's time.
    void repetitionFinished(int test, int, std::uint32_t ms) override { m.times[test].push_back(ms); }
    void testFinished(int test) override
    {
        ++m.finished[test];
        progress.testFinished(test);
    }

private:
    Measured& m;
    Progress& progress;
};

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
    Progress progress(request.ticked, m.passes(), request.repetitions);
    Recorder recorder(m, progress);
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
