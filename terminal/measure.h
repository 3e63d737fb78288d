#pragma once
// The terminal's run: the tests once on one thread and, with more threads
// asked for, once more on all of them at once.
#include "bench/multirun.h"
#include "bench/testrun.h"
#include "terminal/interference.h"

#include <array>
#include <cstdint>
#include <vector>

namespace terminal {

// What one invocation measured.
struct Measured {
    bench::RunResults single;   // the single-thread pass
    bench::RunResults threaded; // with threads > 1
    bench::ThreadTimes threadTimes;
    int threads = 1;
    bool cancelled = false;
    std::array<int, bench::TestCount + 1> finished{};                     // passes that finished each test
    std::array<std::vector<std::uint32_t>, bench::TestCount + 1> times; // the single-thread pass's repetitions
    InterferenceSeen interference;                                        // what else ran meanwhile

    int passes() const { return threads > 1 ? 2 : 1; }
    // The results the output gives: the threaded pass's when there is one.
    const bench::RunResults& result() const { return threads > 1 ? threaded : single; }
    // The threaded score per thread as a share of the single-thread score.
    double scaling(int test) const;
};

// Runs the request with progress on standard error until done or Ctrl+C.
// Raises platform::Error when the threads cannot be started.
Measured measure(const bench::RunRequest& request, int threads);

} // namespace terminal
