/*
 * Turns the command line into Options for one mode, or into the text of a refusal. A single table
 * of options feeds Qt's parser, the help and the checks of which options go together. Parser reads
 * the line twice, decoded and byte for byte, so that paths which decoding would change can be
 * refused. It then rejects repeated options, picks the mode and hands over to that mode's method,
 * which checks each value's range and fills Options. The order matters in a run: --cpu must be
 * handled before --threads, and --save-result after both.
 */
#include "terminal/options.h"

#include "terminal/output.h"
#include "bench/comparison.h"
#include "bench/multirun.h"
#include "platform/core/affinity.h"
#include "platform/core/cputypes.h"
#include "platform/core/version.h"
#include "platform/core/words.h"
#include "refdb/append.h"

#include <QCommandLineParser>
#include <QFile>
#include <algorithm>
#include <iterator>
#include <vector>

namespace terminal {

namespace {

// An option's whole numbers, said the same way in --help and in its refusal.
struct Range {
    // Both ends belong to the range: numberIn() accepts low and high themselves.
    int low;
    int high;
    QString text() const { return platform::Words::tr("%1 to %2").arg(low).arg(high); }
};

constexpr Range TestNumbers{1, bench::TestCount};
constexpr Range RepetitionCounts{1, 100};
constexpr Range ThreadCounts{1, bench::MaxThreads};
// The top fits an int, but the same time in milliseconds, 100,000,000,000, does not fit 32 bits:
// widen before converting.
constexpr Range DurationSeconds{1, 100'000'000};
// --repetitions auto: an interval narrower than the clock's grain means
// nothing, one wider than half the mean tells nothing.
constexpr double LowestPrecision = 0.1;
constexpr double HighestPrecision = 50;
// The lower end follows the repeat rule's own minimum, the count from which the JSON output also
// lists outliers.
constexpr Range RepetitionLimits{bench::RepeatRule::MinRepetitions, MostRepetitions};
// The top is one day: 24 x 3,600 = 86,400 seconds.
constexpr Range SecondLimits{1, 86'400};
// Below 30 the limit stops an idle machine; above 150 no processor runs.
constexpr Range LimitCelsius{30, 150};
// --fail-if-slower: per cent of the base's time.
constexpr double MostSlowerPercent = 1000;
// --min-difference: a margin beyond half the time says nothing.
constexpr double MostMarginPercent = 50;
// Each processor's turn in a burn-in one at a time: long enough to reach its
// boost clock and heat, short enough to come round within an hour.
constexpr Range EachSeconds{1, 3600};
constexpr Range WarmupCounts{0, 100};

// A whole number within the range, or nothing. Spaces around it are dropped, so " 3" is 3;
// letters, decimals, an empty text and a number too large for an int are refused.
std::optional<int> numberIn(const QString& text, Range range)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // ok has to be tested besides the range, because a failed conversion gives 0: with
    // WarmupCounts, which starts at 0, the text "abc" would otherwise pass as no warm-up.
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
    // The header has no step, since i moves on by a whole character or by a single byte. For the
    // bytes 61 FF 62 the loop shows "a", finds FF to be no text, writes \xFF, moves one byte and
    // still shows the "b".
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The character's length as its first byte announces it: 0xD0 gives 2. A stray
        // continuation byte also gets a length here, and fails the comparison below. At the end of
        // the bytes mid() returns what is left.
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

// "  1  simple calculations: 32-bit integer arithmetic", a line per test.
QString testLines()
{
    QString lines = u'\n' + platform::Words::tr("Tests:") + u'\n';
    // The last two texts go into one arg() call, which fills both places at once, so a percent
    // sign with a digit in a test's name is not taken for a place to fill.
    for (const bench::TestInfo& test : bench::Tests)
        lines += platform::Words::tr("  %1  %2: %3\n")
                     .arg(test.number)
                     .arg(bench::terminalName(test), platform::Words::tr(test.computes));
    return lines;
}

QString helpScores()
{
    // By this rule an average of 2,500 ms scores 4,000, and five such tests total 20,000.
    return platform::Words::tr("A score is 10,000,000 divided by the average milliseconds; the total is the\n"
                               "sum of the five.\n");
}

// "  2    a wrong option, ...", a status a line, its meaning's further lines
// below it.
QString statusLines()
{
    QString lines = u'\n' + platform::Words::tr("Exit status:") + u'\n';
    for (const ExitStatus& row : ExitStatuses) {
        // data() hands over no length, so a row's meaning has to end with a null, as a string
        // literal does.
        const QString meaning = platform::Words::tr(row.meaning.data());
        // Two spaces and the status padded to five make seven columns, and the seven spaces of the
        // join put further lines under the first one's text.
        lines += QStringLiteral("  %1%2\n").arg(QString::number(row.status).leftJustified(5),
                                                meaning.split(u'\n').join(QStringLiteral("\n       ")));
    }
    return lines;
}

QString helpExamples()
{
    return u'\n' + platform::Words::tr("Examples:") + u'\n' +
           platform::Words::tr(
        "  brontel --run\n"
        "  brontel --run --tests 1,3 --repetitions 3 --report report.txt --note \"fan at full speed\"\n"
        "  brontel --run --threads all --json > result.json\n"
        "  brontel --run --repetitions auto --precision 0.5 --max-repetitions 50\n"
        "  brontel --run --repetitions 10 --warmup 2 --cpu 0-1 --quiet\n"
        "  brontel --run --save-result \"My PC, 4.2 GHz\"\n"
        "  brontel --run --save-result \"Server 12\" --database /srv/shared/database.btl\n"
        "  brontel --burn-in --duration 600\n"
        "  brontel --burn-in --max-temp 90 --json > burn-in.json\n"
        "  brontel --run --repetitions 5 --json > before.json\n"
        "  brontel --compare before.json after.json --plot ratio.svg --export-markdown ratio.md\n"
        "  brontel --compare before.json after.json --fail-if-slower 5 --json\n"
        "  brontel --run --repetitions 3 --plot - > run.svg\n"
        "  brontel --burn-in --duration 600 --plot burn-in.svg\n"
        "  brontel --run --tests 1,3 --repetitions 5 --per-processor\n"
        "  brontel --burn-in --per-processor --seconds-each 30 --duration 600\n"
        "  brontel --run --prometheus /var/lib/prometheus/node-exporter/brontel.prom\n"
        "  brontel --init-database /srv/shared/database.btl\n");
}

// These are names for rows of the table, not positions in it: the order here differs from the
// table's. An id added here needs its row too, because Parser::option() expects to find one.
enum class Opt {
    Run, Tests, Repetitions, Precision, MaxRepetitions, MaxSeconds, Threads, Report, Note, Json, SaveResult,
    Database, Force, BurnIn, Duration, MaxTemp, PerProcessor, SecondsEach, Compare, FailIfSlower, MinDifference, ExportCsv,
    ExportMarkdown, Plot, Prometheus, InitDatabase, Warmup, Quiet, Verbose, Cpu,
};

// A mode's bit in OptionRow::modes.
enum : unsigned { InRun = 1, InBurnIn = 2, InCompare = 4, InInitDatabase = 8 };

// Every option of the command line, once: its name, its value's name, its
// help with the range and default the checks use, the modes it goes with and
// what it needs. The parser, --help and the refusals of an option outside its
// modes or without what it needs all come from here.
struct OptionRow {
    Opt id;
    QString name;
    QString valueName; // empty: a switch
    QString range;     // the values it takes, "1 to 100"; empty where the help names none
    QString byDefault; // what it is when not given; empty where the help says nothing
    QString help;      // "%range" and "%default" stand for the two above
    // Bits joined with |. An option of run, burn-in and comparison has 1 + 2 + 4 = 7, and 7 & 8 is
    // 0, which is how --init-database refuses it.
    unsigned modes;
    std::optional<Opt> needs{}; // given without it (or without its value needsValue), refused with needsWhy
    // Empty when it is enough that the other option was given, whatever its value.
    QString needsValue{};
    QString needsWhy{};
};

// The table is built at the first call and kept until the program ends, so references to it stay
// valid. Its texts are translated at that moment too: a translation installed later does not reach
// them.
const std::vector<OptionRow>& optionRows()
{
    static const std::vector<OptionRow> rows = [] {
        // These objects are made just for their initial values. The defaults shown in the help
        // come from them, so a default changed in its struct shows up here without an edit.
        const bench::RunRequest run;
        const bench::RepeatRule rule;
        const BurnInOptions burn;
        const RunOptions runOptions;
        // The reason is the rest of a sentence: refuseWithoutNeeds() puts the option's name in
        // front of it. Three rows share this one.
        const QString limitOfAuto = platform::Words::tr("is a limit of --repetitions auto: use it with that.");
        // The order of the rows is the order in --help and decides which of several misplaced
        // options is named. Numbered places such as %1 are filled right here by arg(), which
        // leaves %range and %default alone because no digit follows the percent sign; the
        // constructor of Parser fills those.
        return std::vector<OptionRow>{
            {Opt::Run, "run", {}, {}, {}, platform::Words::tr("Run the tests in the terminal."), InRun},
            {Opt::Tests, "tests", "list", TestNumbers.text(), "all",
             platform::Words::tr("The tests to run, numbers %range with commas (default: %default)."),
             InRun},
            {Opt::Repetitions, "repetitions", "N|auto", RepetitionCounts.text(), QString::number(run.repetitions),
             platform::Words::tr("How often each test runs, %range (default: %default), or 'auto': until the 95 % "
                                 "confidence interval of its mean time is within --precision of the mean, judged "
                                 "from %1 repetitions on, so a few that happen to agree cannot stop it early.")
                 .arg(bench::RepeatRule::FirstCheck),
             InRun},
            {Opt::Precision, "precision", "P", platform::Words::tr("%1 to %2").arg(LowestPrecision).arg(HighestPrecision),
             QString::number(rule.precisionPercent),
             platform::Words::tr("With --repetitions auto: the interval's half-width in per cent of the mean, %range "
                                 "(default: %default)."),
             InRun, Opt::Repetitions, "auto", limitOfAuto},
            {Opt::MaxRepetitions, "max-repetitions", "M", RepetitionLimits.text(),
             QString::number(rule.maxRepetitions),
             platform::Words::tr("With --repetitions auto: the most repetitions of a test, %range (default: %default)."),
             InRun, Opt::Repetitions, "auto", limitOfAuto},
            {Opt::MaxSeconds, "max-seconds", "S", SecondLimits.text(), QString::number(rule.maxSeconds),
             platform::Words::tr("With --repetitions auto: no further repetition of a test after S seconds of them, "
                                 "%range (default: %default)."),
             InRun, Opt::Repetitions, "auto", limitOfAuto},
            {Opt::Threads, "threads", "N|all", ThreadCounts.text(), QString::number(runOptions.threads),
             platform::Words::tr("Run every test on N threads at once, %range, or 'all' for every logical processor "
                                 "(default: %default). Above 1, every repetition on N threads follows one on a "
                                 "single thread, and the output gives each test's scaling."),
             InRun},
            {Opt::Report, "report", "FILE", {}, {}, platform::Words::tr("Also write the report file (Windows-1251, "
                                                                        "CR LF) to FILE."),
             InRun},
            {Opt::Note, "note", "TEXT", {}, {}, platform::Words::tr("The report file's note (with --report)."), InRun, Opt::Report, {},
             platform::Words::tr("is the note of the report file: use it with --report.")},
            {Opt::Json, "json", {}, {}, {},
             platform::Words::tr("Print one JSON object instead of the report's lines (with --burn-in: the burn-in's "
                                 "figures at its end)."),
             InRun | InBurnIn | InCompare},
            {Opt::SaveResult, "save-result", "NAME", {}, {},
             platform::Words::tr("Add the result to the database as the add window does, under NAME (all five tests, "
                                 "one thread)."),
             InRun},
            {Opt::Database, "database", "FILE", {}, {},
             platform::Words::tr("The database file --save-result adds to (default: the program's)."),
             InRun, Opt::SaveResult, {}, platform::Words::tr("is the file --save-result adds to: use it with "
                                                             "--save-result.")},
            {Opt::Force, "force", {}, {}, {},
             platform::Words::tr("With --save-result: save the result even when other programs or the host took "
                                 "processor time from the tests, which is refused otherwise."),
             InRun, Opt::SaveResult, {},
             platform::Words::tr("saves a contended result with --save-result: use it with that.")},
            {Opt::BurnIn, "burn-in", {}, {}, {},
             platform::Words::tr("Load every logical processor with the burn-in, checking every result."),
             InBurnIn},
            {Opt::Duration, "duration", "SECONDS", {}, {}, platform::Words::tr(
                "End the burn-in after SECONDS (default: at Ctrl+C)."),
             InBurnIn},
            {Opt::MaxTemp, "max-temp", "C", LimitCelsius.text(), {},
             platform::Words::tr("Stop the burn-in (status %1) when the hottest processor sensor reaches C degrees "
                                 "Celsius, %range.")
                 .arg(TooHot),
             InBurnIn},
            {Opt::PerProcessor, "per-processor", {}, {}, {},
             platform::Words::tr("With --run: run each test's single-thread repetitions on each logical processor in "
                                 "turn, pinned, and give each processor's speed. With --burn-in: load one logical "
                                 "processor at a time, cycling through them."),
             InRun | InBurnIn},
            {Opt::SecondsEach, "seconds-each", "S", EachSeconds.text(), QString::number(burn.secondsEach),
             platform::Words::tr("With --burn-in --per-processor: how long each processor is loaded in its turn, "
                                 "%range seconds (default: %default)."),
             InBurnIn, Opt::PerProcessor, {},
             platform::Words::tr("is each processor's turn of --per-processor: use it with that.")},
            {Opt::Compare, "compare", {}, {}, {},
             platform::Words::tr("Compare result files of --run --json, the first the base: each test's mean time with "
                                 "its 95 % confidence interval, the ratio to the base's time (and the score's) with "
                                 "its 95 % CI, built on the log scale from both files' spreads, and a verdict: "
                                 "slower or faster when the CI leaves out 1 and the change passes --min-difference, "
                                 "within it when the change is smaller, else no clear difference (%1 repetitions or "
                                 "more in both).")
                 .arg(bench::FewestToCompare),
             InCompare},
            {Opt::FailIfSlower, "fail-if-slower", "PCT", {}, {},
             platform::Words::tr("With --compare: end with status %1 when the data show a test, or the geometric mean "
                                 "of the time ratios, slower than the base's by more than PCT per cent: the lower end "
                                 "of its 95 % CI lies above 1 + PCT/100, to the two decimals printed, with Holm's "
                                 "correction over all the ratios gated, so that the whole family has a 5 % chance of a "
                                 "false alarm. A ratio it cannot judge (too few repetitions, another workloads "
                                 "revision, a test missing from a file) ends it with status %2.")
                 .arg(Slower)
                 .arg(WrongUsage),
             InCompare},
            {Opt::MinDifference, "min-difference", "PCT", platform::Words::tr("%1 to %2").arg(0).arg(MostMarginPercent),
             QString::number(bench::DefaultMinDifferencePercent),
             platform::Words::tr("With --compare: the smallest change of time, either way, that a verdict calls slower "
                                 "or faster, %range per cent (default: %default); a smaller one is 'within PCT %'."),
             InCompare},
            {Opt::ExportCsv, "export-csv", "FILE", {}, {},
             platform::Words::tr("Also write the run's or the comparison's figures to FILE as CSV, a row per test "
                                 "('-': standard output, in place of the usual text)."),
             InRun | InCompare},
            {Opt::ExportMarkdown, "export-markdown", "FILE", {}, {}, platform::Words::tr(
                "The same figures as a Markdown table."),
             InRun | InCompare},
            {Opt::Plot, "plot", "FILE", {}, {},
             platform::Words::tr("Also draw the run's scores, the comparison's ratios or the burn-in's seconds as an "
                                 "SVG picture in FILE."),
             InRun | InBurnIn | InCompare},
            {Opt::Prometheus, "prometheus", "FILE", {}, {},
             platform::Words::tr("Also write the figures for Prometheus to FILE, such as a .prom file in "
                                 "node_exporter's textfile folder (a burn-in rewrites it every second)."),
             InRun | InBurnIn},
            {Opt::Warmup, "warmup", "N", WarmupCounts.text(), QString::number(rule.warmups),
             platform::Words::tr("Run each test N times untimed before its timed repetitions, so caches and clocks "
                                 "settle first, %range (default: %default)."),
             InRun},
            {Opt::Quiet, "quiet", {}, {}, {},
             platform::Words::tr("No progress on standard error; warnings are still shown."),
             InRun | InBurnIn},
            {Opt::Verbose, "verbose", {}, {}, {},
             platform::Words::tr("Give every warning on standard error in full: each pass's and each processor's, "
                                 "the machine's processors accounted for, each outlier named. Otherwise a line per "
                                 "test that needs attention and a summary line."),
             InRun},
            {Opt::Cpu, "cpu", "LIST", {}, {},
             platform::Words::tr("Run only on these logical processors, in the kernel's list format such as "
                                 "0-3,8,10-11, as taskset narrows them: --threads all, --per-processor and the "
                                 "burn-in follow it. Each must be one this program may use."),
             InRun | InBurnIn},
            {Opt::InitDatabase, "init-database", "FILE", {}, {},
             platform::Words::tr("Write the factory database to FILE, a new file, to start a shared database for "
                                 "--database."),
             InInitDatabase},
        };
    }();
    return rows;
}

} // namespace

// Copies the texts out of the table, since OptionRow itself is not visible outside this source.
std::vector<OptionFacts> optionFacts()
{
    std::vector<OptionFacts> facts;
    for (const OptionRow& row : optionRows())
        facts.push_back({row.name, row.range, row.byDefault});
    return facts;
}

namespace {

// The options of the command line and their checks.
class Parser {
public:
    // allowed: the processors the program may use.
    explicit Parser(const std::vector<int>& allowed);

    // The options, or nothing with the refusal in error.
    std::optional<Options> parse(const QList<QByteArray>& arguments);

    // Empty until something is refused. The helpers signal a refusal in two ways: those named
    // refuse and returning bool return true for it, those named check return false. In both cases
    // the text is already here and the caller just passes an empty result on.
    QString error;
    QString help() const
    {
        // The options are registered in the constructor, so the help is complete even after a
        // refused command line.
        return parser.helpText() + testLines() + helpScores() + statusLines() + helpExamples();
    }

private:
    QList<QCommandLineOption> ownOptions() const { return {optionList.begin(), optionList.end()}; }
    // Finds the row by id and takes the option at the same index. This holds as long as the
    // constructor adds exactly one option per row, in the table's order, and every id has a row.
    const QCommandLineOption& option(Opt id) const
    {
        const std::vector<OptionRow>& rows = optionRows();
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const OptionRow& r) { return r.id == id; });
        return optionList[std::size_t(row - rows.begin())];
    }
    bool isSet(Opt id) const { return parser.isSet(option(id)); }
    // Empty for an option that was not given: Qt is told no default values, and the defaults in
    // the help are mere text. The real ones are the initial values in Options, which stay when a
    // method skips an option.
    QString valueOf(Opt id) const { return parser.value(option(id)); }
    std::optional<Options> refuse(const QString& message);
    QStringList sameOption(const QString& name) const;
    QString repeatedOption() const;
    bool checkPathBytes(const QCommandLineOption& option);
    bool refuseOtherMode(unsigned mode, const QString& name);
    bool refuseWithoutNeeds();
    std::optional<Options> runOptions();
    std::optional<Options> burnInOptions();
    std::optional<Options> compareOptions();
    bool checkExports(ExportPaths& exports, bool withJson);
    std::optional<Options> initDatabaseOptions();
    bool checkPrometheus(QString& path);
    bool checkSave(RunOptions& run);
    bool checkRepeat(RunOptions& run);
    bool checkProcessors(Options& options);

    // Has to be in ascending order, because checkProcessors() runs std::set_difference over it.
    const std::vector<int> allowedProcessors;
    int usable = 0; // what --threads all counts: the allowed processors, or those of --cpu
    QCommandLineParser parser;
    // The same command line with each byte a character: a path's own bytes.
    QCommandLineParser bytesParser;
    // This initializer and the next call into parser, and members are initialized in the order of
    // their declaration, so parser has to stay above them.
    QCommandLineOption help_ = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    std::vector<QCommandLineOption> optionList; // optionRows()' in their order
};

Parser::Parser(const std::vector<int>& allowed)
    : allowedProcessors(allowed), usable(static_cast<int>(allowed.size()))
{
    for (const OptionRow& row : optionRows()) {
        // Works on a copy, as the table is shared and constant. For --tests the text becomes
        // "numbers 1 to 5 with commas (default: all)".
        const QString help = QString(row.help)
                                 .replace(QStringLiteral("%range"), row.range)
                                 .replace(QStringLiteral("%default"), row.byDefault);
        // The value's name decides how Qt reads the line: with one, the option takes a value;
        // without one, it is a switch and the next word stands on its own.
        optionList.push_back(row.valueName.isEmpty() ? QCommandLineOption(row.name, help)
                                                     : QCommandLineOption(row.name, help, row.valueName));
    }
    parser.setApplicationDescription(platform::Words::tr(
        "Brontel, a processor benchmark. Without options it opens its windows; with --run it runs the tests "
        "in the terminal, without any display, shows progress on standard error and prints the report on "
        "standard output; with --burn-in it runs the burn-in; with --compare it compares the results of runs; "
        "with --init-database it writes the factory database to start a shared one."));
    parser.addOptions(ownOptions());
    parser.addPositionalArgument(QStringLiteral("files"),
                                 platform::Words::tr("With --compare: the --run --json results, the base first."),
                                 QStringLiteral("[BASE.json NEW.json ...]"));
    // The second parser needs the same options, help and version included. If one were missing, it
    // would split the line differently and its values and file names would no longer match the
    // first parser's.
    bytesParser.addHelpOption();
    bytesParser.addVersionOption();
    bytesParser.addOptions(ownOptions());
}

// Stores the text and gives the empty result at once, so a caller can refuse in a single return
// statement.
std::optional<Options> Parser::refuse(const QString& message)
{
    error = message;
    return std::nullopt;
}

// The names of the option that name is one of (-h and --help are one).
QStringList Parser::sameOption(const QString& name) const
{
    // Help and version are added because they are not in the table. A name found nowhere, such as
    // help-all, stands for itself, so giving it twice is still noticed.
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
    // Qt lists the names as they were written, in order and with repeats, which makes the search
    // possible.
    const QStringList names = parser.optionNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList same = sameOption(names[i]);
        // Looks just at the names after this one. For "-h --help" the first name is h, its names
        // include help, the second matches, and the answer is "-h".
        if (std::any_of(names.begin() + i + 1, names.end(), [&](const QString& n) { return same.contains(n); }))
            return (names[i].size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + names[i];
    }
    return {};
}

// True when an option that does not go with the mode was given (and error
// says which).
bool Parser::refuseOtherMode(unsigned mode, const QString& name)
{
    // The first misfit in the table's order is named, not the first on the command line. Further
    // ones show up when the user tries again.
    for (const OptionRow& row : optionRows())
        if (!(row.modes & mode) && isSet(row.id)) {
            error = platform::Words::tr("--%1 does not go with %2.").arg(row.name, name);
            return true;
        }
    return false;
}

// True when an option was given without the one it needs (and error says
// which).
bool Parser::refuseWithoutNeeds()
{
    for (const OptionRow& row : optionRows()) {
        if (!row.needs || !isSet(row.id))
            continue;
        // With "--precision 0.5 --repetitions 10" the needed option is there, but its value is
        // "10" and not "auto", so --precision is refused. The value is trimmed as in
        // checkRepeat(), so both agree on what counts as auto.
        const bool met =
            isSet(*row.needs) && (row.needsValue.isEmpty() || valueOf(*row.needs).trimmed() == row.needsValue);
        if (!met) {
            error = QStringLiteral("--%1 %2").arg(row.name, row.needsWhy);
            return true;
        }
    }
    return false;
}

// The arguments must begin with the program's name, since Qt's parser skips the first one. The
// checks run from general to particular: the line's syntax, repeats, help and version, the mode,
// and last the mode's own values.
std::optional<Options> Parser::parse(const QList<QByteArray>& arguments)
{
    QStringList decoded; // as QCoreApplication::arguments() decodes them
    QStringList bytes;
    // Latin-1 maps each byte to one character and back without loss. The two bytes C3 A9 become
    // one letter in the decoded list, if the locale is UTF-8, and two characters in the other,
    // from which toLatin1() returns the same bytes.
    for (const QByteArray& argument : arguments) {
        decoded << QString::fromLocal8Bit(argument);
        bytes << QString::fromLatin1(argument);
    }
    // parse() reports a mistake through its result, while Qt's process() would print it and end
    // the program.
    if (!parser.parse(decoded))
        return refuse(parser.errorText());
    // The result needs no check here: parser has just accepted the same line with the same
    // options, and this one serves to look up bytes.
    bytesParser.parse(bytes);
    // Comes before help and version, so "-h --help" is refused rather than answered.
    if (const QString repeated = repeatedOption(); !repeated.isEmpty())
        return refuse(platform::Words::tr("%1 is given more than once: give each option once.").arg(repeated));
    // Help wins over the checks of the modes: "--run --burn-in --help" still shows it.
    if (parser.isSet(help_) || parser.isSet(QStringLiteral("help-all")))
        return Options{Mode::Help};
    if (parser.isSet(version))
        return Options{Mode::Version};
    // Taken before the count of modes below, so "--init-database --run" is refused by name, as
    // --run not going with --init-database.
    if (isSet(Opt::InitDatabase))
        return initDatabaseOptions();
    // Each bool counts as 0 or 1, so two modes together give 2.
    if (isSet(Opt::Compare) + isSet(Opt::Run) + isSet(Opt::BurnIn) > 1)
        return refuse(platform::Words::tr("--run, --burn-in and --compare are three modes: choose one."));
    // Has to come before the check for unexpected arguments, because the files to compare are such
    // arguments.
    if (isSet(Opt::Compare)) {
        // The || stops at the first refusal, so a second check cannot overwrite its message.
        if (refuseOtherMode(InCompare, QStringLiteral("--compare")) || refuseWithoutNeeds())
            return std::nullopt;
        return compareOptions();
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(platform::Words::tr("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (isSet(Opt::BurnIn)) {
        if (refuseOtherMode(InBurnIn, QStringLiteral("--burn-in")) || refuseWithoutNeeds())
            return std::nullopt;
        return burnInOptions();
    }
    // Reached when options such as --json were given without a mode; the other modes have returned
    // by now.
    if (!isSet(Opt::Run))
        return refuse(platform::Words::tr("Nothing to do: the tests run with --run, the burn-in with --burn-in, a "
                                          "comparison of results with --compare."));
    if (refuseOtherMode(InRun, QStringLiteral("--run")) || refuseWithoutNeeds())
        return std::nullopt;
    return runOptions();
}

// Expects parse() to have checked the modes and needs already. An option that was not given leaves
// its field at the initial value.
std::optional<Options> Parser::burnInOptions()
{
    Options options{Mode::BurnIn};
    BurnInOptions& burn = options.burnIn;
    if (isSet(Opt::Duration)) {
        const auto seconds = numberIn(valueOf(Opt::Duration), DurationSeconds);
        if (!seconds)
            return refuse(platform::Words::tr("--duration takes whole seconds from %1, not '%2'.")
                              .arg(DurationSeconds.text(), valueOf(Opt::Duration)));
        burn.durationSeconds = *seconds;
    }
    if (isSet(Opt::MaxTemp)) {
        // The result goes straight into the optional field. Since the option was given, an empty
        // one here means a refused value, while without the option it stays empty for no limit.
        burn.maxCelsius = numberIn(valueOf(Opt::MaxTemp), LimitCelsius);
        if (!burn.maxCelsius)
            return refuse(platform::Words::tr("--max-temp takes whole degrees Celsius from %1, not '%2'.")
                              .arg(LimitCelsius.text(), valueOf(Opt::MaxTemp)));
    }
    burn.json = isSet(Opt::Json);
    burn.quiet = isSet(Opt::Quiet);
    if (!checkProcessors(options))
        return std::nullopt;
    ExportPaths exports;
    if (!checkExports(exports, burn.json))
        return std::nullopt;
    // The plot is the one export a burn-in can have: --export-csv and --export-markdown do not
    // carry its mode bit, so parse() has refused them before this.
    burn.plotPath = exports.plot;
    burn.perProcessor = isSet(Opt::PerProcessor);
    // --per-processor is known to be set in here, because the table makes --seconds-each need it.
    if (isSet(Opt::SecondsEach)) {
        const auto seconds = numberIn(valueOf(Opt::SecondsEach), EachSeconds);
        if (!seconds)
            return refuse(platform::Words::tr("--seconds-each takes whole seconds from %1, not '%2'.")
                              .arg(EachSeconds.text(), valueOf(Opt::SecondsEach)));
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
    // One base and at least one file to set against it.
    if (c.files.size() < 2)
        return refuse(platform::Words::tr("--compare needs two result files or more, the base first: %1.")
                          .arg(c.files.isEmpty() ? platform::Words::tr("none was given")
                                                 : platform::Words::tr("only '%1' was given").arg(c.files.front())));
    const QStringList bytes = bytesParser.positionalArguments();
    // Both parsers split the line alike, so index i means the same file in both lists. A name with
    // the byte FF decodes to a replacement character in a UTF-8 locale, encodes to other bytes and
    // is refused. value() gives an empty text past the end, where [] must not be used.
    for (qsizetype i = 0; i < c.files.size(); ++i)
        if (QFile::encodeName(c.files[i]) != bytes.value(i).toLatin1())
            return refuse(platform::Words::tr("--compare: '%1' is not UTF-8 text; the program takes only file names in "
                                              "UTF-8.")
                              .arg(shownBytes(bytes.value(i).toLatin1())));
    if (isSet(Opt::FailIfSlower)) {
        // Both ends are allowed: 0 gates on a slowdown of whatever size the data show, and 5 puts
        // the bound at 1.05 times the base's time.
        c.failIfSlower = decimalIn(valueOf(Opt::FailIfSlower), 0, MostSlowerPercent);
        if (!c.failIfSlower)
            return refuse(platform::Words::tr("--fail-if-slower takes per cent from 0 to %1, not '%2'.")
                              .arg(MostSlowerPercent)
                              .arg(valueOf(Opt::FailIfSlower)));
    }
    if (isSet(Opt::MinDifference)) {
        // Read into a local first, unlike --fail-if-slower, because minDifference is a plain
        // number whose default must survive when the option is not given.
        const auto margin = decimalIn(valueOf(Opt::MinDifference), 0, MostMarginPercent);
        if (!margin)
            return refuse(platform::Words::tr("--min-difference takes per cent from 0 to %1, not '%2'.")
                              .arg(MostMarginPercent)
                              .arg(valueOf(Opt::MinDifference)));
        c.minDifference = *margin;
    }
    c.json = isSet(Opt::Json);
    if (!checkExports(c.exports, c.json))
        return std::nullopt;
    return options;
}

// The export paths: UTF-8, not empty, and standard output for one of them
// at most, which then carries nothing else.
bool Parser::checkExports(ExportPaths& exports, bool withJson)
{
    QStringList toStandardOutput;
    // Pairs each option with the field its path goes to, so one loop checks all three. The
    // pointers lead into optionList, which does not grow after the constructor and so does not
    // move its elements.
    const std::pair<const QCommandLineOption*, QString*> paths[] = {{&option(Opt::ExportCsv), &exports.csv},
                                                                     {&option(Opt::ExportMarkdown), &exports.markdown},
                                                                     {&option(Opt::Plot), &exports.plot}};
    for (const auto& [option, path] : paths) {
        if (!parser.isSet(*option))
            continue;
        if (!checkPathBytes(*option))
            return false;
        *path = parser.value(*option);
        // An empty path stands for an export that was not asked for, so one given by the user as
        // "" has to be refused instead of silently dropped.
        if (path->isEmpty()) {
            error = platform::Words::tr("--%1 needs a file name, or '-' for standard output.").arg(option->names().front());
            return false;
        }
        if (*path == StandardOutput)
            toStandardOutput << QStringLiteral("--") + option->names().front();
    }
    // --json prints to standard output as well, so it counts as soon as an export goes there.
    // "--json --plot -" makes two names and is refused; "--plot -" alone makes one and passes.
    if (withJson && !toStandardOutput.isEmpty())
        toStandardOutput.prepend(QStringLiteral("--json"));
    if (toStandardOutput.size() > 1) {
        error = platform::Words::tr("%1 would all go to standard output: send all but one to files.")
                    .arg(toStandardOutput.join(platform::Words::tr(" and ")));
        return false;
    }
    return true;
}

// A mode of its own: nothing runs beside it.
std::optional<Options> Parser::initDatabaseOptions()
{
    // refuseWithoutNeeds() is not called here: each option that needs another belongs to the run
    // or the burn-in, so this check has refused it already.
    if (refuseOtherMode(InInitDatabase, QStringLiteral("--init-database")))
        return std::nullopt;
    if (!parser.positionalArguments().isEmpty())
        return refuse(platform::Words::tr("Unexpected argument '%1'.").arg(parser.positionalArguments().front()));
    if (!checkPathBytes(option(Opt::InitDatabase)))
        return std::nullopt;
    if (valueOf(Opt::InitDatabase).isEmpty())
        return refuse(platform::Words::tr("--init-database needs a file name."));
    Options options{Mode::InitDatabase};
    options.newDatabasePath = valueOf(Opt::InitDatabase);
    return options;
}

// --prometheus, in either mode.
bool Parser::checkPrometheus(QString& path)
{
    // Passes when the option was not given: both parsers then return an empty text, and the two
    // are equal.
    if (!checkPathBytes(option(Opt::Prometheus)))
        return false;
    if (isSet(Opt::Prometheus) && valueOf(Opt::Prometheus).isEmpty()) {
        error = platform::Words::tr("--prometheus needs a file name.");
        return false;
    }
    // Empty when the option was not given, and the check above keeps that the one meaning of an
    // empty path.
    path = valueOf(Opt::Prometheus);
    return true;
}

// Goes through the run's options in an order the later checks rely on: tests and repetitions,
// processors, threads, outputs, and last the database, whose check looks at the fields filled
// before it.
std::optional<Options> Parser::runOptions()
{
    Options options{Mode::Run};
    RunOptions& run = options.run;
    if (!checkPathBytes(option(Opt::Report)) || !checkPathBytes(option(Opt::Database)))
        return std::nullopt;
    if (isSet(Opt::Tests)) {
        // split() keeps empty items, so "1,,3" is refused at its second one. "1, 3" passes, as
        // numberIn() trims, and "3,3" merely ticks test 3 twice.
        for (const QString& item : valueOf(Opt::Tests).split(u',')) {
            const auto test = numberIn(item, TestNumbers);
            if (!test)
                return refuse(platform::Words::tr("--tests takes test numbers from %1, such as 1,3,5; not '%2'.")
                                  .arg(TestNumbers.text(), item));
            run.request.ticked[*test] = true;
        }
    } else {
        // This sets slot 0 too, which stands for no test.
        run.request.ticked.fill(true);
    }
    // checkProcessors() must run before --threads is read, because it lowers usable: with "--cpu
    // 0-1 --threads all" the run gets 2 threads, not one for each processor of the machine.
    if (!checkRepeat(run) || !checkProcessors(options))
        return std::nullopt;
    if (isSet(Opt::Threads)) {
        const QString value = valueOf(Opt::Threads);
        // "all" is capped at the most threads a run can have. A plain number is held to that range
        // alone, so it may exceed the processors at hand: "--cpu 0-1 --threads 8" is accepted.
        const auto count = value.trimmed() == u"all" ? std::min(ThreadCounts.high, usable)
                                                     : numberIn(value, ThreadCounts);
        if (!count)
            return refuse(
                platform::Words::tr("--threads takes a number from %1 or 'all', not '%2'.").arg(ThreadCounts.text(), value));
        run.threads = *count;
    }
    // An empty path means no report, so an empty name from the user would otherwise leave the
    // report out without a word.
    if (isSet(Opt::Report) && valueOf(Opt::Report).isEmpty())
        return refuse(platform::Words::tr("--report needs a file name."));
    // Not a file named "-", and not standard output: the report file is
    // Windows-1251 with CR LF, and standard output already gets its lines.
    if (valueOf(Opt::Report) == StandardOutput)
        return refuse(platform::Words::tr("--report - : the report file is Windows-1251 with CR LF, for the report "
                                          "window; its lines already go to standard output in the terminal's encoding. "
                                          "Give a file name."));
    run.reportPath = valueOf(Opt::Report);
    run.note = valueOf(Opt::Note);
    run.json = isSet(Opt::Json);
    if (!checkExports(run.exports, run.json))
        return std::nullopt;
    run.perProcessor = isSet(Opt::PerProcessor);
    run.quiet = isSet(Opt::Quiet);
    run.verbose = isSet(Opt::Verbose);
    // checkSave() reads the ticked tests, threads and perProcessor, so it has to come after all of
    // them are set.
    if (!checkSave(run) || !checkPrometheus(run.prometheusPath))
        return std::nullopt;
    return options;
}

// --cpu: a list the kernel would take, of processors the program may use,
// on a system that lets it choose.
bool Parser::checkProcessors(Options& options)
{
    // Without --cpu nothing changes: usable keeps counting all the allowed processors.
    if (!isSet(Opt::Cpu))
        return true;
    const QString value = valueOf(Opt::Cpu);
    if (!platform::processorsChoosable()) {
        error = platform::Words::tr("--cpu: this system does not let a program choose its processors.");
        return false;
    }
    const std::optional<std::vector<int>> chosen = platform::parseProcessorList(value);
    // Text that is no list and a list without a processor get the same answer, so the code below
    // can rely on at least one.
    if (!chosen || chosen->empty()) {
        error = platform::Words::tr("--cpu takes logical processors in the kernel's list format, such as "
                                    "0-3,8,10-11; not '%1'.")
                    .arg(value);
        return false;
    }
    std::vector<int> refused;
    // Collects the chosen processors that are not allowed: 0, 1 and 9 against 0 to 7 leave 9. Both
    // lists must be in ascending order for this.
    std::set_difference(chosen->begin(), chosen->end(), allowedProcessors.begin(), allowedProcessors.end(),
                        std::back_inserter(refused));
    if (!refused.empty()) {
        error = platform::Words::tr("--cpu names processors this program may not use: %1 (it may use %2).")
                    .arg(platform::processorListText(refused), platform::processorListText(allowedProcessors));
        return false;
    }
    // Options and usable change after every check has passed, so a refused list leaves both as
    // they were.
    options.processors = *chosen;
    usable = static_cast<int>(chosen->size());
    return true;
}

// --repetitions, a count or 'auto' with its limits.
bool Parser::checkRepeat(RunOptions& run)
{
    const QString value = valueOf(Opt::Repetitions);
    bench::RepeatRule& rule = run.repeat;
    // Without the option the value is empty, so this gives false and the request keeps its default
    // count.
    rule.untilPrecise = value.trimmed() == u"auto";
    if (isSet(Opt::Repetitions) && !rule.untilPrecise) {
        const auto count = numberIn(value, RepetitionCounts);
        if (!count) {
            error = platform::Words::tr("--repetitions takes a number from %1 or 'auto', not '%2'.")
                        .arg(RepetitionCounts.text(), value);
            return false;
        }
        run.request.repetitions = *count;
    }
    // This limit and the two after it are known to come with auto, because parse() has run
    // refuseWithoutNeeds() before. They still need their ranges checked here.
    if (isSet(Opt::Precision)) {
        const auto percent = decimalIn(valueOf(Opt::Precision), LowestPrecision, HighestPrecision);
        if (!percent) {
            error = platform::Words::tr("--precision takes per cent from %1 to %2, not '%3'.")
                        .arg(LowestPrecision)
                        .arg(HighestPrecision)
                        .arg(valueOf(Opt::Precision));
            return false;
        }
        rule.precisionPercent = *percent;
    }
    if (isSet(Opt::MaxRepetitions)) {
        const auto count = numberIn(valueOf(Opt::MaxRepetitions), RepetitionLimits);
        if (!count) {
            error = platform::Words::tr("--max-repetitions takes a number from %1, not '%2'.")
                        .arg(RepetitionLimits.text(), valueOf(Opt::MaxRepetitions));
            return false;
        }
        rule.maxRepetitions = *count;
    }
    if (isSet(Opt::MaxSeconds)) {
        const auto seconds = numberIn(valueOf(Opt::MaxSeconds), SecondLimits);
        if (!seconds) {
            error = platform::Words::tr("--max-seconds takes whole seconds from %1, not '%2'.")
                        .arg(SecondLimits.text(), valueOf(Opt::MaxSeconds));
            return false;
        }
        rule.maxSeconds = *seconds;
    }
    // Stands apart from the limits above: warm-ups go with a fixed count as well as with auto, and
    // 0 is a valid number of them.
    if (isSet(Opt::Warmup)) {
        const auto count = numberIn(valueOf(Opt::Warmup), WarmupCounts);
        if (!count) {
            error = platform::Words::tr("--warmup takes a number from %1, not '%2'.")
                        .arg(WarmupCounts.text(), valueOf(Opt::Warmup));
            return false;
        }
        rule.warmups = *count;
    }
    return true;
}

// A path whose bytes are not UTF-8 loses them in decoding, and its file
// would be another one: written under another name, or not found.
bool Parser::checkPathBytes(const QCommandLineOption& option)
{
    // One character stands for one byte in this parser, so this gives back exactly what the user
    // typed.
    const QByteArray bytes = bytesParser.value(option).toLatin1();
    // encodeName() gives the bytes Qt would use to open the file. If they equal the typed ones,
    // the path survived decoding; for an option that was not given both are empty and equal.
    if (QFile::encodeName(parser.value(option)) == bytes)
        return true;
    error = platform::Words::tr("--%1: '%2' is not UTF-8 text; the program takes only file names in UTF-8.")
                .arg(option.names().front(), shownBytes(bytes));
    return false;
}

// The add window's checks of the name, and what only a terminal run can get
// wrong.
bool Parser::checkSave(RunOptions& run)
{
    if (!isSet(Opt::SaveResult))
        return true;
    const QString name = valueOf(Opt::SaveResult);
    const auto& ticked = run.request.ticked;
    // Starts at test 1, as slot 0 is no test. "--tests 1,2,3,4,5" therefore passes like a run
    // without --tests.
    const bool allTests = std::all_of(ticked.begin() + 1, ticked.end(), [](bool t) { return t; });
    // The add window's refusals, in the terminal's words.
    switch (refdb::checkNewRecord(name, allTests)) {
    case refdb::Refusal::None:
        break;
    case refdb::Refusal::EmptyName:
        error = platform::Words::tr("--save-result needs a name for the list of processors.");
        return false;
    case refdb::Refusal::TestsNotDone:
        error = platform::Words::tr("--save-result adds a run of all five tests: leave out --tests.");
        return false;
    case refdb::Refusal::NameNotStorable:
        // One refusal has two causes, told apart here for the message: a tab is a control
        // character and gets the first text, a character outside the code page the second.
        if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            error = platform::Words::tr("--save-result: the name has a control character (a tab, an escape), which the "
                                        "list of processors cannot show.");
        else
            error = platform::Words::tr("--save-result: the name has a character the database cannot store "
                                        "(Windows-1251 holds Cyrillic and Western European letters).");
        return false;
    }
    // A test's result with threads is the threaded pass, which must not stand among single-thread
    // scores.
    if (run.threads > 1) {
        error = platform::Words::tr("--save-result stores single-thread scores: leave out --threads.");
        return false;
    }
    if (run.perProcessor) { // its single-thread scores are the processors' mean, not the window's
        error = platform::Words::tr("--save-result stores the window's single-thread scores: leave out --per-processor.");
        return false;
    }
    // Set after the last check, so a refused name does not reach the options. An empty
    // databasePath stands for the program's own database, as --database was then not given.
    run.saveName = name;
    run.databasePath = valueOf(Opt::Database);
    run.force = isSet(Opt::Force);
    return true;
}

} // namespace

// Runs a Parser that lives for this call and copies its answers out. Either options holds a value
// and error is empty, or options is empty and error says why. The help is filled in both cases, so
// the caller can show it without parsing again.
CommandLine parseCommandLine(const QList<QByteArray>& arguments, const std::vector<int>& allowedProcessors)
{
    Parser parser(allowedProcessors);
    CommandLine result;
    result.options = parser.parse(arguments);
    result.error = parser.error;
    result.help = parser.help();
    return result;
}

QString versionText()
{
    return platform::Words::tr("Brontel %1 (package %2)\nCopyright (c) 2026 The Brontel developers\n"
                               "MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright\n")
        .arg(platform::programVersion(), platform::packageVersion());
}

} // namespace terminal
