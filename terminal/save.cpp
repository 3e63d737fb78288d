/*
 * Writes what a finished run leaves on disk, in a fixed order: report, database record, metrics,
 * exports. saveFiles drives the steps and gathers their outcome in a Saved, which interruptedLine
 * can later turn into a sentence. The helpers for the report and the record catch platform::Error,
 * print it through fileError and return false, so a failed write becomes a flag and the later
 * steps are skipped. databaseLockable belongs before the measurement, to find a database that
 * cannot be locked while no run is lost yet.
 */
#include "terminal/save.h"

#include "terminal/output.h"
#include "terminal/exports.h"
#include "terminal/prometheus.h"
#include "platform/core/errors.h"
#include "platform/core/ansitext.h"
#include "platform/core/files.h"
#include "platform/core/terminaltext.h"
#include "platform/core/words.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "report/reporttext.h"

#include <QDir>
#include <QFileInfo>

namespace terminal {

namespace {

// A file's error on its own line, naming the file when the message does not.
void fileError(const QString& path, const QString& message)
{
    errorLine(fileErrorText(path, message));
}

// The database as the lines about it name it: its whole path.
QString databaseShown(const RunOptions& options)
{
    return QFileInfo(options.databasePath).absoluteFilePath();
}

// The characters of the lines that Windows-1251 has not, each once.
QString notInCodePage(const QStringList& lines)
{
    QStringList missing;
    // Walks code points rather than UTF-16 units, so a character made of a surrogate pair is
    // tested and listed whole. For the text "α β α" the result is "α, β".
    for (const QString& line : lines)
        for (const char32_t c : line.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            if (!platform::fitsAnsi(character) && !missing.contains(character))
                missing << character;
        }
    return missing.join(QStringLiteral(", "));
}

bool writeReport(const RunOptions& options, const QStringList& reportLines)
{
    const QStringList lines = report::fileLines(reportLines, options.note);
    try {
        platform::replaceWholeFile(options.reportPath, report::fileBytes(lines));
    } catch (const platform::Error& e) {
        fileError(options.reportPath, messageOf(e));
        return false;
    }
    // The file stays the report window's, Windows-1251, so the loss is said.
    if (const QString missing = notInCodePage(lines); !missing.isEmpty())
        errorLine(platform::Words::tr("warning: the report file \"%1\" is in Windows-1251, which has no %2: each "
                                      "was written as \"?\".")
                      .arg(QDir::toNativeSeparators(options.reportPath), missing));
    // A report with replaced characters still counts as written: the warning leaves the result
    // true, so the record and the metrics can follow.
    return true;
}

// Needs options.saveName to be set, since it is dereferenced unchecked; saveFiles tests it first.
bool addRecord(const Measured& m, const RunOptions& options)
{
    try {
        refdb::appendRecord(options.databasePath,
                            refdb::recordLines(*options.saveName,
                                               refdb::storedScores(m.single.TotalScore, m.single.TestScore)));
    } catch (const platform::Error& e) {
        fileError(options.databasePath, messageOf(e));
        return false;
    }
    // Both texts go in with one arg call, so a "%2" inside the record's name stays as it is
    // instead of being replaced by the path.
    toStderr(platform::toTerminal(
        shownSafely(platform::Words::tr("added \"%1\" to %2").arg(*options.saveName, databaseShown(options))) + u'\n'));
    return true;
}

} // namespace

bool databaseLockable(const RunOptions& options)
{
    if (!options.saveName)
        return true;
    try {
        refdb::checkLockable(options.databasePath);
    } catch (const platform::Error& e) {
        fileError(options.databasePath, messageOf(e));
        return false;
    }
    return true;
}

Saved saveFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines)
{
    Saved saved;
    const bool reportAsked = !options.reportPath.isEmpty();
    if (reportAsked && !interrupted()) {
        saved.report = writeReport(options, reportLines);
        saved.failed = !saved.report;
    }
    // A report that was asked for and not written, by failure or by signal, holds the record back
    // too; without --report the record stands alone.
    if (options.saveName && (saved.report || !reportAsked) && !interrupted()) {
        // value_or(false) lets a run whose contention is unknown be saved. A refusal leaves
        // saved.failed false, so the metrics and exports below can still go ahead.
        saved.refused = !options.force && contendedRun(m.interference).value_or(false);
        if (saved.refused) {
            errorLine(platform::Words::tr("--save-result: other programs or the host took processor time from the "
                                          "tests, as the lines above say, so their scores are not this machine's: "
                                          "nothing was saved to %1. Run again on a quiet machine, or add --force to "
                                          "save it anyway.")
                          .arg(databaseShown(options)));
        } else {
            saved.result = addRecord(m, options);
            // Overwriting the flag loses nothing: this branch is reached with the report written
            // or not asked for, so failed was still false.
            saved.failed = !saved.result;
        }
    }
    if (!options.prometheusPath.isEmpty() && !saved.failed && !interrupted()) {
        saved.metrics = writeMetrics(options.prometheusPath, runMetrics(m, QDateTime::currentDateTime()));
        saved.failed = !saved.metrics;
    }
    if (!saved.failed) {
        // The list is taken over even when the exports failed, so interruptedLine can still name
        // the files in it.
        const Exported exported = writeExports(options.exports, runExports(m));
        saved.exported = exported.files;
        saved.failed = exported.failed;
    }
    return saved;
}

QString interruptedLine(const RunOptions& options, const Saved& saved)
{
    const QString report = QDir::toNativeSeparators(options.reportPath);
    QStringList written;
    if (saved.report)
        written << platform::Words::tr("the report \"%1\" was written").arg(report);
    if (saved.result)
        written << (saved.report ? platform::Words::tr("the result saved to \"%1\"")
                                 : platform::Words::tr("the result was saved to \"%1\""))
                       .arg(databaseShown(options));
    if (saved.metrics)
        written << platform::Words::tr("the metrics \"%1\" were written")
                       .arg(QDir::toNativeSeparators(options.prometheusPath));
    for (const QString& file : saved.exported)
        written << platform::Words::tr("\"%1\" was written").arg(QDir::toNativeSeparators(file));
    // Keeps takeLast below from running on an empty list, which Qt does not allow. A cancelled
    // run, for which runBenchmark passes a default Saved, ends up here.
    if (written.isEmpty())
        written << platform::Words::tr("nothing was written");
    // The last clause is split off to be joined by "and": clauses A, B, C give "A, B and C", two
    // give "A and B", and one stands by itself.
    const QString last = written.takeLast();
    return platform::Words::tr("interrupted: %1")
        .arg(written.isEmpty() ? last : platform::Words::tr("%1 and %2").arg(written.join(QStringLiteral(", ")), last));
}

} // namespace terminal
