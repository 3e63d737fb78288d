#pragma once
// --json: a run's or a burn-in's figures as one JSON object on standard
// output, the two writers side by side.
#include "terminal/measure.h"
#include "terminal/perprocessor.h"
#include "bench/burnin.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <optional>
#include <type_traits>
#include <vector>

namespace terminal {

// A figure as the JSON writers give it: rounded to `places` decimals, finer
// digits being noise.
double jsonDecimals(double value, int places);

// The values as a JSON array; whole numbers stay whole.
template <class T>
QJsonArray jsonArray(const std::vector<T>& values)
{
    QJsonArray array;
    for (const T value : values) {
        if constexpr (std::is_integral_v<T>)
            array.append(static_cast<qint64>(value));
        else
            array.append(value);
    }
    return array;
}

// The tests that finished, with each repetition's time, their spread and
// mean with its interval (and the scaling's rounds with threads), the
// system's facts, and the total when all five finished.
QByteArray runJson(const Measured& m, const bench::RunRequest& request, const bench::RepeatRule& rule,
                   const QDateTime& time);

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

QByteArray burnInJson(const BurnInFigures& figures);

} // namespace terminal
