#pragma once
// --per-processor: each processor's own speed in a run's output and JSON,
// the threads' scaling against those speeds, and the figures of a burn-in
// that loads one processor at a time.
#include "terminal/measure.h"
#include "bench/statistics.h"
#include "platform/core/sysinfo.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace terminal {

// The share of speed by which a processor is named slower than the fastest.
constexpr double SlowerPercent = 10;

// One processor's repetitions of a test.
struct ProcessorFigures {
    int processor = 0;
    bench::Estimate time;     // microseconds
    std::int32_t score = 0;   // from the whole milliseconds, as the report's
    double slowerPercent = 0; // its speed below the fastest processor's
};

// Each processor's figures of a finished test, in the run's order of them.
std::vector<ProcessorFigures> processorFigures(const Measured& m, int test);

// An empty line, then a table of each processor's mean time and score per
// finished test, a line per kind of core where the kernel tells them apart,
// and a line per processor more than SlowerPercent slower than the fastest
// on a test (on a virtual machine, as measured during this run); nothing
// without --per-processor.
QStringList perProcessorLines(const Measured& m, const platform::SystemInfo& system = platform::systemInfo());

// With threads but without --per-processor: the line saying which processor
// the single-thread figures came from; nothing otherwise.
QStringList singleSourceLines(const Measured& m);

// The end of a test's scaling line: which processors' own speeds the
// threads were measured against; empty without --per-processor.
QString scalingBasis(const Measured& m);

// "processor 3", "processors 0-3,8".
QString processorsText(const std::vector<int>& processors);

// "only processors 0 of this machine's 2 may be used ...": the processors
// the affinity mask leaves out; empty when it leaves none.
QString restrictionLine(const std::vector<int>& processors, int onlineProcessors);

// The JSON's: the run's processors and kinds of core, and a test's figures
// added to its object (each processor's, each kind's, the scaling's
// processors; without --per-processor, where the single thread ran).
QJsonObject processorsJson(const Measured& m);
QJsonObject withProcessors(QJsonObject test, const Measured& m, int t);

// A burn-in one processor at a time: its processors, how long each was
// loaded and the steps it made meanwhile, its turn's length; its JSON object.
struct EachBurn {
    std::vector<int> processors;
    std::vector<long long> loadedMs; // in the same order
    int secondsEach = 0;
    int onlineProcessors = 0;
    std::vector<std::uint64_t> steps; // in the same order

    // The i-th processor's own steps per second while it was loaded; 0 when
    // it never was.
    double stepsPerSecond(std::size_t i) const
    {
        return i < steps.size() && loadedMs[i] > 0 ? double(steps[i]) * 1000 / double(loadedMs[i]) : 0;
    }
};
QJsonObject eachBurnJson(const EachBurn& burn);

} // namespace terminal
