#include "app/terminal.h"

#include "bench/testrun.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/terminaltext.h"
#include "report/datetimetext.h"
#include "report/reporttext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int Failed = 1;
constexpr int WrongUsage = 2;
constexpr int Interrupted = 130; // 128 + SIGINT, as shells report it

// Set by Ctrl+C; the workloads read it at every check.
std::atomic<int> cancelFlag{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

extern "C" void onInterrupt(int)
{
    cancelFlag.store(1, std::memory_order_relaxed);
}

void writeTo(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

struct Options {
    bench::RunRequest request;
    QString reportPath; // empty: no file
    QString note;
    bool json = false;
};

std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The options of the command line and their checks.
class CommandLine {
public:
    CommandLine();

    // The options, or nothing with the refusal in error. --help and
    // --version answer and end the program here.
    std::optional<Options> parse(const QStringList& arguments);

    QString error;
    QString usage() const { return parser.helpText(); }

private:
    std::optional<Options> refuse(const QString& message);

    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption run{"run", "Run the tests in the terminal."};
    QCommandLineOption tests{"tests", "The tests to run, numbers 1 to 5 with commas (default: all).", "list"};
    QCommandLineOption repetitions{"repetitions", "How often each test runs, 1 to 100 (default: 1).", "N"};
    QCommandLineOption reportFile{"report", "Also write the report file (Windows-1251, CR LF) to FILE.", "FILE"};
    QCommandLineOption note{"note", "The report file's note (with --report).", "TEXT"};
    QCommandLineOption json{"json", "Print one JSON object instead of the report's lines."};
};

CommandLine::CommandLine()
{
    parser.setApplicationDescription(
        "Brontel, a processor benchmark. Without options it opens its windows; with --run it runs the tests "
        "in the terminal, without any display, shows progress on standard error and prints the report on "
        "standard output.");
    parser.addOptions({run, tests, repetitions, reportFile, note, json});
}

std::optional<Options> CommandLine::refuse(const QString& message)
{
    error = message;
    return std::nullopt;
}

std::optional<Options> CommandLine::parse(const QStringList& arguments)
{
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (!parser.isSet(run))
        return refuse(QStringLiteral("Nothing to do: the tests run with --run."));

    Options options;
    if (parser.isSet(tests)) {
        for (const QString& item : parser.value(tests).split(u',')) {
            const auto test = numberIn(item, 1, bench::TestCount);
            if (!test)
                return refuse(QStringLiteral("--tests takes test numbers from 1 to 5, such as 1,3,5; not '%1'.")
                                  .arg(item));
            options.request.ticked[*test] = true;
        }
    } else {
        options.request.ticked.fill(true);
    }
    if (parser.isSet(repetitions)) {
        const auto count = numberIn(parser.value(repetitions), 1, 100);
        if (!count)
            return refuse(QStringLiteral("--repetitions takes a number from 1 to 100, not '%1'.")
                              .arg(parser.value(repetitions)));
        options.request.repetitions = *count;
    }
    if (parser.isSet(reportFile) && parser.value(reportFile).isEmpty())
        return refuse(QStringLiteral("--report needs a file name."));
    if (parser.isSet(note) && !parser.isSet(reportFile))
        return refuse(QStringLiteral("--note is the note of the report file: use it with --report."));
    options.reportPath = parser.value(reportFile);
    options.note = parser.value(note);
    options.json = parser.isSet(json);
    return options;
}

// Progress on standard error: a bar redrawn in place on a terminal, one line
// per repetition elsewhere. It also notes which tests finished.
class Progress : public bench::RunObserver {
public:
    explicit Progress(const bench::RunRequest& request) : repetitions(request.repetitions)
    {
        for (int t = 1; t <= bench::TestCount; ++t)
            total += request.ticked[t] ? repetitions : 0;
    }

    void testStarted(int) override {}

    void repetitionStarted(int test, int repetition) override
    {
        show(QStringLiteral("test %1, repetition %2 of %3").arg(test).arg(repetition).arg(repetitions));
        ++done;
    }

    void progressChanged(int position) override { finished[position / 20] = true; }

    // The last word, and the bar's line left behind.
    void end(bool cancelled)
    {
        if (!cancelled)
            done = total;
        show(cancelled ? QStringLiteral("interrupted") : QStringLiteral("finished"));
        if (onTerminal)
            writeTo(stderr, "\n");
    }

    std::array<bool, bench::TestCount + 1> finished{};

private:
    void show(const QString& what) const
    {
        if (!onTerminal) {
            writeTo(stderr, what.toUtf8() + '\n');
            return;
        }
        constexpr int Width = 30;
        const int filled = Width * done / total;
        const QString bar = QString(filled, u'#') + QString(Width - filled, u'-');
        const QString line = QStringLiteral("\r[%1] %2%  %3").arg(bar).arg(100 * done / total, 3).arg(what);
        writeTo(stderr, line.toUtf8() + "\x1b[K"); // and clear the rest of the line
    }

    const bool onTerminal = isatty(STDERR_FILENO) == 1;
    int repetitions;
    int total = 0;
    int done = 0;
};

QByteArray jsonText(const bench::RunResults& results, const Progress& progress, const Options& options,
                    const QDateTime& time, bool cancelled)
{
    QJsonArray tests;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (progress.finished[t])
            tests.append(
                QJsonObject{{"test", t}, {"averageMs", results.TestTimeMs[t]}, {"score", results.TestScore[t]}});
    QJsonObject object{{"tests", tests},
                       {"repetitions", options.request.repetitions},
                       {"time", time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
                       {"cancelled", cancelled}};
    if (results.AllTestsDone)
        object.insert("total", results.TotalScore);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

int runBenchmark(const Options& options)
{
    struct sigaction interrupt {};
    interrupt.sa_handler = onInterrupt;
    interrupt.sa_flags = SA_RESTART; // the progress output goes on undisturbed
    sigemptyset(&interrupt.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &interrupt, &previous);

    bench::RunResults results;
    Progress progress(options.request);
    const bool cancelled =
        bench::runTestsUnpumped(options.request, results, cancelFlag, progress) == bench::RunOutcome::Cancelled;
    sigaction(SIGINT, &previous, nullptr);
    progress.end(cancelled);

    const QDateTime now = QDateTime::currentDateTime();
    const QStringList lines = report::reportLines(results, report::dateTimeText(now, QLocale::system()));
    if (options.json)
        writeTo(stdout, jsonText(results, progress, options, now, cancelled));
    else
        writeTo(stdout, platform::toTerminal(lines.join(u'\n') + u'\n'));
    if (cancelled)
        return Interrupted; // a cut run writes no file over an earlier report

    if (!options.reportPath.isEmpty()) {
        try {
            platform::writeWholeFile(options.reportPath, report::fileBytes(report::fileLines(lines, options.note)));
        } catch (const platform::Error& e) {
            writeTo(stderr, platform::toTerminal(platform::errorBoxText(e.message()) + u'\n'));
            return Failed;
        }
    }
    return 0;
}

} // namespace

int runInTerminal(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brontel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    CommandLine commandLine;
    const std::optional<Options> options = commandLine.parse(QCoreApplication::arguments());
    if (!options) {
        const QString message = QStringLiteral("brontel: %1\n\n%2").arg(commandLine.error, commandLine.usage());
        writeTo(stderr, platform::toTerminal(message));
        return WrongUsage;
    }
    return runBenchmark(*options);
}
