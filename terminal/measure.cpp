#include "terminal/measure.h"

#include "terminal/output.h"
#include "terminal/progress.h"
#include "platform/core/affinity.h"

namespace terminal {

namespace {

// Keeps what the run reports in Measured and shows its progress.
class Recorder : public bench::RunObserver {
public:
    Recorder(Measured& measured, Progress& shown) : m(measured), progress(shown) {}

    void testStarted(int) override {}
    void repetitionStarted(int test, int repetition) override { progress.repetitionStarted(test, repetition, 1); }
    void threadedRepetitionStarted(int test, int repetition, int threads) override
    {
        progress.repetitionStarted(test, repetition, threads);
    }
    void testFinished(int test) override
    {
        m.finished[test] = true;
        progress.testFinished(test);
    }

private:
    Measured& m;
    Progress& progress;
};

// The processors this run may use (taskset narrows them) and their kinds.
void takeProcessors(Measured& m)
{
    m.processors = platform::allowedProcessors();
    m.onlineProcessors = platform::onlineProcessorCount();
    m.coreTypes = platform::coreTypes();
}

} // namespace

bench::Spread Measured::scaling(int test) const
{
    return bench::spreadOf(rounds[test].scalings());
}

Measured measure(const bench::RunRequest& request, const bench::RepeatRule& rule, int threads, bool perProcessor)
{
    Measured m;
    m.threads = threads;
    if (perProcessor)
        takeProcessors(m);
    const int repetitions = rule.untilPrecise ? rule.maxRepetitions : request.repetitions;
    Progress progress(request.ticked, threads > 1 ? 2 : 1, repetitions,
                      rule.untilPrecise ? PlannedRepetitions::AtMost : PlannedRepetitions::Exactly);
    Recorder recorder(m, progress);
    InterferenceWatch watch(recorder);
    m.cancelled = bench::runRounds(request, rule, threads, m.single, m.threaded, m.rounds, interruptFlag, watch,
                                   m.processors) == bench::RunOutcome::Cancelled;
    for (const bench::TestRounds& rounds : m.rounds)
        if (rounds.refusedBy >= 0)
            m.lostProcessor = rounds.refusedBy;
    m.interference = watch.seen();
    progress.end(m.cancelled);
    return m;
}

} // namespace terminal
