#include "terminal/terminal.h"

#include "terminal/attention.h"
#include "terminal/burnin.h"
#include "terminal/compare.h"
#include "terminal/exports.h"
#include "terminal/initdb.h"
#include "terminal/interference.h"
#include "terminal/json.h"
#include "terminal/measure.h"
#include "terminal/options.h"
#include "terminal/output.h"
#include "terminal/perprocessor.h"
#include "terminal/preflight.h"
#include "terminal/save.h"
#include "terminal/text.h"
#include "platform/core/affinity.h"
#include "platform/core/errors.h"
#include "platform/core/signalshold.h"
#include "platform/core/sysinfo.h"
#include "platform/core/terminaltext.h"
#include "platform/core/version.h"
#include "platform/core/words.h"
#include "report/datetimetext.h"
#include "report/reporttext.h"

#include <QCoreApplication>
#include <QLocale>
#include <exception>

using namespace terminal;

namespace {

// Standard output's text: the facts and the report's lines, or the JSON.
QByteArray shownText(const Measured& m, const RunOptions& options, const QStringList& lines, const QDateTime& now)
{
    if (options.json)
        return runJson(m, options.request, options.repeat, now);
    QStringList shown = factLines(m.threads) + lines + meanLines(m) + perProcessorLines(m);
    if (m.threads > 1)
        shown += scalingLines(m) + singleSourceLines(m);
    return platform::toTerminal(shown.join(u'\n') + u'\n');
}

int runBenchmark(const RunOptions& options)
{
    if (!databaseLockable(options))
        return Failed;
    const Measured m = measure(options.request, options.repeat, options.threads, options.perProcessor, options.quiet);
    // By default a line per test that needs attention and a summary; --verbose, every line in full.
    const bool drift = driftNote(options.repeat, options.request.repetitions, platform::systemInfo());
    const QStringList warnings =
        options.verbose ? spreadWarnings(m) + outlierWarnings(m) + limitWarnings(m, options.repeat) +
                              interferenceWarnings(m.interference)
                        : attentionLines(m, options.repeat, drift && !m.cancelled && !m.lostProcessor);
    for (const QString& warning : warnings)
        errorLine(warning);

    const QDateTime now = QDateTime::currentDateTime();
    const QString when = report::dateTimeText(now, QLocale::system());
    const QStringList fileLines = report::reportLines(m.result(), when); // the report file's, Russian always
    // Files first: a reader that closes the pipe early must not cost them.
    const Saved saved = m.cancelled ? Saved{} : saveFiles(m, options, fileLines); // a cut run writes no file
    const QStringList lines = report::reportLines(m.result(), when, reportWords());
    const bool outputWritten = exportsToStdout(options.exports) || toStdout(shownText(m, options, lines, now));
    const bool cut = interrupted();
    if (cut)
        errorLine(interruptedLine(options, saved));
    if (m.lostProcessor && !cut)
        errorLine(platform::Words::tr("processor %1 went offline or refused the thread: the run stopped there, and the "
                                      "tests that finished are shown; nothing was written.")
                      .arg(*m.lostProcessor));
    if (!outputWritten || saved.failed)
        return failedStatus();
    if (cut)
        return interruptedStatus();
    if (m.lostProcessor)
        return ProcessorLost;
    if (saved.refused)
        return WrongUsage;
    if (options.verbose && drift)
        errorLine(driftNoteLine()); // by default the summary says it
    return Done;
}

int wrongUsage(const QString& error)
{
    errorLine(error);
    toStderr(platform::toTerminal(platform::Words::tr("Try 'brontel --help' for more information.") + u'\n'));
    return WrongUsage;
}

int runMode(const QList<QByteArray>& arguments)
{
    // --threads all: the processors the affinity mask (taskset) lets the program use.
    CommandLine commandLine = parseCommandLine(arguments, platform::allowedProcessors());
    if (!commandLine.options)
        return wrongUsage(commandLine.error);
    Options& options = *commandLine.options;
    // Everything is checked before anything runs, the options first.
    if (const auto refusal = preflight(options))
        return wrongUsage(*refusal);
    keepInputs(options);
    // Before any computing thread starts, so each inherits the choice.
    if (!options.processors.empty())
        platform::chooseProcessors(options.processors);
    const int usable = static_cast<int>(platform::allowedProcessors().size());
    switch (options.mode) {
    case Mode::Help:
        return toStdout(platform::toTerminal(commandLine.help)) ? Done : Failed;
    case Mode::Version:
        return toStdout(platform::toTerminal(versionText())) ? Done : Failed;
    case Mode::BurnIn:
        return runBurnInMode(options.burnIn);
    case Mode::Compare:
        return runCompareMode(options.compare);
    case Mode::InitDatabase:
        return initDatabase(options.newDatabasePath);
    case Mode::Run:
        break;
    }
    if (options.run.threads > usable)
        errorLine(platform::Words::tr("warning: %1 threads on %2 this program may use: the threads will share "
                                      "processors, and each gets less than one.")
                      .arg(options.run.threads)
                      .arg(usable == 1 ? platform::Words::tr("the one processor")
                                       : platform::Words::tr("the %1 processors").arg(usable)));
    return runBenchmark(options.run);
}

} // namespace

int runInTerminal(int argc, char* argv[])
{
    platform::takeEndingSignals(interruptFlag); // before anything starts a thread
    const bool stdoutOpen = prepareStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brontel"));
    QCoreApplication::setApplicationVersion(platform::programVersion());
    platform::Words::use(QLocale::system()); // before the first word
    if (!stdoutOpen) {
        errorLine(platform::Words::tr("standard output is closed: nothing would be seen."));
        return Failed;
    }
    // The one place a failure of the logic ends up (platform/errors.h).
    try {
        return runMode({argv, argv + argc}); // without the arguments Qt took out
    } catch (const platform::Error& e) {
        errorLine(platform::errorBoxText(messageOf(e)));
    } catch (const std::exception& e) { // out of memory, or a library's own exception
        errorLine(platform::errorBoxText(QString::fromLocal8Bit(e.what())));
    }
    return Failed;
}
