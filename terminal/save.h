#pragma once
// Saving a terminal run: the report file (--report) and the record added to
// the database (--save-result).
#include "terminal/measure.h"
#include "terminal/options.h"

#include <QStringList>

namespace terminal {

struct Saved {
    bool report = false; // the report file was written
    bool result = false; // the record was added to the database
    bool failed = false; // a write failed, reported on its own line
};

// Writes what the options ask for, the report first, and none after an
// interrupting signal: a signal that came during a write lets it finish.
// Each failure is reported on its own line on standard error.
Saved saveFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines);

// The line of an interrupted run: which of its files it wrote.
QString interruptedLine(const RunOptions& options, const Saved& saved);

} // namespace terminal
