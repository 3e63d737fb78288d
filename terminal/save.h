#pragma once
// Saving a terminal run: the report file (--report), the record added to
// the database (--save-result) and the metrics file (--prometheus).
#include "terminal/measure.h"
#include "terminal/options.h"

#include <QStringList>

namespace terminal {

struct Saved {
    bool report = false; // the report file was written
    bool result = false; // the record was added to the database
    bool metrics = false; // the --prometheus file was written
    QStringList exported; // the files of --export-csv, --export-markdown and --plot written
    bool failed = false; // a write failed, reported on its own line
    bool refused = false; // the record of a contended run, without --force: said on its own line
};

// Whether the database of --save-result can be locked now (waiting as the
// add does), so a long run is not made for a record that could not be
// added; the error is said on standard error when it cannot. True without
// --save-result.
bool databaseLockable(const RunOptions& options);

// Writes what the options ask for, the report first, then the record, the
// metrics, the exports; none after a failed one or an interrupting signal:
// a signal that came during a write lets it finish. The record of a run that
// other programs or the host slowed is refused without --force; the other
// files are still written. Each failure is reported on its own line on
// standard error.
Saved saveFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines);

// The line of an interrupted run: which of its files it wrote.
QString interruptedLine(const RunOptions& options, const Saved& saved);

} // namespace terminal
