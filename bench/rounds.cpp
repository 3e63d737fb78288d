/*
 * Times each test in rounds, a single-thread part and then, with several threads, a threaded part,
 * until a rule ends them. runRounds builds the real thing, a crew and a RoundRunner of functions
 * around it; runRoundsWith holds the loop and reaches threads and processors only through that
 * runner. Its timer, passed to runTicked, warms up, then adds each round's times to the test's
 * TestRounds and asks stopAfter whether to go on. At the end sumsOf turns the rounds into the sums
 * runTicked gets, while the TestRounds methods derive the figures for statistics from the same
 * times.
 */
#include "bench/rounds.h"

#include <algorithm>

#include "bench/statistics.h"
#include "bench/workloads.h"
#include "platform/core/affinity.h"
#include "platform/core/computethread.h"
#include "platform/core/errors.h"

namespace bench {

namespace {

template <class Value, class Field>
std::vector<Value> each(const std::vector<Timed>& times, Field field)
{
    std::vector<Value> values;
    values.reserve(times.size());
    for (const Timed& time : times)
        values.push_back(static_cast<Value>(time.*field));
    return values;
}

// Each row's sums for runTicked: the single-thread one, then the threads'.
std::vector<TestSums> sumsOf(const TestRounds& rounds)
{
    const auto sum = [](const std::vector<Timed>& times) {
        std::uint32_t ms = 0; // modulo 2^32, as the tick counter counts
        for (const Timed& time : times)
            ms += time.ms;
        return ms;
    };
    // The order must match `rows` in runRoundsWith, where the single-thread results come first.
    // With processors, `single` holds a mean per round, so this adds up means and not every
    // repetition.
    std::vector<TestSums> sums{{{sum(rounds.single)}, rounds.count()}};
    if (!rounds.threads.empty()) {
        TestSums threaded{{}, rounds.count()};
        for (const std::vector<Timed>& own : rounds.threads)
            threaded.ms.push_back(sum(own));
        sums.push_back(threaded);
    }
    return sums;
}

// The rule's word after a round: passesUs holds each pass's times so far
// (microseconds, a value per round), seconds what all of them took; nothing
// means another round. A limit's count does not hang on the times, so its
// interval may be judged before FirstCheck without favouring lucky rounds.
std::optional<Stop> stopAfter(const RepeatRule& rule, int repetitions, const std::vector<std::vector<double>>& passesUs,
                              double seconds)
{
    // Needs at least one pass. The first one's length stands for all, since a round adds one value
    // to each.
    const int done = static_cast<int>(passesUs.front().size());
    if (!rule.untilPrecise)
        return done >= repetitions ? std::optional(Stop::Count) : std::nullopt;
    if (done < RepeatRule::MinRepetitions)
        return std::nullopt;
    // With a maximum of 5 rounds, rounds 3 and 4 are not judged, as they come before FirstCheck;
    // round 5 is, and ends as Precise or, if any pass is too wide, as RepetitionLimit.
    const bool countLimit = done >= rule.maxRepetitions;
    const bool timeLimit = seconds >= rule.maxSeconds;
    const auto precise = [&](const std::vector<double>& us) {
        return estimateOf(us).percent() <= rule.precisionPercent;
    };
    // Judged ahead of the limits, so a test that is precise in the very round that reaches a limit
    // reports Precise. One wide pass is enough to go on.
    if ((done >= RepeatRule::FirstCheck || countLimit || timeLimit) &&
        std::all_of(passesUs.begin(), passesUs.end(), precise))
        return Stop::Precise;
    if (countLimit)
        return Stop::RepetitionLimit;
    if (timeLimit)
        return Stop::TimeLimit;
    return std::nullopt;
}

// A round's single-thread repetition, or one on each processor in turn (and
// their mean), recorded in `own`; nothing on a cancel.
std::optional<Timed> singleRound(const RoundRunner& runner, int test, int round, TestRounds& own,
                                 RunObserver& observer)
{
    if (runner.processors.empty()) {
        const std::optional<Timed> one = runner.single(test);
        if (one) {
            own.single.push_back(*one);
            // Asked straight after the repetition, so it names where the thread ended, which need
            // not be where it ran all along.
            own.singleProcessor.push_back(runner.where ? runner.where() : -1);
        }
        return one;
    }
    // Summed in 64 bits, so many long repetitions cannot wrap before the division. The mean is cut
    // to whole units: 10 ms and 11 ms give 10 ms.
    std::uint64_t ms = 0;
    std::int64_t us = 0;
    for (std::size_t p = 0; p < runner.processors.size(); ++p) {
        if (!runner.pin(runner.processors[p])) {
            own.refusedBy = runner.processors[p];
            return std::nullopt;
        }
        observer.processorRepetitionStarted(test, round, runner.processors[p]);
        const std::optional<Timed> one = runner.single(test);
        if (!one)
            return std::nullopt;
        // Kept before the round is whole: a cancel on the third of four processors leaves the
        // first two lists one longer than `single`, so it is `single` that counts the finished
        // rounds.
        own.processors[p].push_back(*one);
        ms += one->ms;
        us += one->us;
    }
    const auto count = static_cast<std::int64_t>(runner.processors.size());
    const Timed mean{static_cast<std::uint32_t>(ms / static_cast<std::uint64_t>(count)), us / count};
    own.single.push_back(mean);
    return mean;
}

// Hears nothing: a warm-up's turns on each processor are no repetitions to
// watch.
class Unheard : public RunObserver {
public:
    void testStarted(int) override {}
    void testFinished(int) override {}
};

// The test's untimed rounds, each as a timed one runs; false on a cancel or
// a refused processor (then in own.refusedBy).
bool warmUp(const RoundRunner& runner, int test, int warmups, TestRounds& own, RunObserver& observer)
{
    for (int w = 1; w <= warmups; ++w) {
        // A scratch record, so that warm-up times never reach `own`. Its processor lists need
        // their size first, because singleRound indexes them; only a refusal is carried over.
        TestRounds untimed;
        untimed.processors.resize(runner.processors.size());
        observer.warmupStarted(test, w, 1);
        Unheard unheard;
        if (!singleRound(runner, test, w, untimed, unheard)) {
            own.refusedBy = untimed.refusedBy;
            return false;
        }
        if (runner.threaded) {
            observer.warmupStarted(test, w, runner.threads);
            if (!runner.threaded(test))
                return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::uint32_t> TestRounds::singleMs() const
{
    return each<std::uint32_t>(single, &Timed::ms);
}

std::vector<double> TestRounds::singleUs() const
{
    return each<double>(single, &Timed::us);
}

std::vector<std::vector<std::uint32_t>> TestRounds::threadMs() const
{
    std::vector<std::vector<std::uint32_t>> all;
    for (const std::vector<Timed>& own : threads)
        all.push_back(each<std::uint32_t>(own, &Timed::ms));
    return all;
}

std::vector<std::vector<double>> TestRounds::threadUs() const
{
    std::vector<std::vector<double>> all;
    for (const std::vector<Timed>& own : threads)
        all.push_back(each<double>(own, &Timed::us));
    return all;
}

std::vector<double> TestRounds::threadedUs() const
{
    // Sized by the first thread's rounds, so the others need as many. Two threads taking 100 and
    // 300 us in a round give 200.
    std::vector<double> means(threads.empty() ? 0 : threads.front().size(), 0.0);
    for (const std::vector<Timed>& own : threads)
        for (std::size_t r = 0; r < means.size(); ++r)
            means[r] += static_cast<double>(own[r].us) / static_cast<double>(threads.size());
    return means;
}

std::vector<double> TestRounds::processorUs(std::size_t processor) const
{
    return each<double>(processors[processor], &Timed::us);
}

std::vector<double> TestRounds::scalings() const
{
    // Speeds as 1/time; a time under the clock's resolution counts as 1 us.
    const auto speed = [](const Timed& time) { return 1.0 / static_cast<double>(std::max<std::int64_t>(1, time.us)); };
    std::vector<double> values;
    if (threads.empty())
        return values;
    const std::size_t used = std::min(threads.size(), processors.size());
    // A cancel between the two parts of a round leaves `single` one longer than the threads'
    // lists; only rounds that have both are compared.
    for (std::size_t r = 0; r < single.size() && r < threads.front().size(); ++r) {
        double speeds = 0;
        for (const std::vector<Timed>& own : threads)
            speeds += speed(own[r]);
        // Four threads at 1000 us each against 500 us alone: 4 x 0.001 over 4 x 0.002 is a scaling
        // of 0.5.
        double alone = speed(single[r]) * static_cast<double>(threads.size());
        if (used > 0) {
            // With more threads than processors, all processors count once: 8 threads at 2000 us
            // on 4 processors of 1000 us each give 0.004 over 0.004, a scaling of 1.
            alone = 0;
            for (std::size_t p = 0; p < used; ++p)
                alone += speed(processors[p][r]);
        }
        values.push_back(speeds / alone);
    }
    return values;
}

RunOutcome runRoundsWith(const RunRequest& request, const RepeatRule& rule, RunResults& single, RunResults& threaded,
                         Rounds& rounds, RunObserver& observer, const RoundRunner& runner)
{
    std::vector<RunResults*> rows{&single};
    if (runner.threaded)
        rows.push_back(&threaded);
    const TestTimer timeTest = [&](int t, int repetitions) -> std::optional<std::vector<TestSums>> {
        TestRounds& own = rounds[t];
        // Drops what an earlier run left for this test; the resize below must follow it, or
        // singleRound would index empty lists.
        own = {};
        double seconds = 0;
        own.processors.resize(runner.processors.size());
        if (!warmUp(runner, t, rule.warmups, own, observer))
            return std::nullopt;
        // No bound of its own: the loop ends by stopAfter's word, a cancel or a refused processor.
        // Warm-ups are over by now and do not count towards `seconds`.
        for (int r = 1;; ++r) {
            observer.repetitionStarted(t, r);
            const std::optional<Timed> one = singleRound(runner, t, r, own, observer);
            if (!one)
                return std::nullopt;
            observer.repetitionFinished(t, r, one->ms);
            // One repetition, or one on each processor: the mean's times as many.
            std::int64_t roundUs = one->us * std::max<std::int64_t>(1, std::ssize(own.processors));
            // Built anew each round from all times so far. With processors each one is a pass of
            // its own, so an unsteady one cannot hide in the mean.
            std::vector<std::vector<double>> passesUs;
            for (std::size_t p = 0; p < own.processors.size(); ++p)
                passesUs.push_back(own.processorUs(p)); // each precise, with --repetitions auto
            if (passesUs.empty())
                passesUs.push_back(own.singleUs());
            if (runner.threaded) {
                observer.threadedRepetitionStarted(t, r, runner.threads);
                const std::optional<std::vector<Timed>> all = runner.threaded(t);
                if (!all)
                    return std::nullopt;
                // Makes the lists in the first round; later rounds have the same thread count and
                // keep what is there.
                own.threads.resize(all->size());
                // The threads run side by side, so the round lasts as long as its slowest. Four
                // processors with a mean of 250000 us and a slowest thread of 400000 us add 1.4 s.
                std::int64_t slowest = 0;
                for (std::size_t i = 0; i < all->size(); ++i) {
                    own.threads[i].push_back((*all)[i]);
                    slowest = std::max(slowest, (*all)[i].us);
                }
                roundUs += slowest;
                passesUs.push_back(own.threadedUs());
            }
            seconds += static_cast<double>(roundUs) / 1e6;
            if (const std::optional<Stop> stop = stopAfter(rule, repetitions, passesUs, seconds)) {
                own.stop = *stop;
                return sumsOf(own);
            }
        }
    };
    return runTicked(request, rows, observer, timeTest);
}

RunOutcome runRounds(const RunRequest& request, const RepeatRule& rule, int threads, RunResults& single,
                     RunResults& threaded, Rounds& rounds, const std::atomic<int>& cancelFlag, RunObserver& observer,
                     const std::vector<int>& processors)
{
    // Fewer threads than processors: on the first ones, whose own speeds
    // their scaling is measured against; more share them all.
    const std::vector<int> threadPins(processors.begin(),
                                      processors.size() > static_cast<std::size_t>(threads)
                                          ? processors.begin() + threads
                                          : processors.begin());
    std::optional<Crew> crew;
    // With 8 processors and 4 threads the pins are the first four; with 8 threads the list is
    // empty and no worker is pinned.
    if (threads > 1)
        startCrew(crew, threads, cancelFlag, threadPins); // before the calling thread's pin, which they would inherit
    std::optional<platform::KeptProcessors> kept;
    if (!processors.empty())
        kept.emplace();
    Workspace workspace;
    WorkloadContext context = WorkloadContext::unpumped(cancelFlag);
    const platform::ComputeThreadScope computeScope; // last, so nothing above dirties the state again
    // Its functions refer to this function's locals, so it must not outlive the call.
    RoundRunner runner;
    runner.threads = threads;
    runner.processors = processors;
    runner.pin = [](int processor) {
        try {
            platform::pinCallingThread(processor);
            return true;
        } catch (const platform::Error&) { // gone offline: what finished is kept
            return false;
        }
    };
    runner.where = [] { return platform::currentProcessor().value_or(-1); };
    runner.single = [&](int test) -> std::optional<Timed> {
        const Stopwatch watch;
        if (!runWorkload(test, workspace, context))
            return std::nullopt;
        return watch.read();
    };
    // Left empty without a crew, which is how runRoundsWith knows there is no threaded part and
    // leaves `threaded` alone.
    if (crew)
        runner.threaded = [&](int test) -> std::optional<std::vector<Timed>> {
            if (!crew->runRepetition(test))
                return std::nullopt;
            // A copy, since the crew writes over its times in the next repetition.
            return crew->times;
        };
    return runRoundsWith(request, rule, single, threaded, rounds, observer, runner);
}

} // namespace bench
