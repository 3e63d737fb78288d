#pragma once
// The terminal's run: each test in rounds of one single-thread repetition
// and, with threads, one on all of them released together, so a slow spell
// of the machine meets both alike; a fixed count of rounds, or as many as the
// mean time needs to be precise. Widget-free.
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "bench/crew.h"
#include "bench/testrun.h"

namespace bench {

// How the terminal repeats each test when no fixed count is asked for.
struct RepeatRule {
    static constexpr int MinRepetitions = 3; // the fewest an interval means anything with
    // The fewest before the precision is first judged. Stopping at the first
    // round whose interval looks narrow enough favours rounds that happened
    // to agree, and the interval then misses the true mean more often than 5 %
    // (one time in ten from three repetitions on); from twelve it holds it in
    // 94 to 96 % of simulated runs (benchmarks/stoprule_simulation.cpp).
    static constexpr int FirstCheck = 12;

    bool untilPrecise = false; // else RunRequest::repetitions rounds
    double precisionPercent = 1; // the mean's 95 % interval within this share of it
    int maxRepetitions = 30;
    int maxSeconds = 60; // of repetitions per test
    // Untimed rounds of each test before its timed ones, whatever the count.
    int warmups = 0;
};

// Why a test's rounds ended. Precise: every pass's interval is within the
// precision, also when a limit came before FirstCheck.
enum class Stop { Count, Precise, RepetitionLimit, TimeLimit };

// One test's rounds.
struct TestRounds {
    std::vector<Timed> single;               // a repetition per round
    std::vector<std::vector<Timed>> threads; // [thread][round]; none on one thread
    // Each processor's own repetitions, [processor][round], where a round
    // runs one on each in turn; then single holds each round's mean of them.
    std::vector<std::vector<Timed>> processors;
    // Elsewhere, where each round's single-thread repetition ended; -1 where
    // the system does not say.
    std::vector<int> singleProcessor;
    Stop stop = Stop::Count;
    // The processor that refused the thread and stopped the run in this
    // test (RoundRunner::pin); -1: none.
    int refusedBy = -1;

    int count() const { return static_cast<int>(single.size()); }
    std::vector<std::uint32_t> singleMs() const;
    std::vector<double> singleUs() const;
    std::vector<std::vector<std::uint32_t>> threadMs() const; // [thread][round]
    std::vector<std::vector<double>> threadUs() const;        // [thread][round]
    // Each round's threads' mean time.
    std::vector<double> threadedUs() const;
    std::vector<double> processorUs(std::size_t processor) const; // [round]
    // Each round's scaling: the threads' speeds added over the thread count
    // times that round's single-thread speed; with each processor's own
    // repetitions, over the sum of the speeds of the processors the threads
    // ran on, the first N for N threads (all of them for more).
    std::vector<double> scalings() const;
};
using Rounds = std::array<TestRounds, TestCount + 1>; // index 1..TestCount

// What a round runs; nullopt on a cancel.
struct RoundRunner {
    std::function<std::optional<Timed>(int test)> single;
    // Every thread's time; no function on one thread.
    std::function<std::optional<std::vector<Timed>>(int test)> threaded;
    int threads = 1;
    // Each round's single-thread repetition once on each of these, pinned
    // there by pin() first; none: one, wherever the system runs it, which
    // where() tells (-1 unknown; no function: unknown).
    std::vector<int> processors;
    // False when the processor refused the thread (it went offline): the run
    // stops there, as on a cancel, and the test's rounds say which one.
    std::function<bool(int processor)> pin;
    std::function<int()> where;
};

// The rounds of the ticked tests through runTicked, each test's warm-up
// rounds (rule.warmups, heard as warmupStarted) first, the single-thread
// repetitions (each round's mean over the processors, with them) recorded
// in `single` and the threaded ones in `threaded`
// (untouched on one thread), each round's times in `rounds`. The observer
// hears repetitionStarted and repetitionFinished for a single-thread
// repetition, threadedRepetitionStarted for a threaded one.
RunOutcome runRoundsWith(const RunRequest& request, const RepeatRule& rule, RunResults& single, RunResults& threaded,
                         Rounds& rounds, RunObserver& observer, const RoundRunner& runner);

// The real run: the single-thread repetitions on the calling thread, the
// threaded ones on `threads` threads (1: none). With `processors`, each
// round's single-thread repetitions run pinned on each of them in turn, and
// fewer threads than processors are pinned to the first ones; the calling
// thread may use all of them again at the end. A processor that refuses the
// thread stops the run as a cancel does, named in its test's refusedBy.
// Raises platform::Error when the threads cannot be started.
RunOutcome runRounds(const RunRequest& request, const RepeatRule& rule, int threads, RunResults& single,
                     RunResults& threaded, Rounds& rounds, const std::atomic<int>& cancelFlag, RunObserver& observer,
                     const std::vector<int>& processors = {});

} // namespace bench
