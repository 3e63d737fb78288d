#include "terminal/preflight.h"

#include "terminal/exports.h"
#include "terminal/output.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/files_os.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "platform/core/words.h"

#include <QFileInfo>
#include <new>
#include <unistd.h>

namespace terminal {

std::optional<QString> outputRefusal(const QString& option, const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString named = option + QStringLiteral(": ");
    if (file.isDir())
        return named + platform::Words::tr("'%1' is a folder.").arg(path);
    if (!folder.isDir())
        return named + platform::Words::tr("the folder '%1' does not exist.").arg(folder.filePath());
    if (!folder.isWritable())
        return named + platform::Words::tr("the folder '%1' is not writable.").arg(folder.filePath());
    try {
        platform::checkReplaceable(path);
    } catch (const platform::Error& e) {
        return named + platform::errorBoxText(messageOf(e));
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
        platform::failOn("Cannot open file", path, platform::Words::tr("Out of memory"));
    }
}

// Whether the database takes the record as the add window would add it.
std::optional<QString> databaseRefusal(RunOptions& run)
{
    try {
        if (run.databasePath.isEmpty())
            run.databasePath = refdb::databasePath();
    } catch (const platform::Error& e) { // the user's copy of the factory file could not be made
        return platform::errorBoxText(messageOf(e));
    }
    const QFileInfo file(run.databasePath);
    if (!file.isFile())
        return platform::Words::tr("there is no database file '%1': 'brontel --init-database FILE' starts one.")
            .arg(run.databasePath);
    if (!file.isReadable() || !file.isWritable())
        return platform::Words::tr("the database file '%1' is not readable and writable.").arg(run.databasePath);
    try { // the scores do not change whether the file takes a record
        checkAppendable(run.databasePath, refdb::recordLines(*run.saveName, bench::ScoreRow{}));
        platform::checkReplaceable(run.databasePath);
    } catch (const platform::Error& e) {
        return platform::errorBoxText(messageOf(e));
    }
    return std::nullopt;
}

// --init-database starts a database: it never replaces one, nor any other
// file (a link, even one leading nowhere, is a file there).
std::optional<QString> newDatabaseRefusal(const QString& path)
{
    const QString option = QStringLiteral("--init-database");
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return platform::Words::tr("%1: '%2' exists; the factory database is written only as a new file.")
            .arg(option, path);
    return outputRefusal(option, path);
}

std::optional<QString> metricsRefusal(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return outputRefusal(QStringLiteral("--prometheus"), path);
}

// A file an option names: what the program writes, or reads.
struct Named {
    QString option;
    QString path;
};

QList<Named> exportsNamed(const ExportPaths& exports)
{
    QList<Named> named;
    for (const auto& [option, path] : {std::pair{QStringLiteral("--export-csv"), exports.csv},
                                       std::pair{QStringLiteral("--export-markdown"), exports.markdown},
                                       std::pair{QStringLiteral("--plot"), exports.plot}})
        if (!path.isEmpty() && path != StandardOutput)
            named << Named{option, path};
    return named;
}

// The files the options write.
QList<Named> outputsOf(const Options& options)
{
    QList<Named> outputs;
    const auto add = [&](const QString& option, const QString& path) {
        if (!path.isEmpty())
            outputs << Named{option, path};
    };
    switch (options.mode) {
    case Mode::Run:
        add(QStringLiteral("--report"), options.run.reportPath);
        add(QStringLiteral("--prometheus"), options.run.prometheusPath);
        return outputs + exportsNamed(options.run.exports);
    case Mode::BurnIn:
        outputs = exportsNamed({.csv = {}, .markdown = {}, .plot = options.burnIn.plotPath});
        add(QStringLiteral("--prometheus"), options.burnIn.prometheusPath);
        return outputs;
    case Mode::Compare:
        return exportsNamed(options.compare.exports);
    case Mode::InitDatabase:
        add(QStringLiteral("--init-database"), options.newDatabasePath);
        return outputs;
    case Mode::Help:
    case Mode::Version:
        break;
    }
    return outputs;
}

// The files the options read, which no output may replace.
QList<Named> inputsOf(const Options& options)
{
    QList<Named> inputs;
    if (options.mode == Mode::Compare)
        for (const QString& file : options.compare.files)
            inputs << Named{QStringLiteral("--compare"), file};
    if (options.mode == Mode::Run && options.run.saveName) // read and written, but only as the database
        inputs << Named{QStringLiteral("--database"), options.run.databasePath};
    return inputs;
}

// An output that is an input, or another output, by any path: written, it
// would replace what is read or what another option wrote. Standard output
// sent to a file is written too: into an input, or into a file an output
// then replaces.
std::optional<QString> collision(const QList<Named>& outputs, const QList<Named>& inputs)
{
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (const Named& input : inputs)
            if (platform::sameFile(outputs[i].path, input.path))
                return platform::Words::tr("%1: '%2' is the file %3 reads ('%4'); write to another file.")
                    .arg(outputs[i].option, outputs[i].path, input.option, input.path);
        for (qsizetype j = 0; j < i; ++j)
            if (platform::sameFile(outputs[i].path, outputs[j].path))
                return platform::Words::tr("%1: '%2' is the file %3 writes ('%4'); give each its own file.")
                    .arg(outputs[i].option, outputs[i].path, outputs[j].option, outputs[j].path);
    }
    for (const Named& input : inputs)
        if (platform::isOpenAs(input.path, STDOUT_FILENO))
            return platform::Words::tr("standard output is the file %1 reads ('%2'); send it to another file.")
                .arg(input.option, input.path);
    for (const Named& output : outputs)
        if (platform::isOpenAs(output.path, STDOUT_FILENO))
            return platform::Words::tr("standard output is the file %1 writes ('%2'); send it to another file.")
                .arg(output.option, output.path);
    return std::nullopt;
}

std::optional<QString> burnInRefusal(const BurnInOptions& burnIn)
{
    if (auto refusal = exportsRefusal({.csv = {}, .markdown = {}, .plot = burnIn.plotPath}))
        return refusal;
    return metricsRefusal(burnIn.prometheusPath);
}

// Each file alone, in the order the mode writes them.
std::optional<QString> filesRefusal(Options& options)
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
        return burnInRefusal(options.burnIn);
    case Mode::Run:
        break;
    }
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

} // namespace

std::optional<QString> preflight(Options& options)
{
    if (auto refusal = filesRefusal(options))
        return refusal;
    return collision(outputsOf(options), inputsOf(options));
}

void keepInputs(const Options& options)
{
    for (const Named& input : inputsOf(options))
        platform::keepFromWrites(input.path);
}

} // namespace terminal
