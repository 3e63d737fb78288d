#pragma once
// The run's progress on standard error: a bar redrawn in place on a
// terminal, one line per repetition elsewhere, with the time left.
#include "bench/testtable.h"
#include "platform/core/tickcount.h"

#include <QString>
#include <array>
#include <optional>

namespace terminal {

// Whether each test runs its planned repetitions, or at most so many (a test
// that stops once its times agree): then the time left is an upper bound.
enum class PlannedRepetitions { Exactly, AtMost };

// The time a run has spent and has left, from its repetitions' times: no
// clock, so the arithmetic can be tested. A repetition costs the mean of the
// test's timed ones in its pass; before the test has run once in a pass, its
// typical time (bench::Tests) scaled as the tests timed in that pass ran,
// or, with none timed there yet, as those of the other pass ran.
class RunEstimate {
public:
    using Ticked = std::array<bool, bench::TestCount + 1>; // index 1..TestCount
    static constexpr int MaxPasses = 2;                    // pass 0 on one thread, 1 on several

    RunEstimate(const Ticked& ticked, int passes, int repetitions);

    // One repetition of the test finished in that pass, taking ms.
    void timed(int pass, int test, double ms);
    // The test's pass is over: no more repetitions of it, whatever was planned.
    void ended(int pass, int test);

    double spentMs() const;
    // Nothing before the first repetition was timed.
    std::optional<double> leftMs() const;
    // The share done, 0 to 1: spent over spent and left.
    double done() const;

private:
    struct Share {
        int left = 0;  // repetitions to come
        int timed = 0; // repetitions done
        double ms = 0; // their times added
    };
    std::optional<double> scale(int pass) const; // milliseconds per typical one
    double repetitionMs(int pass, int test) const;

    std::array<std::array<Share, bench::TestCount + 1>, MaxPasses> shares{};
};

// "about 12 s left", or "at most 12 s left" when the estimate is a bound:
// whole seconds rounded up, at least 1; minutes from a minute on.
QString leftText(double ms, PlannedRepetitions planned);

class Progress {
public:
    // The ticked tests' repetitions in each pass, exactly or at most so many.
    // The repetitions are timed on `ticks`.
    Progress(const RunEstimate::Ticked& ticked, int passes, int repetitions,
             PlannedRepetitions planned = PlannedRepetitions::Exactly,
             platform::TickSource ticks = platform::tickCount);
    // A bar left without its last word (the run failed) ends its line, so
    // an error line starts on its own.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A repetition lasts until the next one starts or its test finishes; one
    // on several threads belongs to the threaded pass, and its line names
    // them.
    void repetitionStarted(int test, int repetition, int threads);
    void testFinished(int test);
    // The last word, and the bar's line left behind.
    void end(bool cancelled);

private:
    void timeRepetition();
    void show(const QString& what, double done) const;

    const bool onTerminal;
    const int repetitions;
    const PlannedRepetitions planned;
    const platform::TickSource ticks;
    RunEstimate estimate;
    int runningPass = 0;
    int runningTest = 0; // with a repetition under way
    std::uint32_t startedAt = 0;
    bool ended = false;
};

} // namespace terminal
