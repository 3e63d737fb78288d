/*
 * Turns a run's measurements into a table and pictures, and writes the exports asked for to files
 * or standard output. runExports() makes one table row and one plot row per finished test, and
 * writeExports() later renders the table as CSV or Markdown and passes on the finished SVG. The
 * options, their paths and the functions that make their bytes are matched by position, in the
 * order named() gives. A path is either empty (not asked for), the standard output mark or a file,
 * and the checks here and the writing read it the same way.
 */
#include "terminal/exports.h"

#include "terminal/output.h"
#include "terminal/preflight.h"
#include "bench/statistics.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/words.h"

#include <algorithm>
#include <functional>

namespace terminal {

namespace {

// The order is part of the contract: writeExports() picks the maker of the bytes by the same
// index, so a new export must be added at the same place in both lists.
QList<std::pair<QString, QString>> named(const ExportPaths& exports)
{
    return {{QStringLiteral("--export-csv"), exports.csv},
            {QStringLiteral("--export-markdown"), exports.markdown},
            {QStringLiteral("--plot"), exports.plot}};
}

// The Markdown table is for people: its header in their language. The CSV's
// names its columns for programs and stays as written.
report::Table withShownHeader(report::Table table)
{
    // The table came by value, so translating the names here leaves the caller's header as it was
    // for the CSV.
    for (QString& name : table.header)
        name = platform::Words::tr(name.toUtf8().constData());
    return table;
}

QString decimal(double value, int places)
{
    return QString::number(value, 'f', places);
}

} // namespace

std::optional<QString> exportsRefusal(const ExportPaths& exports)
{
    // Stops at the first refusal, in the order of named(). Nothing is written here.
    for (const auto& [option, path] : named(exports))
        if (!path.isEmpty() && path != StandardOutput)
            if (auto refusal = outputRefusal(option, path))
                return refusal;
    return std::nullopt;
}

bool exportsToStdout(const ExportPaths& exports)
{
    const auto paths = named(exports);
    return std::any_of(paths.begin(), paths.end(), [](const auto& p) { return p.second == StandardOutput; });
}

bool writeOutput(const QString& option, const QString& path, const QByteArray& bytes)
{
    if (path == StandardOutput)
        return toStdout(bytes);
    // The error is caught here so that a file that cannot be written becomes false and a line
    // naming its option, and the caller can go on to the next export.
    try {
        platform::replaceWholeFile(path, bytes);
    } catch (const platform::Error& e) {
        errorLine(option + QStringLiteral(": ") + platform::errorBoxText(messageOf(e)));
        return false;
    }
    return true;
}

Exported writeExports(const ExportPaths& exports, const ExportBytes& bytes)
{
    const auto paths = named(exports); // csv, markdown, plot
    // Functions rather than bytes, so a format is made only when its path is set. They capture by
    // reference and are called within this function, while the bytes still exist.
    const std::function<QByteArray()> made[] = {[&] { return report::csvBytes(bytes.table); },
                                                [&] { return report::markdownBytes(withShownHeader(bytes.table)); },
                                                [&] { return bytes.svg; }};
    Exported exported;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto& [option, path] = paths[i];
        // Asked before each export: a signal during the CSV leaves the Markdown and the plot
        // unwritten, and neither counts as failed.
        if (path.isEmpty() || interrupted()) // a signal lets the write under way finish, no more
            continue;
        // A failure is remembered but does not end the loop, so the exports after it still get
        // their turn. Output to standard output adds no file name.
        if (!writeOutput(option, path, made[i]()))
            exported.failed = true;
        else if (path != StandardOutput)
            exported.files << path;
    }
    return exported;
}

ExportBytes runExports(const Measured& m)
{
    ExportBytes bytes;
    // The CSV's column names; the Markdown table shows them translated.
    bytes.table.header = {QT_TRANSLATE_NOOP("Brontel", "test"),
                          QT_TRANSLATE_NOOP("Brontel", "title"),
                          QT_TRANSLATE_NOOP("Brontel", "threads"),
                          QT_TRANSLATE_NOOP("Brontel", "repetitions"),
                          QT_TRANSLATE_NOOP("Brontel", "mean ms"),
                          QT_TRANSLATE_NOOP("Brontel", "interval ms"),
                          QT_TRANSLATE_NOOP("Brontel", "interval %"),
                          QT_TRANSLATE_NOOP("Brontel", "min ms"),
                          QT_TRANSLATE_NOOP("Brontel", "max ms"),
                          QT_TRANSLATE_NOOP("Brontel", "score"),
                          QT_TRANSLATE_NOOP("Brontel", "scaling"),
                          QT_TRANSLATE_NOOP("Brontel", "own processor share"),
                          QT_TRANSLATE_NOOP("Brontel", "others processors")};
    QList<report::RunRow> rows;
    for (const bench::TestInfo& test : bench::Tests) {
        const int t = test.number;
        // The results are indexed by the test's own number, not by its place in the list of tests.
        if (!m.finished[t])
            continue;
        const TestSummary& summary = m.summary(t);
        const PassSummary& pass = summary.result(); // the one the score is of
        const bench::Estimate& e = pass.time;
        // The score belongs to the mean time, so a repetition's score is this times mean over its
        // time. With a score of 1000, a mean of 20 ms and times from 16 to 25 ms, the plotted
        // range is 800 to 1250.
        const double score = pass.score;
        std::optional<report::Whiskered> scaling;
        if (summary.threaded)
            scaling = report::Whiskered{summary.scaling.median, summary.scaling.min, summary.scaling.max};
        // What else ran during the same pass; empty where the machine cannot be seen.
        const std::optional<TestInterference>& seen =
            summary.threaded ? m.interference.threaded[t] : m.interference.single[t];
        // Times are held in microseconds and written in milliseconds: 12345.6 becomes "12.346". A
        // single repetition has no spread, so its interval cells stay empty instead of showing a
        // zero that would look exact. The cells must keep the order of the header above.
        bytes.table.rows << QStringList{QString::number(t),
                                        bench::terminalName(test),
                                        QString::number(m.threads),
                                        QString::number(e.count),
                                        decimal(e.mean / 1000, 3),
                                        e.count > 1 ? decimal(e.halfWidth / 1000, 3) : QString(),
                                        e.count > 1 ? decimal(e.percent(), 2) : QString(),
                                        decimal(pass.fastestUs / 1000, 3),
                                        decimal(pass.slowestUs / 1000, 3),
                                        QString::number(score),
                                        scaling ? decimal(scaling->value, 3) : QString(),
                                        seen ? decimal(seen->figures.ownProcessorShare, 2) : QString(),
                                        seen ? decimal(seen->figures.othersProcessors, 2) : QString()};
        // The repetitions' range as scores: the slowest the lowest.
        rows << report::RunRow{bench::terminalName(test),
                              {score, score * e.mean / pass.slowestUs, score * e.mean / pass.fastestUs},
                              scaling};
    }
    bytes.svg = report::runSvg(rows, m.threads);
    return bytes;
}

// Throughput is drawn in millions of steps per second. A second that names a processor keeps its
// own rate, while one of the whole machine is divided down to a busy processor, so both kinds
// share one scale.
QByteArray burnInPicture(const std::vector<BurnSecond>& seconds, int processors)
{
    std::vector<report::BurnPoint> points;
    for (const BurnSecond& s : seconds)
        points.push_back({double(s.second),
                          (s.processor ? s.stepsPerSecond : stepsPerBusyProcessor(s.stepsPerSecond, s.busy)) / 1e6,
                          s.reading.hottestCelsius,
                          s.reading.meanClockMHz,
                          s.processor});
    // The first second decides for the whole picture. The empty check comes first because front()
    // needs an element; without seconds the answer is false.
    const bool oneAtATime = !seconds.empty() && seconds.front().processor;
    return report::burnInSvg(points, processors, oneAtATime);
}

} // namespace terminal
