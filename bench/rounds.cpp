#include "bench/rounds.h"

#include <algorithm>

#include "bench/statistics.h"
#include "bench/workloads.h"
#include "platform/core/computethread.h"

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
// means another round.
std::optional<Stop> stopAfter(const RepeatRule& rule, int repetitions, const std::vector<std::vector<double>>& passesUs,
                              double seconds)
{
    const int done = static_cast<int>(passesUs.front().size());
    if (!rule.untilPrecise)
        return done >= repetitions ? std::optional(Stop::Count) : std::nullopt;
    if (done < RepeatRule::MinRepetitions)
        return std::nullopt;
    if (std::all_of(passesUs.begin(), passesUs.end(), [&](const std::vector<double>& us) {
            return estimateOf(us).percent() <= rule.precisionPercent;
        }))
        return Stop::Precise;
    if (done >= rule.maxRepetitions)
        return Stop::RepetitionLimit;
    if (seconds >= rule.maxSeconds)
        return Stop::TimeLimit;
    return std::nullopt;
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
    std::vector<double> means(threads.empty() ? 0 : threads.front().size(), 0.0);
    for (const std::vector<Timed>& own : threads)
        for (std::size_t r = 0; r < means.size(); ++r)
            means[r] += static_cast<double>(own[r].us) / static_cast<double>(threads.size());
    return means;
}

std::vector<double> TestRounds::scalings() const
{
    std::vector<double> values;
    if (threads.empty())
        return values;
    for (std::size_t r = 0; r < single.size() && r < threads.front().size(); ++r) {
        // Speeds as 1/time; a time under the clock's resolution counts as 1 us.
        double speeds = 0;
        for (const std::vector<Timed>& own : threads)
            speeds += 1.0 / static_cast<double>(std::max<std::int64_t>(1, own[r].us));
        const auto singleUs = static_cast<double>(std::max<std::int64_t>(1, single[r].us));
        values.push_back(speeds * singleUs / static_cast<double>(threads.size()));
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
        own = {};
        double seconds = 0;
        for (int r = 1;; ++r) {
            observer.repetitionStarted(t, r);
            const std::optional<Timed> one = runner.single(t);
            if (!one)
                return std::nullopt;
            own.single.push_back(*one);
            observer.repetitionFinished(t, r, one->ms);
            std::int64_t roundUs = one->us;
            std::vector<std::vector<double>> passesUs{own.singleUs()};
            if (runner.threaded) {
                observer.threadedRepetitionStarted(t, r, runner.threads);
                const std::optional<std::vector<Timed>> all = runner.threaded(t);
                if (!all)
                    return std::nullopt;
                own.threads.resize(all->size());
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
                     RunResults& threaded, Rounds& rounds, const std::atomic<int>& cancelFlag, RunObserver& observer)
{
    std::optional<Crew> crew;
    if (threads > 1)
        startCrew(crew, threads, cancelFlag);
    Workspace workspace;
    NoPumpPolicy policy{cancelFlag};
    const platform::ComputeThreadScope computeScope; // last, so nothing above dirties the state again
    RoundRunner runner;
    runner.threads = threads;
    runner.single = [&](int test) -> std::optional<Timed> {
        const Stopwatch watch;
        if (!runWorkload(test, workspace, policy))
            return std::nullopt;
        return watch.read();
    };
    if (crew)
        runner.threaded = [&](int test) -> std::optional<std::vector<Timed>> {
            if (!crew->runRepetition(test))
                return std::nullopt;
            return crew->times;
        };
    return runRoundsWith(request, rule, single, threaded, rounds, observer, runner);
}

} // namespace bench
