#pragma once
// --json: a run's or a burn-in's figures as one JSON object on standard
// output, the two writers side by side.
#include "terminal/measure.h"
#include "terminal/burnfigures.h"
#include "terminal/rounding.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <type_traits>
#include <vector>

namespace terminal {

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

QByteArray burnInJson(const BurnInFigures& figures);

} // namespace terminal
