#pragma once
// How far a test's repetitions varied: the figures the terminal gives with
// --repetitions and its warning of a busy machine. Widget-free.
#include <cstdint>
#include <vector>

namespace bench {

// Minimum, median and maximum of some repetitions' times in milliseconds
// (or of any figures, such as the rounds' scalings); all 0 when there are
// none.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;

    // max - min in percent of min; 0 when min is 0.
    double percent() const;
    // The slowest more than 10 % above the quickest: the score is not steady.
    bool unsteady() const;
};

Spread spreadOf(std::vector<double> values);
Spread spreadOf(const std::vector<std::uint32_t>& ms);

// Every thread's times in one list: the spread of a multi-threaded pass.
std::vector<std::uint32_t> allThreads(const std::vector<std::vector<std::uint32_t>>& perThread);

} // namespace bench
