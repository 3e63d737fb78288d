/*
 * Writes the report file, then appends the database record, each only if the options ask for it. A
 * platform::Error in either step is printed with its path and ends the function, so a failed
 * report leaves the database untouched.
 */
#include "app/terminal_save.h"

#include "app/terminal_output.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/terminaltext.h"
#include "refdb/append.h"
#include "report/reporttext.h"

#include <QDir>
#include <QFileInfo>

namespace terminal {

namespace {

// A file's error on its own line, naming the file when the message does not.
void fileError(const QString& path, const QString& message)
{
    // Both arguments go into one arg call, so a percent sequence inside the message is not taken
    // for a placeholder. "Disk full" for /tmp/r.txt becomes: Disk full ("/tmp/r.txt").
    const QString named = message.contains(QDir::toNativeSeparators(path))
                              ? message
                              : QStringLiteral("%1 (\"%2\")").arg(message, QDir::toNativeSeparators(path));
    errorLine(platform::errorBoxText(named));
}

} // namespace

bool saveFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines)
{
    try {
        if (!options.reportPath.isEmpty())
            platform::replaceWholeFile(options.reportPath,
                                       report::fileBytes(report::fileLines(reportLines, options.note)));
    } catch (const platform::Error& e) {
        fileError(options.reportPath, e.message());
        return false;
    }
    // No name means no record was asked for, which counts as success.
    if (!options.saveName)
        return true;
    try {
        refdb::appendRecord(options.databasePath,
                            refdb::recordLines(*options.saveName,
                                               refdb::storedScores(m.single.TotalScore, m.single.TestScore)));
    } catch (const platform::Error& e) {
        fileError(options.databasePath, e.message());
        return false;
    }
    // A relative database path is resolved against the current directory, so the message shows
    // where the record went.
    const QString where = QFileInfo(options.databasePath).absoluteFilePath();
    toStderr(platform::toTerminal(shownSafely(QStringLiteral("added \"%1\" to %2").arg(*options.saveName, where)) +
                                  u'\n'));
    return true;
}

} // namespace terminal
