#include "terminal/preflight.h"

#include "terminal/exports.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"

#include <QFileInfo>
#include <new>

namespace terminal {

std::optional<QString> outputRefusal(const QString& option, const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString named = option + QStringLiteral(": ");
    if (file.isDir())
        return named + QStringLiteral("'%1' is a folder.").arg(path);
    if (!folder.isDir())
        return named + QStringLiteral("the folder '%1' does not exist.").arg(folder.filePath());
    if (!folder.isWritable())
        return named + QStringLiteral("the folder '%1' is not writable.").arg(folder.filePath());
    try {
        platform::checkReplaceable(path);
    } catch (const platform::Error& e) {
        return named + platform::errorBoxText(e.message());
    }
    return std::nullopt;
}

namespace {

// refdb::checkAppendable, with memory that runs out while the file is read
// said as a file error: a large database needs several times its size.
void checkAppendable(const QString& path, const QStringList& lines)
{
    try {
        refdb::checkAppendable(path, lines);
    } catch (const std::bad_alloc&) {
        platform::failOn("Cannot open file", path, QStringLiteral("Out of memory"));
    }
}

// Whether the database takes the record as the add window would add it.
std::optional<QString> databaseRefusal(RunOptions& run)
{
    try {
        if (run.databasePath.isEmpty())
            run.databasePath = refdb::databasePath();
    } catch (const platform::Error& e) { // the user's copy of the factory file could not be made
        return platform::errorBoxText(e.message());
    }
    const QFileInfo file(run.databasePath);
    if (!file.isFile())
        return QStringLiteral("there is no database file '%1': 'brontel --init-database FILE' starts one.")
            .arg(run.databasePath);
    if (!file.isReadable() || !file.isWritable())
        return QStringLiteral("the database file '%1' is not readable and writable.").arg(run.databasePath);
    try { // the scores do not change whether the file takes a record
        checkAppendable(run.databasePath, refdb::recordLines(*run.saveName, bench::ScoreRow{}));
        platform::checkReplaceable(run.databasePath);
    } catch (const platform::Error& e) {
        return platform::errorBoxText(e.message());
    }
    return std::nullopt;
}

// --init-database starts a database: it never replaces one, nor any other
// file (a link, even one leading nowhere, is a file there).
std::optional<QString> newDatabaseRefusal(const QString& path)
{
    const QString option = QStringLiteral("--init-database");
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return QStringLiteral("%1: '%2' exists; the factory database is written only as a new file.")
            .arg(option, path);
    return outputRefusal(option, path);
}

std::optional<QString> metricsRefusal(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return outputRefusal(QStringLiteral("--prometheus"), path);
}

} // namespace

std::optional<QString> preflight(Options& options)
{
    switch (options.mode) {
    case Mode::Help:
    case Mode::Version:
        return std::nullopt;
    case Mode::InitDatabase:
        return newDatabaseRefusal(options.newDatabasePath);
    case Mode::Compare:
        return exportsRefusal(options.compare.exports);
    case Mode::BurnIn:
        if (auto refusal = exportsRefusal({.csv = {}, .markdown = {}, .plot = options.burnIn.plotPath}))
            return refusal;
        return metricsRefusal(options.burnIn.prometheusPath);
    case Mode::Run:
        break;
    }
    // In the order the run writes them.
    RunOptions& run = options.run;
    if (!run.reportPath.isEmpty())
        if (auto refusal = outputRefusal(QStringLiteral("--report"), run.reportPath))
            return refusal;
    if (run.saveName)
        if (auto refusal = databaseRefusal(run))
            return refusal;
    if (auto refusal = exportsRefusal(run.exports))
        return refusal;
    return metricsRefusal(run.prometheusPath);
}

} // namespace terminal
