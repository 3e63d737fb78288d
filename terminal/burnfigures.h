#pragma once
// What a burn-in in the terminal found, once it ended: the figures its JSON,
// its metrics file and its last lines give.
#include "terminal/burnin.h"
#include "terminal/perprocessor.h"
#include "bench/burnin.h"

#include <optional>

namespace terminal {

// Why a burn-in ended, a wrong result aside.
enum class BurnStop { Interrupt, Duration, Temperature };

// What a burn-in's JSON says; the sensor figures only where the system gave
// them.
struct BurnInFigures {
    long long elapsedMs = 0;
    int processors = 0;
    double stepsPerSecond = 0;
    double busy = 0; // processors' worth of processor time used, on average
    BurnStop stoppedBy = BurnStop::Interrupt;
    std::optional<bench::BurnFault> fault;
    std::optional<int> maxCelsius; // --max-temp
    std::optional<double> hottestCelsius;
    std::optional<double> lowestClockMHz;
    std::optional<double> highestClockMHz;
    std::optional<EachBurn> each; // --per-processor

    // The processors it set out to keep busy: one at a time, one.
    int asked() const { return each ? 1 : processors; }
    double stepsPerBusyProcessor() const { return terminal::stepsPerBusyProcessor(stepsPerSecond, busy); }
    // Whether it got less than FullLoadShare of what it asked for.
    bool lightLoad() const { return busy < FullLoadShare * asked(); }
};

} // namespace terminal
