#pragma once
// What else ran on the machine while each test ran: an observer wrapped round
// the run's own, reading the machine's counters between the timed parts, and
// the lines and the JSON that tell of it.
#include "bench/testrun.h"
#include "platform/core/interference.h"

#include <QJsonObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace terminal {

// One pass of one test: its repetitions' figures, and the busiest other
// process from the test's start to its end.
struct TestInterference {
    platform::Interference figures;
    std::optional<platform::Busiest> busiest;
};

// Index 1..TestCount; empty for a test that did not finish the pass.
using PassInterference = std::array<std::optional<TestInterference>, bench::TestCount + 1>;

struct InterferenceSeen {
    bool machineSeen = false; // without /proc there are no figures
    int threads = 1;          // of the threaded pass
    PassInterference single;
    PassInterference threaded;
    // --per-processor: each processor's part of a test's single-thread
    // pass, by processor number; index 1..TestCount.
    std::array<std::map<int, platform::Interference>, bench::TestCount + 1> processors;

    // A pass's or a processor's figures of the test; nothing where there
    // are none.
    std::optional<platform::Interference> singlePass(int test) const { return figuresOf(single[test]); }
    std::optional<platform::Interference> threadedPass(int test) const { return figuresOf(threaded[test]); }
    std::optional<platform::Interference> onProcessor(int test, int processor) const;

private:
    static std::optional<platform::Interference> figuresOf(const std::optional<TestInterference>& pass);
};

// Passes every call on to the run's observer. Each repetition is a span from
// its start to its end (or to the next start, where the run reports no end,
// as for a threaded repetition);
// the span opens after the inner observer has had its say and closes before,
// so neither it nor the reading is inside. Every process is read at the
// start and the end of each test only: that costs a file each.
class InterferenceWatch : public bench::RunObserver {
public:
    explicit InterferenceWatch(bench::RunObserver& inner,
                               const platform::InterferenceMeter& meter = platform::InterferenceMeter());

    void testStarted(int test) override;
    void repetitionStarted(int test, int repetition) override;
    // The threaded repetitions' figures apart, their share per thread.
    void threadedRepetitionStarted(int test, int repetition, int threads) override;
    // Each processor's part of a round apart as well.
    void processorRepetitionStarted(int test, int repetition, int processor) override;
    void repetitionFinished(int test, int repetition, std::uint32_t ms) override;
    void warmupStarted(int test, int warmup, int threads) override;
    void testFinished(int test) override;

    const InterferenceSeen& seen() const { return result; }

private:
    void openSpan(bool threaded, std::optional<int> processor = std::nullopt);
    void closeSpan();

    bench::RunObserver& inner;
    const platform::InterferenceMeter meter;
    InterferenceSeen result;
    std::optional<platform::MachineTimes> spanStart;
    bool spanThreaded = false;
    std::optional<int> spanProcessor;
    // The test's spans added: on one thread, and on several; and on each
    // processor.
    std::array<std::optional<platform::MachineTimes>, 2> spent;
    std::map<int, platform::MachineTimes> spentOn;
    platform::ProcessTable processesAtStart;
};

// Whether other programs, or the host (steal), used more than a tenth of a
// processor: the machine was busy.
bool othersBusy(const platform::Interference& figures);

// Whether the run's threads had less than 95 % of a processor each, or the
// machine was busy: a contended result.
bool contended(const platform::Interference& figures);

// Whether the run lacked processor time that nobody else took: a contended
// share with the machine not busy, its threads no more than the processors
// (more share them by design), or a quota or a pause seen holding it back.
bool heldBack(const platform::Interference& figures);

// "the run was held back to 76 % of a processor (pauses (SIGSTOP): 12)":
// its share, and what held it back where that shows; and the two apart.
QString heldBackText(const platform::Interference& figures);
QString heldBackShare(const platform::Interference& figures);
QStringList heldBackCauses(const platform::Interference& figures);

// "other programs used 0.7 processors", and what the host took where it
// shows.
QString othersText(const platform::Interference& figures);

// Whether any test's figures, of any pass or processor, were contended;
// nothing where the machine cannot be seen.
std::optional<bool> contendedRun(const InterferenceSeen& seen);

// Lines for standard error, after "brontel: ": one for each pass of a test
// that was contended, with the machine's processors accounted for; once,
// that the machine cannot be seen (unseenLine).
QStringList interferenceWarnings(const InterferenceSeen& seen);
QString unseenLine();

// The figures as a JSON object, without the busiest process.
QJsonObject interferenceJson(const platform::Interference& figures);

// The test's JSON object with "interference" added where there are figures:
// the threaded pass's in the test and the single pass's in its
// "singleThread", or the single pass's in the test.
QJsonObject withInterference(QJsonObject test, const InterferenceSeen& seen, int t);

} // namespace terminal
