#pragma once
// What a burn-in in the terminal found, once it ended: the figures its JSON,
// its metrics file and its last lines give.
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
    BurnStop stoppedBy = BurnStop::Interrupt;
    std::optional<bench::BurnFault> fault;
    std::optional<int> maxCelsius; // --max-temp
    std::optional<double> hottestCelsius;
    std::optional<double> lowestClockMHz;
    std::optional<double> highestClockMHz;
    std::optional<EachBurn> each; // --per-processor
};

} // namespace terminal
