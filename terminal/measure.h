#pragma once
// The terminal's run: each test in rounds of a single-thread repetition and,
// with more threads asked for, one on all of them at once.
#include "bench/rounds.h"
#include "bench/spread.h"
#include "bench/statistics.h"
#include "bench/testrun.h"
#include "terminal/interference.h"
#include "platform/core/cputypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace terminal {

// One pass of a test summed up, as every writer (the text, JSON, CSV and
// Markdown, Prometheus) prints it.
struct PassSummary {
    bench::Estimate time; // of the repetitions' microseconds (with threads, each round's threads' mean)
    bench::Spread ms;     // of their whole milliseconds (with threads, every thread's)
    double fastestUs = 0; // of the repetitions time is of
    double slowestUs = 0;
    bench::Outliers outliers; // of the repetitions time is of
    std::int32_t score = 0;
    std::int32_t averageMs = 0;
};

struct TestSummary {
    PassSummary single;
    std::optional<PassSummary> threaded; // with threads above 1
    bench::Spread scaling;               // with threads above 1: the rounds' scalings
    int rounds = 0;

    // The pass the test's score is of: the threads' when there are some.
    const PassSummary& result() const { return threaded ? *threaded : single; }
};

// What one invocation measured.
struct Measured {
    bench::RunResults single;   // the single-thread repetitions
    bench::RunResults threaded; // with threads > 1
    bench::Rounds rounds;
    int threads = 1;
    bool cancelled = false;
    std::optional<int> lostProcessor; // the run stopped: it refused the thread
    std::array<bool, bench::TestCount + 1> finished{}; // every round of the test done
    InterferenceSeen interference;                     // what else ran meanwhile
    // --per-processor: the processors each ran alone, in order (the
    // rounds' processors), the machine's online count and its kinds of core.
    std::vector<int> processors;
    int onlineProcessors = 0;
    std::vector<platform::CoreType> coreTypes;

    // The results the output gives: the threaded ones when there are some.
    const bench::RunResults& result() const { return threads > 1 ? threaded : single; }
    // Each finished test summed up once, by summarize() when the run ends.
    std::array<std::optional<TestSummary>, bench::TestCount + 1> summaries;

    void summarize();
    // A finished test's summary.
    const TestSummary& summary(int test) const { return *summaries[test]; }
};

// Runs the request with progress on standard error until done or Ctrl+C;
// with perProcessor, each round's single-thread repetitions on each processor
// the program may use, in turn; a processor that goes offline meanwhile
// stops the run, kept in lostProcessor; quiet: no progress. Raises
// platform::Error when the threads cannot be started.
Measured measure(const bench::RunRequest& request, const bench::RepeatRule& rule, int threads,
                 bool perProcessor = false, bool quiet = false);

} // namespace terminal
