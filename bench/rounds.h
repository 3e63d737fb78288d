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

    bool untilPrecise = false; // else RunRequest::repetitions rounds
    double precisionPercent = 1; // the mean's 95 % interval within this share of it
    int maxRepetitions = 30;
    int maxSeconds = 60; // of repetitions per test
};

// Why a test's rounds ended.
enum class Stop { Count, Precise, RepetitionLimit, TimeLimit };

// One test's rounds.
struct TestRounds {
    std::vector<Timed> single;               // a repetition per round
    std::vector<std::vector<Timed>> threads; // [thread][round]; none on one thread
    Stop stop = Stop::Count;

    int count() const { return static_cast<int>(single.size()); }
    std::vector<std::uint32_t> singleMs() const;
    std::vector<double> singleUs() const;
    std::vector<std::vector<std::uint32_t>> threadMs() const; // [thread][round]
    std::vector<std::vector<double>> threadUs() const;        // [thread][round]
    // Each round's threads' mean time.
    std::vector<double> threadedUs() const;
    // Each round's scaling: the threads' speeds added over the thread count
    // times that round's single-thread speed.
    std::vector<double> scalings() const;
};
using Rounds = std::array<TestRounds, TestCount + 1>; // index 1..TestCount

// What a round runs; nullopt on a cancel.
struct RoundRunner {
    std::function<std::optional<Timed>(int test)> single;
    // Every thread's time; no function on one thread.
    std::function<std::optional<std::vector<Timed>>(int test)> threaded;
    int threads = 1;
};

// The rounds of the ticked tests through runTicked, the single-thread
// repetitions recorded in `single` and the threaded ones in `threaded`
// (untouched on one thread), each round's times in `rounds`. The observer
// hears repetitionStarted and repetitionFinished for a single-thread
// repetition, threadedRepetitionStarted for a threaded one.
RunOutcome runRoundsWith(const RunRequest& request, const RepeatRule& rule, RunResults& single, RunResults& threaded,
                         Rounds& rounds, RunObserver& observer, const RoundRunner& runner);

// The real run: the single-thread repetitions on the calling thread, the
// threaded ones on `threads` threads (1: none). Raises platform::Error when
// the threads cannot be started.
RunOutcome runRounds(const RunRequest& request, const RepeatRule& rule, int threads, RunResults& single,
                     RunResults& threaded, Rounds& rounds, const std::atomic<int>& cancelFlag, RunObserver& observer);

} // namespace bench
