#pragma once
// --json: the run's figures as one JSON object on standard output.
#include "terminal/measure.h"

#include <QByteArray>
#include <QDateTime>

namespace terminal {

// The tests that finished every pass, with each repetition's time and their
// spread, the system's facts, and the total when all five finished.
QByteArray jsonText(const Measured& m, int repetitions, const QDateTime& time);

} // namespace terminal
