#pragma once
// --prometheus: a run's or a burn-in's figures as a metrics file in
// node_exporter's textfile folder, which publishes it for Prometheus. The
// file is replaced whole (mode 0644: the collector runs as another user), so
// the collector reads the old file or the new one, never half of one.
#include "terminal/burnin.h"
#include "terminal/burnfigures.h"
#include "terminal/measure.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace terminal {

// The run's metrics: per test and thread count its score, mean time, the
// count of repetitions and from two on the interval, with threads its
// scaling, each pass's share of a processor; the total when all five ran;
// whether the run was contended; when it ended; the machine.
QByteArray runMetrics(const Measured& m, const QDateTime& end);

// How a burn-in ended, as its metrics say it.
enum class BurnOutcome { Finished, WrongResultFound, TemperatureLimit, Interrupted };

// A burn-in as its metrics file tells it: each second the figures of its
// progress line, at the end those of its summary and the outcome.
struct BurnInState {
    double elapsedSeconds = 0;
    int processors = 0;
    double stepsPerSecond = 0; // all processors together
    double busy = 0;           // processors' worth of processor time used
    int wrongResults = 0;
    std::optional<double> hottestCelsius;
    std::optional<double> clockMHz;
    std::optional<BurnOutcome> outcome; // nothing while it runs
    QDateTime written;
    // One processor at a time (--per-processor): the turn's length, each
    // processor's loaded time so far, the one loaded now (while it runs),
    // and where a wrong result came from.
    std::optional<int> secondsEach;
    std::map<int, double> loadedSeconds;
    std::map<int, double> loadedStepsPerSecond; // each processor's own while loaded
    std::optional<int> loadedProcessor;
    std::optional<std::pair<int, int>> wrongProcessorAndCycle;
};

QByteArray burnInMetrics(const BurnInState& state);

// Writes the metrics file; on failure says why on standard error and returns
// false.
bool writeMetrics(const QString& path, const QByteArray& text);

// A burn-in's metrics file, rewritten every second while it runs and once at
// its end. A file that cannot be written (its folder went away) does not stop
// the burn-in: the first failure is said, and each second tries again.
class BurnInMetricsFile {
public:
    // secondsEach: one processor at a time, each for that turn.
    BurnInMetricsFile(const QString& path, int processors, std::optional<int> secondsEach);

    // BurnWatch's hook: the second's figures.
    void second(const BurnSecond& second);

    // The end: true when the last file was written.
    bool finish(const BurnInFigures& figures);

private:
    bool write(const BurnInState& state, bool running);

    QString path;
    int processors;
    std::optional<int> secondsEach;
    std::map<int, double> loadedSeconds; // one at a time: counted a second a line
    std::map<int, double> loadedSteps;   // the same seconds' steps
    std::optional<double> lastClockMHz;
    bool warned = false;
};

} // namespace terminal
