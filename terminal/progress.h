#pragma once
// The run's progress on standard error: a bar redrawn in place on a
// terminal, one line per repetition elsewhere, with the time left.
#include "bench/testtable.h"
#include "platform/core/tickcount.h"

#include <QString>
#include <array>
#include <optional>

namespace terminal {

// What a run plans for each ticked test: its passes, its warm-up rounds and
// its repetitions, exactly so many or, with --repetitions auto, at most so
// many and no further round once its rounds took testLimitMs.
struct ProgressPlan {
    int passes = 1;
    int repetitions = 1;
    int warmups = 0;
    std::optional<double> testLimitMs;
    bool quiet = false; // --quiet: no progress lines at all
};

// The time a run has spent and has left, from its repetitions' times: no
// clock, so the arithmetic can be tested. A repetition (warm-up or timed)
// costs the mean of the test's timed ones in its pass; before the test has
// run once in a pass, its typical time (bench::Tests) scaled as the tests
// timed in that pass ran, or, with none timed there yet, as those of the
// other pass ran.
class RunEstimate {
public:
    using Ticked = std::array<bool, bench::TestCount + 1>; // index 1..TestCount
    static constexpr int MaxPasses = 2;                    // pass 0 on one thread, 1 on several

    RunEstimate(const Ticked& ticked, int passes, int repetitions, int warmups = 0);

    // One repetition of the test finished in that pass, taking ms.
    void timed(int pass, int test, double ms, bool warmup = false);
    // The test's pass is over: no more repetitions of it, whatever was planned.
    void ended(int pass, int test);

    double spentMs() const;
    // Nothing before the first repetition was timed.
    std::optional<double> leftMs() const;
    // Whether leftMs leans on a typical time: a test with repetitions to come
    // in a pass has not run there yet, and machines differ in how their
    // tests' times compare.
    bool guessed() const;
    // A bound on the time left when no test may start a round after its
    // rounds took testLimitMs: what is left of each test's limit, and for a
    // test under way its longest repetition in each pass, by which its last
    // round may pass the limit. It never rises: a round longer than any
    // before uses up as much of the limit. Nothing while a warm-up is to come,
    // whose time nothing bounds.
    std::optional<double> boundMs(double testLimitMs) const;
    // The share done, 0 to 1: spent over spent and left.
    double done() const;

private:
    struct Share {
        int left = 0;           // repetitions to come
        int warmupsLeft = 0;    // warm-up rounds to come
        int timed = 0;          // repetitions done, warm-ups too
        double ms = 0;          // their times added
        double roundsMs = 0;    // the timed repetitions' alone
        double longestMs = 0;   // the longest of those
    };
    std::optional<double> scale(int pass) const; // milliseconds per typical one
    double repetitionMs(int pass, int test) const;

    std::array<std::array<Share, bench::TestCount + 1>, MaxPasses> shares{};
};

// The time left as the progress says it: "about 12 s left", "at most 5 min
// 3 s left", or with both "about 12 s, at most 5 min 3 s left" (an estimate
// not below the bound is left out); an estimate from typical times is
// marked as a guess. Whole seconds rounded up, at least 1; minutes from a
// minute on. Empty with neither.
QString leftText(std::optional<double> aboutMs, std::optional<double> atMostMs, bool guessed = false);

class Progress {
public:
    // The ticked tests run as planned; the repetitions are timed on `ticks`.
    Progress(const RunEstimate::Ticked& ticked, const ProgressPlan& plan,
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
    void warmupStarted(int test, int warmup, int threads);
    void testFinished(int test);
    // The last word, and the bar's line left behind.
    void end(bool cancelled);

private:
    void started(int test, int threads, bool warmup);
    QString leftNow() const;
    void timeRepetition();
    void show(const QString& what, double done) const;

    const bool onTerminal;
    const ProgressPlan plan;
    const platform::TickSource ticks;
    RunEstimate estimate;
    int runningPass = 0;
    int runningTest = 0; // with a repetition under way
    bool runningWarmup = false;
    std::uint32_t startedAt = 0;
    bool ended = false;
};

} // namespace terminal
