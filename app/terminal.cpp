/*
 * Runs the benchmark or the burn-in from the command line and turns the outcome into an exit
 * status. runInTerminal prepares the streams and has CommandLine check the options before a test
 * starts; then it prints help or version, hands over to the burn-in, or calls runBenchmark. There
 * Measured collects the scores, while Progress keeps the repetition times and counts the finished
 * passes. The JSON, scaling and warning functions read both, so they run after the passes have
 * ended. Results go to standard output and progress to standard error, which keeps the two apart
 * in a pipe.
 */
#include "app/terminal.h"

#include "app/terminal_burnin.h"
#include "app/terminal_output.h"
#include "bench/multirun.h"
#include "bench/testrun.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sysinfo.h"
#include "platform/terminaltext.h"
#include "platform/version.h"
#include "refdb/append.h"
#include "refdb/dbfile.h"
#include "report/datetimetext.h"
#include "report/reporttext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <unistd.h>

using namespace terminal;

namespace {

struct RunOptions {
    bench::RunRequest request;
    // 1 means the single-thread pass alone; above 1 a threaded pass follows it.
    int threads = 1;
    QString reportPath; // empty: no file
    QString note;
    bool json = false;
    // Nothing here means that no record is saved. When parse succeeds with a name, checkSave has
    // filled databasePath too.
    std::optional<QString> saveName;
    QString databasePath; // with saveName
};

enum class Mode { Help, Version, Run, BurnIn };

// The mode decides which part counts: run for Mode::Run, burnIn for Mode::BurnIn, and neither for
// help and version.
struct Options {
    explicit Options(Mode m) : mode(m) {}
    Mode mode;
    RunOptions run;
    BurnInOptions burnIn;
};

// Both bounds are allowed and surrounding spaces are ignored: with 1 to 5, " 3 " gives 3, while
// "0", "6", "2.5" and an empty text give nothing. toInt also fails on overflow, so a huge number
// is refused and does not wrap into the range.
std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Follows the help text that the parser generates. The test numbers and exit statuses are repeated
// here by hand, so a change to them in the code needs the same change in this text.
const char* const HelpTail = R"(
Tests (the window's titles, in English):
  1  Простые вычисления   simple calculations: 32-bit integer arithmetic
  2  Сложные вычисления   complex calculations: extended-precision arithmetic
  3  Заполнение таблиц    filling tables: random integers down the columns
  4  Работа с массивом    working with an array: sine, cosine and division
  5  Комплексный тест     combined test: read-modify-write along the rows
A score is 10,000,000 divided by the average milliseconds; the total is the
sum of the five.

Exit status:
  0    done (a burn-in: the duration passed with no wrong result)
  1    a file or standard output could not be written
  2    a wrong option, or a report file or database that would be refused:
       nothing ran
  3    the burn-in met a wrong result
  4    the burn-in stopped at the temperature limit (--max-temp)
  130  interrupted with Ctrl+C (a run prints what finished and writes no file)

Examples:
  brontel --run
  brontel --run --tests 1,3 --repetitions 3 --report report.txt --note "fan at full speed"
  brontel --run --threads all --json > result.json
  brontel --run --save-result "My PC, 4.2 GHz"
  brontel --run --save-result "Server 12" --database /srv/shared/database.btl
  brontel --burn-in --duration 600
  brontel --burn-in --max-temp 90 --json > burn-in.json
)";

// The options of the command line and their checks.
class CommandLine {
public:
    CommandLine();

    // The options, or nothing with the refusal in error.
    std::optional<Options> parse(const QStringList& arguments);

    // Set by the check that fails, before parse returns nothing; runInTerminal prints it.
    QString error;
    QString help() const { return parser.helpText() + QString::fromUtf8(HelpTail); }

private:
    std::optional<Options> refuse(const QString& message);
    bool refuseOtherMode(const QList<const QCommandLineOption*>& others, const QString& mode);
    std::optional<Options> runOptions();
    std::optional<Options> burnInOptions();
    bool checkReportPath(const QString& path);
    // Besides checking, fills run.saveName and run.databasePath.
    bool checkSave(RunOptions& run);

    // Must stay declared ahead of help_ and version: members are initialised in order of
    // declaration, and those two call the parser.
    QCommandLineParser parser;
    QCommandLineOption help_ = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption runOption{"run", "Run the tests in the terminal."};
    QCommandLineOption tests{"tests", "The tests to run, numbers 1 to 5 with commas (default: all).", "list"};
    QCommandLineOption repetitions{"repetitions", "How often each test runs, 1 to 100 (default: 1).", "N"};
    QCommandLineOption threads{"threads",
                               "Run every test on N threads at once, 1 to 1024, or 'all' for every logical "
                               "processor (default: 1). Above 1, a single-thread pass runs first and the output "
                               "gives each test's scaling.",
                               "N|all"};
    QCommandLineOption reportFile{"report", "Also write the report file (Windows-1251, CR LF) to FILE.", "FILE"};
    QCommandLineOption note{"note", "The report file's note (with --report).", "TEXT"};
    QCommandLineOption json{"json",
                            "Print one JSON object instead of the report's lines (with --burn-in: the burn-in's "
                            "figures at its end)."};
    QCommandLineOption saveResult{"save-result",
                                  "Add the result to the database as the add window does, under NAME (all five "
                                  "tests, one thread).",
                                  "NAME"};
    QCommandLineOption database{"database", "The database file --save-result adds to (default: the program's).",
                                "FILE"};
    QCommandLineOption burnIn{"burn-in", "Load every logical processor with the burn-in, checking every result."};
    QCommandLineOption duration{"duration", "End the burn-in after SECONDS (default: at Ctrl+C).", "SECONDS"};
    QCommandLineOption maxTemp{"max-temp",
                               "Stop the burn-in (status 4) when the hottest processor sensor reaches C "
                               "degrees Celsius, 30 to 150.",
                               "C"};
};

CommandLine::CommandLine()
{
    parser.setApplicationDescription(
        "Brontel, a processor benchmark. Without options it opens its windows; with --run it runs the tests "
        "in the terminal, without any display, shows progress on standard error and prints the report on "
        "standard output; with --burn-in it runs the burn-in.");
    // help_ and version were added by their own initialisers, so this list leaves them out. An
    // option missing here would be unknown to the parser.
    parser.addOptions(
        {runOption, tests, repetitions, threads, reportFile, note, json, saveResult, database, burnIn, duration, maxTemp});
}

// Lets a check store its message and leave in one return statement.
std::optional<Options> CommandLine::refuse(const QString& message)
{
    error = message;
    return std::nullopt;
}

// True when an option of the other mode was given (and error says which).
bool CommandLine::refuseOtherMode(const QList<const QCommandLineOption*>& others, const QString& mode)
{
    for (const QCommandLineOption* option : others)
        if (parser.isSet(*option)) {
            error = QStringLiteral("--%1 does not go with %2.").arg(option->names().front(), mode);
            return true;
        }
    return false;
}

// The order of the checks decides what wins. Once the line parses, help and version answer even
// beside conflicting options; then come stray arguments, then the choice of mode. The json option
// is in neither list of refused options because both modes accept it.
std::optional<Options> CommandLine::parse(const QStringList& arguments)
{
    // parse() hands errors back, where process() would print them and end the program; this way a
    // refusal takes the same path and status as the checks below.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // addHelpOption also defines --help-all, which has no member here and is therefore asked for
    // by name.
    if (parser.isSet(help_) || parser.isSet(QStringLiteral("help-all")))
        return Options{Mode::Help};
    if (parser.isSet(version))
        return Options{Mode::Version};
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (parser.isSet(runOption) && parser.isSet(burnIn))
        return refuse(QStringLiteral("--run and --burn-in are two modes: choose one."));
    if (parser.isSet(burnIn)) {
        if (refuseOtherMode({&tests, &repetitions, &threads, &reportFile, &note, &saveResult, &database},
                            QStringLiteral("--burn-in")))
            return std::nullopt;
        return burnInOptions();
    }
    // Options without a mode end here, such as "--json" or "--threads 4" alone.
    if (!parser.isSet(runOption))
        return refuse(QStringLiteral("Nothing to do: the tests run with --run, the burn-in with --burn-in."));
    if (refuseOtherMode({&duration, &maxTemp}, QStringLiteral("--run")))
        return std::nullopt;
    return runOptions();
}

std::optional<Options> CommandLine::burnInOptions()
{
    Options options{Mode::BurnIn};
    BurnInOptions& burn = options.burnIn;
    if (parser.isSet(duration)) {
        // The upper bound is about 1157 days and still fits an int.
        const auto seconds = numberIn(parser.value(duration), 1, 100'000'000);
        if (!seconds)
            return refuse(QStringLiteral("--duration takes whole seconds from 1 to 100000000, not '%1'.")
                              .arg(parser.value(duration)));
        burn.durationSeconds = *seconds;
    }
    // Below 30 the limit stops an idle machine; above 150 no processor runs.
    if (parser.isSet(maxTemp)) {
        // The optional is stored as it comes, so a refused value leaves maxCelsius empty and the
        // next test catches it.
        burn.maxCelsius = numberIn(parser.value(maxTemp), 30, 150);
        if (!burn.maxCelsius)
            return refuse(QStringLiteral("--max-temp takes whole degrees Celsius from 30 to 150, not '%1'.")
                              .arg(parser.value(maxTemp)));
    }
    burn.json = parser.isSet(json);
    return options;
}

std::optional<Options> CommandLine::runOptions()
{
    Options options{Mode::Run};
    RunOptions& run = options.run;
    if (parser.isSet(tests)) {
        // Each item must be a number of its own: "1,,3" or a trailing comma yields an empty item
        // and is refused. So at least one test is ticked when the loop ends. A repeated number
        // just sets its flag again, so "2,2" means the same as "2".
        for (const QString& item : parser.value(tests).split(u',')) {
            const auto test = numberIn(item, 1, bench::TestCount);
            if (!test)
                return refuse(QStringLiteral("--tests takes test numbers from 1 to 5, such as 1,3,5; not '%1'.")
                                  .arg(item));
            run.request.ticked[*test] = true;
        }
    } else {
        // Also sets element 0, which belongs to no test; the loops over tests start at 1.
        run.request.ticked.fill(true);
    }
    if (parser.isSet(repetitions)) {
        const auto count = numberIn(parser.value(repetitions), 1, 100);
        if (!count)
            return refuse(QStringLiteral("--repetitions takes a number from 1 to 100, not '%1'.")
                              .arg(parser.value(repetitions)));
        run.request.repetitions = *count;
    }
    if (parser.isSet(threads)) {
        const QString value = parser.value(threads);
        // "all" is cut to MaxThreads on a machine with more logical processors, while a typed
        // number above the limit is refused. The comparison is case-sensitive, so "ALL" goes to
        // numberIn and is refused as well.
        const auto count = value.trimmed() == u"all"
                               ? std::min(bench::MaxThreads, platform::systemInfo().logicalProcessors)
                               : numberIn(value, 1, bench::MaxThreads);
        if (!count)
            return refuse(QStringLiteral("--threads takes a number from 1 to 1024 or 'all', not '%1'.").arg(value));
        run.threads = *count;
    }
    if (parser.isSet(note) && !parser.isSet(reportFile))
        return refuse(QStringLiteral("--note is the note of the report file: use it with --report."));
    if (parser.isSet(reportFile) && !checkReportPath(parser.value(reportFile)))
        return std::nullopt;
    // value() is empty for an option that was not given, which writeFiles takes as no report
    // wanted.
    run.reportPath = parser.value(reportFile);
    run.note = parser.value(note);
    run.json = parser.isSet(json);
    // Must follow the parsing of tests and threads, because checkSave reads both.
    if (!checkSave(run))
        return std::nullopt;
    return options;
}

// Found now, not after a run of several minutes: everything the write would
// refuse before writing (a FIFO, a device, /dev/stdout, a link it may not
// follow, a file the user may not write).
bool CommandLine::checkReportPath(const QString& path)
{
    // An empty name given on purpose has to stop here: further on, an empty reportPath means that
    // no report was asked for, and the file would be missing without a word.
    if (path.isEmpty()) {
        error = QStringLiteral("--report needs a file name.");
        return false;
    }
    const QFileInfo file(path);
    // absolutePath() is the folder that holds the file, so a bare "report.txt" is checked against
    // the current directory.
    const QFileInfo folder(file.absolutePath());
    if (file.isDir())
        error = QStringLiteral("--report: '%1' is a folder.").arg(path);
    else if (!folder.isDir())
        error = QStringLiteral("--report: the folder '%1' does not exist.").arg(folder.filePath());
    else if (!folder.isWritable())
        error = QStringLiteral("--report: the folder '%1' is not writable.").arg(folder.filePath());
    else
        try {
            platform::checkReplaceable(path);
            return true;
        } catch (const platform::Error& e) {
            error = QStringLiteral("--report: ") + platform::errorBoxText(e.message());
        }
    return false;
}

// The add window's checks, and what only a terminal run can get wrong.
bool CommandLine::checkSave(RunOptions& run)
{
    if (!parser.isSet(saveResult)) {
        if (parser.isSet(database))
            error = QStringLiteral("--database is the file --save-result adds to: use it with --save-result.");
        // Without --save-result there is nothing to save, so only a stray --database makes the
        // check fail.
        return !parser.isSet(database);
    }
    const QString name = parser.value(saveResult);
    const auto& ticked = run.request.ticked;
    // Skips element 0, which --tests does not set; counting it would refuse "--tests 1,2,3,4,5".
    const bool allTests = std::all_of(ticked.begin() + 1, ticked.end(), [](bool t) { return t; });
    if (const refdb::Refusal refusal = refdb::checkNewRecord(name, allTests); refusal != refdb::Refusal::None) {
        error = refdb::refusalMessage(refusal);
        return false;
    }
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        error = QStringLiteral("--save-result: the name has a control character (a tab, an escape), which the "
                               "list of processors cannot show.");
        return false;
    }
    // Tests the count and not the option, so "--threads 1" passes, as does "all" on a machine with
    // one logical processor.
    if (run.threads > 1) {
        error = QStringLiteral("--save-result stores single-thread scores: leave out --threads.");
        return false;
    }
    run.saveName = name;
    try {
        // A path from --database is taken as given, and an empty one fails the isFile test below.
        // Only the default goes through databasePath(), which can throw.
        run.databasePath = parser.isSet(database) ? parser.value(database) : refdb::databasePath();
    } catch (const platform::Error& e) { // the user's copy of the factory file could not be made
        error = platform::errorBoxText(e.message());
        return false;
    }
    const QFileInfo file(run.databasePath);
    if (!file.isFile())
        error = QStringLiteral("there is no database file '%1'.").arg(run.databasePath);
    else if (!file.isReadable() || !file.isWritable())
        error = QStringLiteral("the database file '%1' is not readable and writable.").arg(run.databasePath);
    else
        try { // the scores do not change whether the file takes a record
            refdb::checkAppendable(run.databasePath, refdb::recordLines(name, refdb::ScoreRow{}));
            platform::checkReplaceable(run.databasePath);
            return true;
        } catch (const platform::Error& e) {
            error = platform::errorBoxText(e.message());
        }
    return false;
}

// Progress on standard error: a bar redrawn in place on a terminal, one line
// per repetition elsewhere. It also keeps each repetition's time and notes
// which tests finished.
class Progress : public bench::RunObserver {
public:
    // passes is 2 when a threaded pass follows the single-thread one, otherwise 1. The total
    // counts repetitions: two ticked tests with 3 repetitions in 2 passes make 12 steps.
    Progress(const bench::RunRequest& request, int passes) : repetitions(request.repetitions)
    {
        for (int t = 1; t <= bench::TestCount; ++t)
            total += request.ticked[t] ? passes * repetitions : 0;
    }

    // The threaded pass: its lines name the threads.
    void startThreadedPass(int threads) { passText = QStringLiteral(" on %1 threads").arg(threads); }

    void testStarted(int) override {}

    void repetitionStarted(int test, int repetition) override
    {
        // Drawn before the repetition is counted, so the bar shows what is complete: with 4 steps
        // it stands at 0 % during the first and at 75 % during the last.
        show(QStringLiteral("test %1%2, repetition %3 of %4").arg(test).arg(passText).arg(repetition).arg(repetitions));
        ++done;
    }

    void repetitionFinished(int test, int, std::uint32_t ms) override { times[test].push_back(ms); }

    // Relies on position being 20 times the number of the test that finished: 20 counts for test
    // 1, 60 for test 3, 100 for test 5. A position of 120 or more would run past the array. Each
    // pass adds one, so 2 means that both passes finished the test.
    void progressChanged(int position) override { finished[position / 20] += 1; }

    // The last word, and the bar's line left behind.
    void end(bool cancelled)
    {
        if (!cancelled)
            done = total;
        // After an interruption the bar keeps its count, which already includes the repetition
        // that was under way.
        show(cancelled ? QStringLiteral("interrupted") : QStringLiteral("finished"));
        if (onTerminal)
            toStderr("\n");
    }

    // The run could not go on: leave the bar's line for the error's.
    void abandon() const
    {
        if (onTerminal)
            toStderr("\n");
    }

    std::array<int, bench::TestCount + 1> finished{}; // passes that finished each test
    std::array<std::vector<std::uint32_t>, bench::TestCount + 1> times; // single-thread pass

private:
    void show(const QString& what) const
    {
        if (!onTerminal) {
            toStderr(what.toUtf8() + '\n');
            return;
        }
        constexpr int Width = 30;
        // Integer division rounds down, so the bar is full only at the total: 7 of 12 steps give
        // 17 of the 30 marks and 58 %. The total must not be 0; the option checks see to that by
        // leaving at least one test ticked and one repetition.
        const int filled = Width * done / total;
        const QString bar = QString(filled, u'#') + QString(Width - filled, u'-');
        // The leading carriage return draws over the previous bar, so the line stays open until
        // end or abandon adds the newline.
        const QString line = QStringLiteral("\r[%1] %2%  %3").arg(bar).arg(100 * done / total, 3).arg(what);
        toStderr(line.toUtf8() + "\x1b[K"); // and clear the rest of the line
    }

    // Decided once for the whole run: a log file gets plain lines without the bar or its control
    // codes.
    const bool onTerminal = isatty(STDERR_FILENO) == 1;
    int repetitions;
    int total = 0;
    int done = 0;
    QString passText;
};

// What one invocation measured.
struct Measured {
    bench::RunResults single;   // the single-thread pass
    bench::RunResults threaded; // with threads > 1
    // ms[test] holds one list of repetition times for each thread.
    bench::ThreadTimes threadTimes;
    int threads = 1;
    bool cancelled = false;

    // With more than one thread the report shows the threaded scores, even when the run was cut
    // before that pass began; single stays available for the scaling.
    const bench::RunResults& result() const { return threads > 1 ? threaded : single; }
};

// Minimum, median and maximum of some repetitions' times.
struct Spread {
    double min = 0, median = 0, max = 0;

    explicit Spread(std::vector<std::uint32_t> ms)
    {
        // No times leave all three figures at 0, for which percent() gives 0 and unsteady() false.
        if (ms.empty())
            return;
        // Sorts the constructor's own copy, so the caller's times keep the order in which they
        // ran, as the JSON lists them.
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        min = ms.front();
        max = ms.back();
        // An even count takes the mean of the middle two: 100, 104, 108 and 120 ms give 106. An
        // odd count takes the middle one.
        median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
    }

    // Measured against the fastest repetition: 200 to 230 ms is 15 %. A minimum of 0 gives 0
    // instead of a division by zero.
    double percent() const { return min > 0 ? 100.0 * (max - min) / min : 0.0; }
    // The limit itself still counts as steady: with a minimum of 200 ms, 220 passes and 221 does
    // not.
    bool unsteady() const { return max > 1.10 * min; }
};

// Joins the threads' lists so that one Spread covers them all: 4 threads with 3 repetitions each
// give 12 times. The result says nothing about which thread a time came from.
std::vector<std::uint32_t> allTimes(const std::vector<std::vector<std::uint32_t>>& perThread)
{
    std::vector<std::uint32_t> all;
    for (const auto& own : perThread)
        all.insert(all.end(), own.begin(), own.end());
    return all;
}

QJsonArray jsonTimes(const std::vector<std::uint32_t>& ms)
{
    QJsonArray array;
    // QJsonValue takes int, qint64 or double, so a bare 32-bit unsigned value would be ambiguous;
    // qint64 holds its full range.
    for (const std::uint32_t value : ms)
        array.append(static_cast<qint64>(value));
    return array;
}

void addSpread(QJsonObject& object, const std::vector<std::uint32_t>& ms)
{
    const Spread spread(ms);
    object.insert("minMs", spread.min);
    object.insert("medianMs", spread.median);
    object.insert("maxMs", spread.max);
    // Rounded to one decimal: 12.34 becomes 12.3.
    object.insert("spreadPercent", std::round(spread.percent() * 10) / 10);
}

// 1.0 means that the threaded score is the single-thread score times the number of threads. With 8
// threads, 6000 against 1000 gives 6000 / 8000 = 0.75. A single-thread score of 0 gives 0 instead
// of a division by zero.
double scaling(const Measured& m, int test)
{
    const double single = m.single.TestScore[test];
    return single > 0 ? m.threaded.TestScore[test] / (m.threads * single) : 0.0;
}

// With one thread the single-thread object is the whole entry. Above that the threaded figures
// take the outer level and the single-thread ones move into singleThread, so averageMs, score and
// the spread keep the same names in both forms.
QJsonObject jsonTest(const Measured& m, const Progress& progress, int t)
{
    QJsonObject single{{"test", t}, {"averageMs", m.single.TestTimeMs[t]}, {"score", m.single.TestScore[t]},
                       {"repetitionsMs", jsonTimes(progress.times[t])}};
    addSpread(single, progress.times[t]);
    if (m.threads == 1)
        return single;
    // The outer object carries the test's number, so the nested one drops it.
    single.remove("test");
    QJsonArray threads;
    for (const auto& own : m.threadTimes.ms[t])
        threads.append(jsonTimes(own));
    QJsonObject test{{"test", t},
                     {"averageMs", m.threaded.TestTimeMs[t]},
                     {"score", m.threaded.TestScore[t]},
                     {"threadRepetitionsMs", threads},
                     {"singleThread", single},
                     {"scaling", std::round(scaling(m, t) * 1000) / 1000}};
    addSpread(test, allTimes(m.threadTimes.ms[t]));
    return test;
}

QJsonObject jsonSystem(const platform::SystemInfo& system)
{
    QJsonObject object{{"processor", system.processor},
                       {"logicalProcessors", system.logicalProcessors},
                       {"hypervisor", system.hypervisor},
                       {"os", system.os},
                       {"kernel", system.kernel},
                       {"architecture", system.architecture}};
    // The key is left out when there is no positive count, so a reader must not expect it.
    if (system.physicalCores > 0)
        object.insert("physicalCores", system.physicalCores);
    return object;
}

// Serves an interrupted run too: cancelled is then true and the tests array holds what finished.
QByteArray jsonText(const Measured& m, const Progress& progress, const RunOptions& options, const QDateTime& time)
{
    QJsonArray tests;
    // A test is listed when each pass of the run finished it: one pass for one thread, two above
    // that. A test cut short is absent, not listed with partial figures.
    for (int t = 1; t <= bench::TestCount; ++t)
        if (progress.finished[t] == (m.threads > 1 ? 2 : 1))
            tests.append(jsonTest(m, progress, t));
    // The time is converted to a fixed offset from UTC because Qt's ISO text of a plain local time
    // leaves the offset out.
    QJsonObject object{{"program", QJsonObject{{"name", "Brontel"}, {"version", platform::programVersion()}}},
                       {"system", jsonSystem(platform::systemInfo())},
                       {"threads", m.threads},
                       {"tests", tests},
                       {"repetitions", options.request.repetitions},
                       {"time", time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
                       {"cancelled", m.cancelled}};
    // A partial sum could be mistaken for a full score, so readers of the JSON find a total only
    // after a complete run.
    if (m.result().AllTestsDone && !m.cancelled)
        object.insert("total", m.result().TotalScore);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The facts a result needs to be compared later, then an empty line.
QStringList factLines(int threads)
{
    const platform::SystemInfo system = platform::systemInfo();
    QString processors = QStringLiteral("logical processors: %1").arg(system.logicalProcessors);
    if (system.physicalCores > 0)
        processors += QStringLiteral(", physical cores: %1").arg(system.physicalCores);
    QString os = QStringLiteral("system: %1, %2, %3").arg(system.os, system.kernel, system.architecture);
    if (system.hypervisor)
        os += QStringLiteral(", virtual machine");
    return {QStringLiteral("Brontel %1").arg(platform::programVersion()),
            QStringLiteral("processor: %1").arg(system.processor),
            processors,
            os,
            QStringLiteral("threads: %1").arg(threads),
            QString()};
}

QStringList scalingLines(const Measured& m, const Progress& progress)
{
    QStringList lines{QString()};
    // A count of 2 means that both passes finished the test; with fewer there is no threaded score
    // to set against the single one.
    for (int t = 1; t <= bench::TestCount; ++t)
        if (progress.finished[t] == 2)
            lines << QStringLiteral("test %1: 1 thread %2, %3 threads %4, scaling %5")
                         .arg(t)
                         .arg(m.single.TestScore[t])
                         .arg(m.threads)
                         .arg(m.threaded.TestScore[t])
                         .arg(scaling(m, t), 0, 'f', 2);
    return lines;
}

// One warning line per test whose repetitions varied by more than 10 %.
void warnOfSpread(const Measured& m, const Progress& progress, int repetitions)
{
    // With one or two repetitions no warning is given, however far apart the times are.
    if (repetitions < 3)
        return;
    const auto warn = [](int test, const QString& pass, const Spread& spread) {
        if (spread.unsteady())
            errorLine(QStringLiteral("warning: test %1%2 varied by %3 % between repetitions (%4 to %5 ms): its "
                                     "score is not steady, the machine was busy")
                          .arg(test)
                          .arg(pass)
                          .arg(spread.percent(), 0, 'f', 1)
                          .arg(spread.min)
                          .arg(spread.max));
    };
    for (int t = 1; t <= bench::TestCount; ++t) {
        // The two passes are judged apart, so a test can get two warnings. One that finished only
        // the first pass still has its single-thread times checked.
        if (progress.finished[t] >= 1)
            warn(t, QString(), Spread(progress.times[t]));
        if (progress.finished[t] == 2)
            warn(t, QStringLiteral(" on %1 threads").arg(m.threads), Spread(allTimes(m.threadTimes.ms[t])));
    }
}

// A file's error on its own line, naming the file when the message does not.
void fileError(const QString& path, const QString& message)
{
    // The message is searched for the path in its native form, the form in which it is added:
    // "Disk full" for /tmp/r.txt becomes "Disk full ("/tmp/r.txt")". The two-argument arg() fills
    // both places at once, so a "%2" inside the message is left alone.
    const QString named = message.contains(QDir::toNativeSeparators(path))
                              ? message
                              : QStringLiteral("%1 (\"%2\")").arg(message, QDir::toNativeSeparators(path));
    errorLine(platform::errorBoxText(named));
}

// Each failure is reported on its own line; returns false if any failed.
bool writeFiles(const Measured& m, const RunOptions& options, const QStringList& reportLines)
{
    // The report comes before the database, and its failure ends the function. No record has been
    // added then, so repeating the command does not store the result twice.
    try {
        if (!options.reportPath.isEmpty())
            platform::replaceWholeFile(options.reportPath,
                                       report::fileBytes(report::fileLines(reportLines, options.note)));
    } catch (const platform::Error& e) {
        fileError(options.reportPath, e.message());
        return false;
    }
    if (!options.saveName)
        return true;
    try {
        // Takes the single-thread scores; checkSave has already refused a save with more threads
        // or without all five tests.
        refdb::appendRecord(options.databasePath,
                            refdb::recordLines(*options.saveName,
                                               refdb::storedScores(m.single.TotalScore, m.single.TestScore)));
    } catch (const platform::Error& e) {
        fileError(options.databasePath, e.message());
        return false;
    }
    const QString where = QFileInfo(options.databasePath).absoluteFilePath();
    // Goes to standard error so that the report or the JSON object on standard output stays
    // unmixed.
    toStderr(platform::toTerminal(shownSafely(QStringLiteral("added \"%1\" to %2").arg(*options.saveName, where)) +
                                  u'\n'));
    return true;
}

// Returns the exit status. An interruption in the first pass skips the threaded one, but what
// finished is still printed.
int runBenchmark(const RunOptions& options)
{
    Measured m;
    m.threads = options.threads;
    Progress progress(options.request, m.threads > 1 ? 2 : 1);
    {
        // Scoped to the two passes, so it is gone before the files are written and the output is
        // printed.
        InterruptScope interrupt;
        // This pass runs for any number of threads, because the scaling needs its scores.
        m.cancelled = bench::runTestsUnpumped(options.request, m.single, interruptFlag, progress) ==
                      bench::RunOutcome::Cancelled;
        if (!m.cancelled && m.threads > 1) {
            progress.startThreadedPass(m.threads);
            try {
                m.cancelled = bench::runTestsThreaded(options.request, m.threads, m.threaded, m.threadTimes,
                                                      interruptFlag, progress) == bench::RunOutcome::Cancelled;
            } catch (const std::exception& e) { // no thread or memory for so many threads
                // The first pass has finished by now, but its results are neither printed nor
                // written when the threads cannot start.
                progress.abandon();
                errorLine(QStringLiteral("cannot start %1 threads: %2").arg(m.threads).arg(e.what()));
                return Failed;
            }
        }
    }
    progress.end(m.cancelled);
    warnOfSpread(m, progress, options.request.repetitions);

    // Read once, so the report's lines and the JSON carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList lines = report::reportLines(m.result(), report::dateTimeText(now, QLocale::system()));
    // Files first: a reader that closes the pipe early must not cost them.
    const bool filesWritten = m.cancelled || writeFiles(m, options, lines); // a cut run writes no file
    QByteArray output;
    if (options.json) {
        // QJsonDocument already delivers UTF-8 bytes, so only the report's lines go through
        // toTerminal.
        output = jsonText(m, progress, options, now);
    } else {
        QStringList shown = factLines(m.threads) + lines;
        if (m.threads > 1)
            shown += scalingLines(m, progress);
        output = platform::toTerminal(shown.join(u'\n') + u'\n');
    }
    // The output is tried even when a file failed, so the measured scores are still shown. A
    // failed write outranks an interruption in the exit status.
    if (!toStdout(output) || !filesWritten)
        return Failed;
    if (m.cancelled)
        return Interrupted;
    // Only a hint: the status stays Done.
    if (options.request.repetitions == 1 && platform::systemInfo().hypervisor)
        errorLine(QStringLiteral("note: scores of virtual machines drift from run to run; --repetitions 3 or more "
                                 "shows by how much."));
    return Done;
}

QString versionText()
{
    return QStringLiteral("Brontel %1\nCopyright (c) 2026 The Brontel developers\n"
                          "MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright\n")
        .arg(platform::programVersion());
}

} // namespace

int runInTerminal(int argc, char* argv[])
{
    const bool stdoutOpen = prepareStreams();
    // The core application object needs no display, unlike the one the windows use.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brontel"));
    QCoreApplication::setApplicationVersion(platform::programVersion());
    if (!stdoutOpen) {
        errorLine(QStringLiteral("standard output is closed: nothing would be seen."));
        return Failed;
    }

    CommandLine commandLine;
    const std::optional<Options> options = commandLine.parse(QCoreApplication::arguments());
    if (!options) {
        errorLine(commandLine.error);
        toStderr("Try 'brontel --help' for more information.\n");
        return WrongUsage;
    }
    switch (options->mode) {
    case Mode::Help:
        // Even help ends with Failed when its text could not be written, so a calling script can
        // notice the loss.
        return toStdout(platform::toTerminal(commandLine.help())) ? Done : Failed;
    case Mode::Version:
        return toStdout(platform::toTerminal(versionText())) ? Done : Failed;
    case Mode::BurnIn:
        return runBurnInMode(options->burnIn);
    case Mode::Run:
        break;
    }
    return runBenchmark(options->run);
}
