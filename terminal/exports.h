#pragma once
// --export-csv, --export-markdown and --plot: the files beside a run's, a
// comparison's or a burn-in's output, or standard output for "-".
#include "terminal/burnin.h"
#include "terminal/measure.h"
#include "terminal/options.h"
#include "report/svgplot.h"
#include "report/export.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace terminal {

// The first export path a write would refuse (outputRefusal); "-" is
// standard output and always takes them.
std::optional<QString> exportsRefusal(const ExportPaths& exports);

// Whether one of them is standard output, which then carries it alone.
bool exportsToStdout(const ExportPaths& exports);

// What a run or a comparison exports, made once the figures are known.
struct ExportBytes {
    report::Table table;
    QByteArray svg;
};

// What writeExports wrote: the files (standard output aside), and whether
// one failed.
struct Exported {
    QStringList files;
    bool failed = false;
};

// Writes the files asked for, each through the safe writer or to standard
// output, none after an interrupting signal (one under way finishes); every
// failure said on its own line.
Exported writeExports(const ExportPaths& exports, const ExportBytes& bytes);

// The run's table and picture: a row per finished test.
ExportBytes runExports(const Measured& m);

// The burn-in's picture, from each second as its line showed it.
QByteArray burnInPicture(const std::vector<BurnSecond>& seconds, int processors);

// Writes `bytes` to path ("-": standard output) for option; false with the
// error on standard error when it fails.
bool writeOutput(const QString& option, const QString& path, const QByteArray& bytes);

} // namespace terminal
