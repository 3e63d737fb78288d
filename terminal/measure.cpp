/*
 * Carries out a run and gathers what it yields in one Measured. bench::runRounds fills the results
 * and rounds, while a Recorder marks finished tests and passes events on to the progress display.
 * Once it returns, measure() notes a lost processor and the interference seen, ends the progress
 * and calls summarize(), which condenses the raw rounds into the summaries the writers read.
 */
#include "terminal/measure.h"

#include "terminal/output.h"
#include "terminal/progress.h"
#include "platform/core/affinity.h"

#include <algorithm>

namespace terminal {

namespace {

// Keeps what the run reports in Measured and shows its progress.
class Recorder : public bench::RunObserver {
public:
    // Both are held by reference and must outlive the recorder.
    Recorder(Measured& measured, Progress& shown) : m(measured), progress(shown) {}

    void testStarted(int) override {}
    void repetitionStarted(int test, int repetition) override { progress.repetitionStarted(test, repetition, 1); }
    void threadedRepetitionStarted(int test, int repetition, int threads) override
    {
        progress.repetitionStarted(test, repetition, threads);
    }
    void warmupStarted(int test, int warmup, int threads) override { progress.warmupStarted(test, warmup, threads); }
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

// A pass's figures, from its repetitions' times and its results row.
PassSummary passOf(const std::vector<double>& us, const std::vector<std::uint32_t>& ms, const bench::RunResults& r,
                   int test)
{
    // Filled by position: the two zeros are fastestUs and slowestUs, so reordering PassSummary's
    // fields means changing this line.
    PassSummary pass{bench::estimateOf(us), bench::spreadOf(ms), 0, 0, bench::outliersOf(us), r.TestScore[test],
                     r.TestTimeMs[test]};
    // Without a time minmax_element returns the end, which must not be dereferenced; the zeros
    // then stay.
    if (!us.empty()) {
        const auto [fastest, slowest] = std::minmax_element(us.begin(), us.end());
        pass.fastestUs = *fastest;
        pass.slowestUs = *slowest;
    }
    return pass;
}

} // namespace

void Measured::summarize()
{
    for (int t = 1; t <= bench::TestCount; ++t) {
        // Clears what an earlier call left, so an unfinished test has no summary.
        summaries[t].reset();
        if (!finished[t])
            continue;
        const bench::TestRounds& r = rounds[t];
        TestSummary s{passOf(r.singleUs(), r.singleMs(), single, t), std::nullopt, {}, r.count()};
        if (threads > 1) {
            s.threaded = passOf(r.threadedUs(), bench::allThreads(r.threadMs()), threaded, t);
            s.scaling = bench::spreadOf(r.scalings());
        }
        summaries[t] = s;
    }
}

Measured measure(const bench::RunRequest& request, const bench::RepeatRule& rule, int threads, bool perProcessor,
                 bool quiet)
{
    Measured m;
    m.threads = threads;
    if (perProcessor)
        takeProcessors(m);
    ProgressPlan plan{threads > 1 ? 2 : 1, request.repetitions, rule.warmups, std::nullopt, quiet};
    // With auto the count is not known beforehand, so the plan gets the upper limits: 60 seconds
    // become 60,000 ms.
    if (rule.untilPrecise) {
        plan.repetitions = rule.maxRepetitions;
        plan.testLimitMs = 1000.0 * rule.maxSeconds;
    }
    Progress progress(request.ticked, plan);
    Recorder recorder(m, progress);
    // runRounds is handed the watch, so events reach the recorder through it.
    InterferenceWatch watch(recorder);
    m.cancelled = bench::runRounds(request, rule, threads, m.single, m.threaded, m.rounds, interruptFlag, watch,
                                   m.processors) == bench::RunOutcome::Cancelled;
    // Processor 0 is a valid number, so a negative one stands for no refusal.
    for (const bench::TestRounds& rounds : m.rounds)
        if (rounds.refusedBy >= 0)
            m.lostProcessor = rounds.refusedBy;
    m.interference = watch.seen();
    progress.end(m.cancelled);
    m.summarize();
    return m;
}

} // namespace terminal
