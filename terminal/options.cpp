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
constexpr Range RepetitionLimits{bench::RepeatRule::MinRepetitions, 1000};
constexpr Range SecondLimits{1, 86'400};
// Below 30 the limit stops an idle machine; above 150 no processor runs.
constexpr Range LimitCelsius{30, 150};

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
                json, saveResult, database, burnIn, duration, maxTemp, prometheus, initDatabase};
    }
    std::optional<Options> refuse(const QString& message);
    QStringList sameOption(const QString& name) const;
    QString repeatedOption() const;
    bool checkPathBytes(const QCommandLineOption& option);
    bool refuseOtherMode(const QList<const QCommandLineOption*>& others, const QString& mode);
    std::optional<Options> runOptions();
    std::optional<Options> burnInOptions();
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
        "standard output; with --burn-in it runs the burn-in.");
    parser.addOptions(ownOptions());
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
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (parser.isSet(initDatabase))
        return initDatabaseOptions();
    if (parser.isSet(runOption) && parser.isSet(burnIn))
        return refuse(QStringLiteral("--run and --burn-in are two modes: choose one."));
    if (parser.isSet(burnIn)) {
        if (refuseOtherMode({&tests, &repetitions, &precision, &maxRepetitions, &maxSeconds, &threads, &reportFile,
                             &note, &saveResult, &database},
                            QStringLiteral("--burn-in")))
            return std::nullopt;
        return burnInOptions();
    }
    if (!parser.isSet(runOption))
        return refuse(QStringLiteral("Nothing to do: the tests run with --run, the burn-in with --burn-in."));
    if (refuseOtherMode({&duration, &maxTemp}, QStringLiteral("--run")))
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
    if (!checkPrometheus(burn.prometheusPath))
        return std::nullopt;
    return options;
}

// A mode of its own: nothing runs beside it.
std::optional<Options> Parser::initDatabaseOptions()
{
    for (const QCommandLineOption& option : ownOptions())
        if (option.names() != initDatabase.names() && parser.isSet(option))
            return refuse(QStringLiteral("--%1 does not go with --init-database.").arg(option.names().front()));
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
    run.reportPath = parser.value(reportFile);
    run.note = parser.value(note);
    run.json = parser.isSet(json);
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
    if (const refdb::Refusal refusal = refdb::checkNewRecord(name, allTests); refusal != refdb::Refusal::None) {
        error = refdb::refusalMessage(refusal);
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
