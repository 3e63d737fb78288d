#pragma once
// The lines the terminal gives around the report: the facts a result needs
// to be compared later, the threads' scaling, and the spread warnings.
#include "terminal/measure.h"

#include <QStringList>

namespace terminal {

// Program, processor, system and threads, then an empty line.
QStringList factLines(int threads);

// An empty line, then one line per test that finished both passes.
QStringList scalingLines(const Measured& m);

// One warning per test and pass whose repetitions varied by more than 10 %;
// none below 3 repetitions.
QStringList spreadWarnings(const Measured& m, int repetitions);

} // namespace terminal
