#pragma once
#include "platform/core/sensors.h"

#include <QString>
#include <optional>

namespace terminal {

struct BurnInOptions {
    int durationSeconds = 0;          // 0: until Ctrl+C
    std::optional<int> maxCelsius;    // stop when the hottest sensor reaches it
    bool json = false;
    QString plotPath; // --plot: the picture of every second; "-" standard output
    bool perProcessor = false; // one processor at a time
    int secondsEach = 10;      // with perProcessor
    QString prometheusPath; // --prometheus; empty: no metrics file
    bool quiet = false;     // no line a second
};

// Steps per second of one busy processor: all processors' steps over the
// processors' worth of processor time the burn-in got, not over the count it
// asked for, which would put another program's share down to the
// processors' speed; 0 when it got none.
inline double stepsPerBusyProcessor(double stepsPerSecond, double busy)
{
    return busy > 0 ? stepsPerSecond / busy : 0;
}

// Below this share of the processors it asked for, a burn-in says its load
// was lighter than asked.
constexpr double FullLoadShare = 0.9;

// One second of a burn-in, as its progress line shows it.
struct BurnSecond {
    long long second = 0;       // since the start
    double busy = 0;            // processors' worth of processor time used
    double stepsPerSecond = 0;  // on all processors together
    platform::SensorReading reading;
    std::optional<int> processor; // --per-processor: the one loaded, in its cycle
    int cycle = 0;
};

// brontel --burn-in: the window's burn-in on every logical processor (with
// --per-processor, one at a time, pinned, each for its turn) until
// the duration passes (or Ctrl+C, SIGTERM, SIGHUP, or the temperature limit),
// progress and the processor's sensors on standard error. Returns the exit
// status (terminal/output.h): Done the duration passed, interruptedStatus()
// a signal, WrongResult a wrong result, TooHot the temperature limit,
// WrongUsage a limit with no temperature to watch, Failed standard output
// failed.
int runBurnInMode(const BurnInOptions& options);

// Where the sensors are looked for: "/" unless a test gives its own tree.
void setSensorRoot(const QString& root);

} // namespace terminal
