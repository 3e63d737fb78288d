#include "terminal/options.h"

#include "terminal/output.h"
#include "bench/multirun.h"
#include "platform/core/version.h"
#include "refdb/append.h"

#include <QCommandLineParser>
#include <QFile>
#include <algorithm>

namespace terminal {

namespace {

// An option's whole numbers, said the same way in --help and in its refusal.
struct Range {
    int low;
    int high;
    QString text() const { return QStringLiteral("%1 to %2").arg(low).arg(high); }
};

constexpr Range TestNumbers{1, bench::TestCount};
constexpr Range RepetitionCounts{1, 100};
constexpr Range ThreadCounts{1, bench::MaxThreads};
constexpr Range DurationSeconds{1, 100'000'000};
// --repetitions auto: an interval narrower than the clock's grain means
// nothing, one wider than half the mean tells nothing.
constexpr double LowestPrecision = 0.1;
constexpr double HighestPrecision = 50;
constexpr Range RepetitionLimits{bench::RepeatRule::MinRepetitions, MostRepetitions};
constexpr Range SecondLimits{1, 86'400};
// Below 30 the limit stops an idle machine; above 150 no processor runs.
constexpr Range LimitCelsius{30, 150};
// --fail-if-slower: per cent of the base's time.
constexpr double MostSlowerPercent = 1000;
// Each processor's turn in a burn-in one at a time: long enough to reach its
// boost clock and heat, short enough to come round within an hour.
constexpr Range EachSeconds{1, 3600};

std::optional<int> numberIn(const QString& text, Range range)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < range.low || value > range.high)
        return std::nullopt;
    return value;
}

std::optional<double> decimalIn(const QString& text, double low, double high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value >= low && value <= high)) // NaN fails both
        return std::nullopt;
    return value;
}

// The bytes as UTF-8 text, each byte that is not part of it as \xHH.
QString shownBytes(const QByteArray& bytes)
{
    QString shown;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const QByteArray piece = bytes.mid(i, length);
        const QString text = QString::fromUtf8(piece);
        if (text.toUtf8() == piece) { // not a replacement character for bytes that were none
            shown += text;
            i += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
            ++i;
        }
    }
    return shown;
}

// "  1  Простые вычисления   simple calculations: ...", a line per test.
QString testLines()
{
    QString lines = QStringLiteral("\nTests (the window's titles, in English):\n");
    for (const bench::TestInfo& test : bench::Tests)
        lines += QStringLiteral("  %1  %2%3\n").arg(test.number).arg(test.title.toString().leftJustified(21),
                                                                   QString::fromUtf8(test.gloss));
    return lines;
}

const char* const HelpScores = R"(A score is 10,000,000 divided by the average milliseconds; the total is the
sum of the five.
)";

// "  2    a wrong option, ...", a status a line, its meaning's further lines
// below it.
QString statusLines()
{
    QString lines = QStringLiteral("\nExit status:\n");
    for (const ExitStatus& row : ExitStatuses) {
        const QString meaning = QString::fromUtf8(row.meaning.data(), qsizetype(row.meaning.size()));
        lines += QStringLiteral("  %1%2\n").arg(QString::number(row.status).leftJustified(5),
                                                meaning.split(u'\n').join(QStringLiteral("\n       ")));
    }
    return lines;
}

const char* const HelpExamples = R"(
Examples:
  brontel --run
  brontel --run --tests 1,3 --repetitions 3 --report report.txt --note "fan at full speed"
  brontel --run --threads all --json > result.json
  brontel --run --repetitions auto --precision 0.5 --max-repetitions 50
  brontel --run --save-result "My PC, 4.2 GHz"
  brontel --run --save-result "Server 12" --database /srv/shared/database.btl
  brontel --burn-in --duration 600
  brontel --burn-in --max-temp 90 --json > burn-in.json
  brontel --run --repetitions 5 --json > before.json
  brontel --compare before.json after.json --plot ratio.svg --export-markdown ratio.md
  brontel --compare before.json after.json --fail-if-slower 5 --json
  brontel --run --repetitions 3 --plot - > run.svg
  brontel --burn-in --duration 600 --plot burn-in.svg
  brontel --run --tests 1,3 --repetitions 5 --per-processor
  brontel --burn-in --per-processor --seconds-each 30 --duration 600
  brontel --run --prometheus /var/lib/prometheus/node-exporter/brontel.prom
  brontel --init-database /srv/shared/database.btl
)";

// The options of the command line and their checks.
class Parser {
public:
    // logicalProcessors: what --threads all means.
    explicit Parser(int logicalProcessors);

    // The options, or nothing with the refusal in error.
    std::optional<Options> parse(const QList<QByteArray>& arguments);

    QString error;
    QString help() const
    {
        return parser.helpText() + testLines() + QString::fromUtf8(HelpScores) + statusLines() +
               QString::fromUtf8(HelpExamples);
    }

private:
    QList<QCommandLineOption> ownOptions() const
    {
        return {runOption, tests, repetitions, precision, maxRepetitions, maxSeconds, threads, reportFile, note,
                json, saveResult, database, burnIn, duration, maxTemp, perProcessor, secondsEach,
                compare, failIfSlower, exportCsv, exportMarkdown, plot, prometheus, initDatabase};
    }
    std::optional<Options> refuse(const QString& message);
    QStringList sameOption(const QString& name) const;
    QString repeatedOption() const;
    bool checkPathBytes(const QCommandLineOption& option);
    bool refuseOtherMode(const QList<const QCommandLineOption*>& others, const QString& mode);
    std::optional<Options> runOptions();
    std::optional<Options> burnInOptions();
    std::optional<Options> compareOptions();
    bool checkExports(ExportPaths& exports, bool withJson);
    std::optional<Options> initDatabaseOptions();
    bool checkPrometheus(QString& path);
    bool checkSave(RunOptions& run);
    bool checkRepeat(RunOptions& run);

    const int logicalProcessors;
    QCommandLineParser parser;
    // The same command line with each byte a character: a path's own bytes.
    QCommandLineParser bytesParser;
    QCommandLineOption help_ = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption runOption{"run", "Run the tests in the terminal."};
    QCommandLineOption tests{
        "tests", QStringLiteral("The tests to run, numbers %1 with commas (default: all).").arg(TestNumbers.text()),
        "list"};
    QCommandLineOption repetitions{
        "repetitions",
        QStringLiteral("How often each test runs, %1 (default: 1), or 'auto': until the 95 % confidence interval "
                       "of its mean time is within --precision of the mean.")
            .arg(RepetitionCounts.text()),
        "N|auto"};
    QCommandLineOption precision{"precision",
                                 QStringLiteral("With --repetitions auto: the interval's half-width in per cent of "
                                                "the mean, %1 to %2 (default: 1).")
                                     .arg(LowestPrecision)
                                     .arg(HighestPrecision),
                                 "P"};
    QCommandLineOption maxRepetitions{
        "max-repetitions",
        QStringLiteral("With --repetitions auto: the most repetitions of a test, %1 (default: 30).")
            .arg(RepetitionLimits.text()),
        "M"};
    QCommandLineOption maxSeconds{
        "max-seconds",
        QStringLiteral("With --repetitions auto: no further repetition of a test after S seconds of them, %1 "
                       "(default: 60).")
            .arg(SecondLimits.text()),
        "S"};
    QCommandLineOption threads{"threads",
                               QStringLiteral("Run every test on N threads at once, %1, or 'all' for every logical "
                                              "processor (default: 1). Above 1, every repetition on N threads "
                                              "follows one on a single thread, and the output gives each test's "
                                              "scaling.")
                                   .arg(ThreadCounts.text()),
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
                               QStringLiteral("Stop the burn-in (status %1) when the hottest processor sensor "
                                              "reaches C degrees Celsius, %2.")
                                   .arg(TooHot)
                                   .arg(LimitCelsius.text()),
                               "C"};
    QCommandLineOption compare{"compare",
                               "Compare result files of --run --json, the first the base: each test's mean time with "
                               "its 95 % interval, the ratio to the base's and whether the difference is real "
                               "(Welch's test; 3 repetitions or more in both)."};
    QCommandLineOption failIfSlower{
        "fail-if-slower",
        QStringLiteral("With --compare: end with status %1 when a test (or the total) is slower than the base's "
                       "by more than PCT per cent, significantly at the 5 % level.")
            .arg(Slower),
        "PCT"};
    QCommandLineOption exportCsv{"export-csv",
                                 "Also write the run's or the comparison's figures to FILE as CSV, a row per test "
                                 "('-': standard output, in place of the usual text).",
                                 "FILE"};
    QCommandLineOption exportMarkdown{"export-markdown", "The same figures as a Markdown table.", "FILE"};
    QCommandLineOption plot{"plot",
                            "Also draw the run's scores, the comparison's ratios or the burn-in's seconds as an SVG "
                            "picture in FILE.",
                            "FILE"};
    QCommandLineOption perProcessor{"per-processor",
                                    "With --run: run each test's single-thread repetitions on each logical "
                                    "processor in turn, pinned, and give each processor's speed. With --burn-in: "
                                    "load one logical processor at a time, cycling through them."};
    QCommandLineOption secondsEach{
        "seconds-each",
        QStringLiteral("With --burn-in --per-processor: how long each processor is loaded in its turn, %1 seconds "
                       "(default: 10).")
            .arg(EachSeconds.text()),
        "S"};
    QCommandLineOption prometheus{"prometheus",
                                  "Also write the figures for Prometheus to FILE, such as a .prom file in "
                                  "node_exporter's textfile folder (a burn-in rewrites it every second).",
                                  "FILE"};
    QCommandLineOption initDatabase{"init-database",
                                    "Write the factory database to FILE, a new file, to start a shared database "
                                    "for --database.",
                                    "FILE"};
};

Parser::Parser(int processors) : logicalProcessors(processors)
{
    parser.setApplicationDescription(
        "Brontel, a processor benchmark. Without options it opens its windows; with --run it runs the tests "
        "in the terminal, without any display, shows progress on standard error and prints the report on "
        "standard output; with --burn-in it runs the burn-in; with --compare it compares the results of runs; "
        "with --init-database it writes the factory database to start a shared one.");
    parser.addOptions(ownOptions());
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("With --compare: the --run --json results, the base first."),
                                 QStringLiteral("[BASE.json NEW.json ...]"));
    bytesParser.addHelpOption();
    bytesParser.addVersionOption();
    bytesParser.addOptions(ownOptions());
}

std::optional<Options> Parser::refuse(const QString& message)
{
    error = message;
    return std::nullopt;
}

// The names of the option that name is one of (-h and --help are one).
QStringList Parser::sameOption(const QString& name) const
{
    for (const QCommandLineOption& option : ownOptions() + QList<QCommandLineOption>{help_, version})
        if (option.names().contains(name))
            return option.names();
    return {name};
}

// The first option given twice, as the user wrote it; empty when none is.
// The parser keeps the last value, and an earlier wrong one would pass
// unseen.
QString Parser::repeatedOption() const
{
    const QStringList names = parser.optionNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList same = sameOption(names[i]);
        if (std::any_of(names.begin() + i + 1, names.end(), [&](const QString& n) { return same.contains(n); }))
            return (names[i].size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + names[i];
    }
    return {};
}

// True when an option of the other mode was given (and error says which).
bool Parser::refuseOtherMode(const QList<const QCommandLineOption*>& others, const QString& mode)
{
    for (const QCommandLineOption* option : others)
        if (parser.isSet(*option)) {
            error = QStringLiteral("--%1 does not go with %2.").arg(option->names().front(), mode);
            return true;
        }
    return false;
}

std::optional<Options> Parser::parse(const QList<QByteArray>& arguments)
{
    QStringList decoded; // as QCoreApplication::arguments() decodes them
    QStringList bytes;
    for (const QByteArray& argument : arguments) {
        decoded << QString::fromLocal8Bit(argument);
        bytes << QString::fromLatin1(argument);
    }
    if (!parser.parse(decoded))
        return refuse(parser.errorText());
    bytesParser.parse(bytes);
    if (const QString repeated = repeatedOption(); !repeated.isEmpty())
        return refuse(QStringLiteral("%1 is given more than once: give each option once.").arg(repeated));
    if (parser.isSet(help_) || parser.isSet(QStringLiteral("help-all")))
        return Options{Mode::Help};
    if (parser.isSet(version))
        return Options{Mode::Version};
    if (parser.isSet(initDatabase))
        return initDatabaseOptions();
    if (parser.isSet(compare) + parser.isSet(runOption) + parser.isSet(burnIn) > 1)
        return refuse(QStringLiteral("--run, --burn-in and --compare are three modes: choose one."));
    if (parser.isSet(compare)) {
        if (refuseOtherMode({&tests, &repetitions, &precision, &maxRepetitions, &maxSeconds, &threads, &reportFile,
                             &note, &saveResult, &database, &duration, &maxTemp, &perProcessor, &secondsEach,
                             &prometheus},
                            QStringLiteral("--compare")))
            return std::nullopt;
        return compareOptions();
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (parser.isSet(burnIn)) {
        if (refuseOtherMode({&tests, &repetitions, &precision, &maxRepetitions, &maxSeconds, &threads, &reportFile,
                             &note, &saveResult, &database, &failIfSlower, &exportCsv, &exportMarkdown},
                            QStringLiteral("--burn-in")))
            return std::nullopt;
        return burnInOptions();
    }
    if (!parser.isSet(runOption))
        return refuse(QStringLiteral("Nothing to do: the tests run with --run, the burn-in with --burn-in, a "
                                     "comparison of results with --compare."));
    if (refuseOtherMode({&duration, &maxTemp, &secondsEach, &failIfSlower}, QStringLiteral("--run")))
        return std::nullopt;
    return runOptions();
}

std::optional<Options> Parser::burnInOptions()
{
    Options options{Mode::BurnIn};
    BurnInOptions& burn = options.burnIn;
    if (parser.isSet(duration)) {
        const auto seconds = numberIn(parser.value(duration), DurationSeconds);
        if (!seconds)
            return refuse(QStringLiteral("--duration takes whole seconds from %1, not '%2'.")
                              .arg(DurationSeconds.text(), parser.value(duration)));
        burn.durationSeconds = *seconds;
    }
    if (parser.isSet(maxTemp)) {
        burn.maxCelsius = numberIn(parser.value(maxTemp), LimitCelsius);
        if (!burn.maxCelsius)
            return refuse(QStringLiteral("--max-temp takes whole degrees Celsius from %1, not '%2'.")
                              .arg(LimitCelsius.text(), parser.value(maxTemp)));
    }
    burn.json = parser.isSet(json);
    ExportPaths exports;
    if (!checkExports(exports, burn.json))
        return std::nullopt;
    burn.plotPath = exports.plot;
    burn.perProcessor = parser.isSet(perProcessor);
    if (parser.isSet(secondsEach)) {
        if (!burn.perProcessor)
            return refuse(QStringLiteral("--seconds-each is each processor's turn of --per-processor: use it with "
                                         "that."));
        const auto seconds = numberIn(parser.value(secondsEach), EachSeconds);
        if (!seconds)
            return refuse(QStringLiteral("--seconds-each takes whole seconds from %1, not '%2'.")
                              .arg(EachSeconds.text(), parser.value(secondsEach)));
        burn.secondsEach = *seconds;
    }
    if (!checkPrometheus(burn.prometheusPath))
        return std::nullopt;
    return options;
}

std::optional<Options> Parser::compareOptions()
{
    Options options{Mode::Compare};
    CompareOptions& c = options.compare;
    c.files = parser.positionalArguments();
    if (c.files.size() < 2)
        return refuse(QStringLiteral("--compare needs two result files or more, the base first: %1.")
                          .arg(c.files.isEmpty() ? QStringLiteral("none was given")
                                                 : QStringLiteral("only '%1' was given").arg(c.files.front())));
    const QStringList bytes = bytesParser.positionalArguments();
    for (qsizetype i = 0; i < c.files.size(); ++i)
        if (QFile::encodeName(c.files[i]) != bytes.value(i).toLatin1())
            return refuse(QStringLiteral("--compare: '%1' is not UTF-8 text; the program takes only file names in "
                                         "UTF-8.")
                              .arg(shownBytes(bytes.value(i).toLatin1())));
    if (parser.isSet(failIfSlower)) {
        c.failIfSlower = decimalIn(parser.value(failIfSlower), 0, MostSlowerPercent);
        if (!c.failIfSlower)
            return refuse(QStringLiteral("--fail-if-slower takes per cent from 0 to %1, not '%2'.")
                              .arg(MostSlowerPercent)
                              .arg(parser.value(failIfSlower)));
    }
    c.json = parser.isSet(json);
    if (!checkExports(c.exports, c.json))
        return std::nullopt;
    return options;
}

// The export paths: UTF-8, not empty, and standard output for one of them
// at most, which then carries nothing else.
bool Parser::checkExports(ExportPaths& exports, bool withJson)
{
    QStringList toStandardOutput;
    const std::pair<const QCommandLineOption*, QString*> paths[] = {
        {&exportCsv, &exports.csv}, {&exportMarkdown, &exports.markdown}, {&plot, &exports.plot}};
    for (const auto& [option, path] : paths) {
        if (!parser.isSet(*option))
            continue;
        if (!checkPathBytes(*option))
            return false;
        *path = parser.value(*option);
        if (path->isEmpty()) {
            error = QStringLiteral("--%1 needs a file name, or '-' for standard output.").arg(option->names().front());
            return false;
        }
        if (*path == StandardOutput)
            toStandardOutput << QStringLiteral("--") + option->names().front();
    }
    if (withJson && !toStandardOutput.isEmpty())
        toStandardOutput.prepend(QStringLiteral("--json"));
    if (toStandardOutput.size() > 1) {
        error = QStringLiteral("%1 would all go to standard output: send all but one to files.")
                    .arg(toStandardOutput.join(QStringLiteral(" and ")));
        return false;
    }
    return true;
}

// A mode of its own: nothing runs beside it.
std::optional<Options> Parser::initDatabaseOptions()
{
    for (const QCommandLineOption& option : ownOptions())
        if (option.names() != initDatabase.names() && parser.isSet(option))
            return refuse(QStringLiteral("--%1 does not go with --init-database.").arg(option.names().front()));
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (!checkPathBytes(initDatabase))
        return std::nullopt;
    if (parser.value(initDatabase).isEmpty())
        return refuse(QStringLiteral("--init-database needs a file name."));
    Options options{Mode::InitDatabase};
    options.newDatabasePath = parser.value(initDatabase);
    return options;
}

// --prometheus, in either mode.
bool Parser::checkPrometheus(QString& path)
{
    if (!checkPathBytes(prometheus))
        return false;
    if (parser.isSet(prometheus) && parser.value(prometheus).isEmpty()) {
        error = QStringLiteral("--prometheus needs a file name.");
        return false;
    }
    path = parser.value(prometheus);
    return true;
}

std::optional<Options> Parser::runOptions()
{
    Options options{Mode::Run};
    RunOptions& run = options.run;
    if (!checkPathBytes(reportFile) || !checkPathBytes(database))
        return std::nullopt;
    if (parser.isSet(tests)) {
        for (const QString& item : parser.value(tests).split(u',')) {
            const auto test = numberIn(item, TestNumbers);
            if (!test)
                return refuse(QStringLiteral("--tests takes test numbers from %1, such as 1,3,5; not '%2'.")
                                  .arg(TestNumbers.text(), item));
            run.request.ticked[*test] = true;
        }
    } else {
        run.request.ticked.fill(true);
    }
    if (!checkRepeat(run))
        return std::nullopt;
    if (parser.isSet(threads)) {
        const QString value = parser.value(threads);
        const auto count = value.trimmed() == u"all" ? std::min(ThreadCounts.high, logicalProcessors)
                                                     : numberIn(value, ThreadCounts);
        if (!count)
            return refuse(
                QStringLiteral("--threads takes a number from %1 or 'all', not '%2'.").arg(ThreadCounts.text(), value));
        run.threads = *count;
    }
    if (parser.isSet(note) && !parser.isSet(reportFile))
        return refuse(QStringLiteral("--note is the note of the report file: use it with --report."));
    if (parser.isSet(reportFile) && parser.value(reportFile).isEmpty())
        return refuse(QStringLiteral("--report needs a file name."));
    // Not a file named "-", and not standard output: the report file is
    // Windows-1251 with CR LF, and standard output already gets its lines.
    if (parser.value(reportFile) == StandardOutput)
        return refuse(QStringLiteral("--report - : the report file is Windows-1251 with CR LF, for the report "
                                     "window; its lines already go to standard output in the terminal's encoding. "
                                     "Give a file name."));
    run.reportPath = parser.value(reportFile);
    run.note = parser.value(note);
    run.json = parser.isSet(json);
    if (!checkExports(run.exports, run.json))
        return std::nullopt;
    run.perProcessor = parser.isSet(perProcessor);
    if (!checkSave(run) || !checkPrometheus(run.prometheusPath))
        return std::nullopt;
    return options;
}

// --repetitions, a count or 'auto' with its limits.
bool Parser::checkRepeat(RunOptions& run)
{
    const QString value = parser.value(repetitions);
    bench::RepeatRule& rule = run.repeat;
    rule.untilPrecise = value.trimmed() == u"auto";
    if (parser.isSet(repetitions) && !rule.untilPrecise) {
        const auto count = numberIn(value, RepetitionCounts);
        if (!count) {
            error = QStringLiteral("--repetitions takes a number from %1 or 'auto', not '%2'.")
                        .arg(RepetitionCounts.text(), value);
            return false;
        }
        run.request.repetitions = *count;
    }
    for (const QCommandLineOption* limit : {&precision, &maxRepetitions, &maxSeconds})
        if (parser.isSet(*limit) && !rule.untilPrecise) {
            error = QStringLiteral("--%1 is a limit of --repetitions auto: use it with that.")
                        .arg(limit->names().front());
            return false;
        }
    if (parser.isSet(precision)) {
        const auto percent = decimalIn(parser.value(precision), LowestPrecision, HighestPrecision);
        if (!percent) {
            error = QStringLiteral("--precision takes per cent from %1 to %2, not '%3'.")
                        .arg(LowestPrecision)
                        .arg(HighestPrecision)
                        .arg(parser.value(precision));
            return false;
        }
        rule.precisionPercent = *percent;
    }
    if (parser.isSet(maxRepetitions)) {
        const auto count = numberIn(parser.value(maxRepetitions), RepetitionLimits);
        if (!count) {
            error = QStringLiteral("--max-repetitions takes a number from %1, not '%2'.")
                        .arg(RepetitionLimits.text(), parser.value(maxRepetitions));
            return false;
        }
        rule.maxRepetitions = *count;
    }
    if (parser.isSet(maxSeconds)) {
        const auto seconds = numberIn(parser.value(maxSeconds), SecondLimits);
        if (!seconds) {
            error = QStringLiteral("--max-seconds takes whole seconds from %1, not '%2'.")
                        .arg(SecondLimits.text(), parser.value(maxSeconds));
            return false;
        }
        rule.maxSeconds = *seconds;
    }
    return true;
}

// A path whose bytes are not UTF-8 loses them in decoding, and its file
// would be another one: written under another name, or not found.
bool Parser::checkPathBytes(const QCommandLineOption& option)
{
    const QByteArray bytes = bytesParser.value(option).toLatin1();
    if (QFile::encodeName(parser.value(option)) == bytes)
        return true;
    error = QStringLiteral("--%1: '%2' is not UTF-8 text; the program takes only file names in UTF-8.")
                .arg(option.names().front(), shownBytes(bytes));
    return false;
}

// The add window's checks of the name, and what only a terminal run can get
// wrong.
bool Parser::checkSave(RunOptions& run)
{
    if (!parser.isSet(saveResult)) {
        if (parser.isSet(database))
            error = QStringLiteral("--database is the file --save-result adds to: use it with --save-result.");
        return !parser.isSet(database);
    }
    const QString name = parser.value(saveResult);
    const auto& ticked = run.request.ticked;
    const bool allTests = std::all_of(ticked.begin() + 1, ticked.end(), [](bool t) { return t; });
    // The add window's refusals, in the terminal's words.
    switch (refdb::checkNewRecord(name, allTests)) {
    case refdb::Refusal::None:
        break;
    case refdb::Refusal::EmptyName:
        error = QStringLiteral("--save-result needs a name for the list of processors.");
        return false;
    case refdb::Refusal::TestsNotDone:
        error = QStringLiteral("--save-result adds a run of all five tests: leave out --tests.");
        return false;
    case refdb::Refusal::NameNotStorable:
        error = QStringLiteral("--save-result: the name has a character the database cannot store (Windows-1251 "
                               "holds Cyrillic and Western European letters).");
        return false;
    }
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        error = QStringLiteral("--save-result: the name has a control character (a tab, an escape), which the "
                               "list of processors cannot show.");
        return false;
    }
    if (run.threads > 1) {
        error = QStringLiteral("--save-result stores single-thread scores: leave out --threads.");
        return false;
    }
    if (run.perProcessor) { // its single-thread scores are the processors' mean, not the window's
        error = QStringLiteral("--save-result stores the window's single-thread scores: leave out --per-processor.");
        return false;
    }
    run.saveName = name;
    run.databasePath = parser.value(database);
    return true;
}

} // namespace

CommandLine parseCommandLine(const QList<QByteArray>& arguments, int logicalProcessors)
{
    Parser parser(logicalProcessors);
    CommandLine result;
    result.options = parser.parse(arguments);
    result.error = parser.error;
    result.help = parser.help();
    return result;
}

QString versionText()
{
    return QStringLiteral("Brontel %1 (package %2)\nCopyright (c) 2026 The Brontel developers\n"
                          "MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright\n")
        .arg(platform::programVersion(), platform::packageVersion());
}

} // namespace terminal
