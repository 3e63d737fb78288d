#pragma once
// Saving a terminal run: the report file (--report) and the record added to
// the database (--save-result).
#include "app/terminal_measure.h"
#include "app/terminal_options.h"

#include <QStringList>

namespace terminal {

// Writes what the options ask for. Each failure is reported on its own line
// on standard error; returns false if any failed.
bool saveFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines);

} // namespace terminal
