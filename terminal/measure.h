#pragma once
// The terminal's run: each test in rounds of a single-thread repetition and,
// with more threads asked for, one on all of them at once.
#include "bench/rounds.h"
#include "bench/spread.h"
#include "bench/testrun.h"
#include "terminal/interference.h"
#include "platform/core/cputypes.h"

#include <array>
#include <optional>
#include <vector>

namespace terminal {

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
    // The rounds' scalings (bench::TestRounds::scalings): median, lowest,
    // highest.
    bench::Spread scaling(int test) const;
};

// Runs the request with progress on standard error until done or Ctrl+C;
// with perProcessor, each round's single-thread repetitions on each processor
// the program may use, in turn; a processor that goes offline meanwhile
// stops the run, kept in lostProcessor. Raises platform::Error when the
// threads cannot be started.
Measured measure(const bench::RunRequest& request, const bench::RepeatRule& rule, int threads,
                 bool perProcessor = false);

} // namespace terminal
