// The terminal's command line, parsed in process: the parser touches no
// file, so every refusal of an option is a case of a table here.
#include "terminal/options.h"
#include "terminal/output.h"
#include "bench/multirun.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace terminal;

namespace {

// The tests a run would run, 1..TestCount.
std::vector<int> tickedTests(const RunOptions& run)
{
    // The array is indexed by test number, so the loop begins at 1 and element 0 is not looked at.
    // The result is in rising order, which lets the callers compare it with a plain list such as
    // {1, 3}.
    std::vector<int> tests;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (run.request.ticked[t])
            tests.push_back(t);
    return tests;
}

// Puts the program's name in front, where argv has it, so that the cases list only what a user
// types after it. The allowed processors come from the caller and not from the machine the tests
// run on, so the answers about --cpu and '--threads all' are the same everywhere.
CommandLine parsed(const QList<QByteArray>& arguments, const std::vector<int>& allowedProcessors)
{
    return parseCommandLine(QList<QByteArray>{"brontel"} + arguments, allowedProcessors);
}

// On a machine whose processors 0 to logicalProcessors - 1 are all allowed.
CommandLine parsed(const QList<QByteArray>& arguments, int logicalProcessors = 4)
{
    // The default of 4 gives {0, 1, 2, 3}. The refusals that say "it may use 0-3" depend on it, so
    // another default would change their expected text.
    std::vector<int> allowed;
    for (int p = 0; p < logicalProcessors; ++p)
        allowed.push_back(p);
    // Passing the vector picks the overload above; an int here would call this same function
    // again.
    return parsed(arguments, allowed);
}

} // namespace

// Each refusal names what was wrong; nothing is returned to run.
TEST(Options, WrongOptionsAreRefused)
{
    // The message is only a fragment, mostly the quoted value that was refused, so the wording
    // around it may change without touching this table. Where the whole sentence matters,
    // RangesAreSaidAsTheyAreKept and SaveResultRefusals compare it in full.
    const struct {
        QList<QByteArray> arguments;
        const char* message; // a part of the refusal
    } cases[] = {
        {{"--run", "--tests", "7"}, "'7'"},
        {{"--run", "--tests", "1,,2"}, "''"},
        {{"--run", "--tests", ""}, "''"},
        {{"--run", "--repetitions", "0"}, "'0'"},
        {{"--run", "--repetitions", "101"}, "'101'"},
        {{"--run", "--repetitions", "two"}, "'two'"},
        {{"--run", "--repetitions", "auto5"}, "'auto5'"},
        {{"--run", "--repetitions", "auto", "--precision", "0.09"}, "'0.09'"},
        {{"--run", "--repetitions", "auto", "--precision", "50.1"}, "'50.1'"},
        {{"--run", "--repetitions", "auto", "--precision", "nan"}, "'nan'"},
        {{"--run", "--repetitions", "auto", "--precision", "1%"}, "'1%'"},
        {{"--run", "--repetitions", "auto", "--max-repetitions", "2"}, "'2'"},
        {{"--run", "--repetitions", "auto", "--max-repetitions", "1001"}, "'1001'"},
        {{"--run", "--repetitions", "auto", "--max-seconds", "0"}, "'0'"},
        {{"--run", "--repetitions", "auto", "--max-seconds", "86401"}, "'86401'"},
        {{"--run", "--repetitions", "auto", "--max-seconds", "1.5"}, "'1.5'"},
        // The limits of auto mean nothing to a fixed count.
        {{"--run", "--precision", "1"}, "--precision is a limit of --repetitions auto"},
        {{"--run", "--repetitions", "5", "--max-repetitions", "10"}, "--max-repetitions is a limit of --repetitions auto"},
        {{"--run", "--max-seconds", "10"}, "--max-seconds is a limit of --repetitions auto"},
        {{"--burn-in", "--repetitions", "auto"}, "--repetitions does not go with --burn-in"},
        {{"--burn-in", "--precision", "1"}, "--precision does not go with --burn-in"},
        {{"--run", "--bogus"}, "Unknown option 'bogus'"},
        {{"--run", "--report"}, "Missing value after '--report'"},
        {{"--run", "--report="}, "--report needs a file name."},
        {{"--run", "--note", "x"}, "--report"},
        {{"--tests", "1"}, "--run"},
        {{"--run", "stray"}, "'stray'"},
        {{"--run", "--threads", "0"}, "'0'"},
        {{"--run", "--threads", "1025"}, "'1025'"},
        {{"--run", "--threads", "some"}, "'some'"},
        {{"--run", "--threads", "all", "--save-result", "x"}, "single-thread"},
        {{"--run", "--database", "x.btl"}, "--save-result"},
        {{"--run", "--force"}, "--force saves a contended result with --save-result"},
        {{"--burn-in", "--force"}, "--force does not go with --burn-in"},
        {{"--run", "--duration", "5"}, "--duration does not go with --run"},
        {{"--run", "--burn-in"}, "choose one"},
        {{"--burn-in", "--threads", "2"}, "--threads does not go with --burn-in"},
        {{"--burn-in", "--max-temp", "29"}, "'29'"},
        {{"--burn-in", "--max-temp", "151"}, "'151'"},
        {{"--burn-in", "--max-temp", "80.5"}, "'80.5'"},
        {{"--burn-in", "--max-temp", "hot"}, "'hot'"},
        {{"--run", "--max-temp", "80"}, "--max-temp does not go with --run"},
        {{"--run", "--warmup", "101"}, "--warmup takes a number from 0 to 100, not '101'."},
        {{"--run", "--warmup", "-1"}, "'-1'"},
        {{"--burn-in", "--warmup", "1"}, "--warmup does not go with --burn-in"},
        {{"--compare", "a.json", "b.json", "--quiet"}, "--quiet does not go with --compare"},
        {{"--burn-in", "--verbose"}, "--verbose does not go with --burn-in"},
        {{"--run", "--cpu", "1-"}, "--cpu takes logical processors in the kernel's list format, such as "
                                   "0-3,8,10-11; not '1-'."},
        {{"--run", "--cpu", ""}, "not ''"},
        // The machine of these cases has processors 0 to 3.
        {{"--run", "--cpu", "2-5,9"}, "--cpu names processors this program may not use: 4-5,9 (it may use 0-3)."},
        {{"--burn-in", "--cpu", "4"}, "may not use: 4 "},
        {{"--compare", "a.json", "b.json", "--cpu", "0"}, "--cpu does not go with --compare"},
        {{"--burn-in", "--duration", "0"}, "'0'"},
        {{"--burn-in", "--duration", "1.5"}, "'1.5'"},
        {{"--duration", "5"}, "--burn-in"},
        {{"--burn-in", "--seconds-each", "10"}, "--seconds-each is each processor's turn of --per-processor"},
        {{"--run", "--per-processor", "--seconds-each", "10"}, "--seconds-each does not go with --run"},
        {{"--burn-in", "--per-processor", "--seconds-each", "1.5"}, "'1.5'"},
        {{"--burn-in", "--per-processor", "--seconds-each", "ten"}, "'ten'"},
        // The last value would win, and the wrong one before it pass.
        {{"--run", "--tests", "6", "--tests", "1"}, "--tests is given more than once"},
        {{"--run", "--report=a.txt", "--report", "/nonexistent-brontel-folder/b.txt"},
         "--report is given more than once"},
        {{"--run", "--json", "--run"}, "--run is given more than once"},
        {{"--burn-in", "--duration", "5", "--duration=5"}, "--duration is given more than once"},
        {{"-h", "--help"}, "-h is given more than once"},
        {{"--run", "--report", "-"}, "the report file is Windows-1251 with CR LF"},
        {{"--compare", "a.json"}, "--compare needs two result files or more, the base first: only 'a.json' was given."},
        {{"--compare"}, "none was given"},
        {{"--compare", "a.json", "b.json", "--run"}, "choose one"},
        {{"--compare", "a.json", "b.json", "--threads", "2"}, "--threads does not go with --compare"},
        {{"--compare", "a.json", "b.json", "--fail-if-slower", "-1"}, "'-1'"},
        {{"--compare", "a.json", "b.json", "--fail-if-slower", "five"}, "'five'"},
        {{"--run", "--fail-if-slower", "5"}, "--fail-if-slower does not go with --run"},
        {{"--burn-in", "--export-csv", "b.csv"}, "--export-csv does not go with --burn-in"},
        {{"--run", "--plot="}, "--plot needs a file name, or '-' for standard output."},
        {{"--run", "--plot", "-", "--export-csv", "-"}, "--export-csv and --plot would all go to standard output"},
        {{"--compare", "a.json", "b.json", "--json", "--export-markdown", "-"},
         "--json and --export-markdown would all go to standard output"},
        {{"--burn-in", "--json", "--plot", "-"}, "--json and --plot"},
        {{"a.json", "b.json"}, "'a.json'"},
        {{"--run", "--prometheus="}, "--prometheus needs a file name."},
        {{"--burn-in", "--prometheus="}, "--prometheus needs a file name."},
        {{"--prometheus", "m.prom"}, "--run"},
        // A mode of its own, and a file it never takes from another option.
        {{"--init-database"}, "Missing value after '--init-database'"},
        {{"--init-database="}, "--init-database needs a file name."},
        {{"--run", "--init-database", "t.btl"}, "--run does not go with --init-database."},
        {{"--init-database", "t.btl", "--burn-in"}, "--burn-in does not go with --init-database."},
        {{"--init-database", "t.btl", "--database", "u.btl"}, "--database does not go with --init-database."},
    };
    // The checks in the loop are EXPECT and not ASSERT, so one wrong case does not hide the ones
    // after it.
    for (const auto& c : cases) {
        // Four processors are assumed here. Besides the --cpu cases, the one of '--threads all'
        // with --save-result needs more than one: with a single processor 'all' is one thread and
        // the line is accepted.
        const CommandLine line = parsed(c.arguments);
        // A failure below would give only the line of the loop; the trace adds which command line
        // it was.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_FALSE(line.options);
        EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.message))) << line.error.toStdString();
        // The error has to stay a single line, whatever was typed.
        EXPECT_FALSE(line.error.contains(u'\n'));
    }
}

// The arguments after --compare are the files, and the other options may follow them. One export
// to '-' is accepted here, while two outputs to '-' are refused in WrongOptionsAreRefused.
TEST(Options, CompareOptionsAreKept)
{
    const CommandLine line = parsed({"--compare", "base.json", "new.json", "другой.json", "--fail-if-slower", "2.5",
                                     "--export-csv", "c.csv", "--plot", "-"});
    // This has to be an ASSERT: the lines below read through options, which holds nothing after a
    // refusal. The error is printed to say why.
    ASSERT_TRUE(line.options) << line.error.toStdString();
    EXPECT_EQ(line.options->mode, Mode::Compare);
    // A reference into line, not a copy, so line has to outlive it.
    const CompareOptions& c = line.options->compare;
    // The order is part of the check, since the first file is the base the others are compared
    // with. The Cyrillic name shows that the bytes of an argument are decoded as UTF-8.
    EXPECT_EQ(c.files, QStringList({"base.json", "new.json", "другой.json"}));
    // 2.5 has an exact binary form, so comparing it with EXPECT_EQ needs no tolerance.
    EXPECT_EQ(c.failIfSlower, 2.5);
    EXPECT_FALSE(c.json);
    EXPECT_EQ(c.exports.plot, "-");
    EXPECT_EQ(c.exports.csv, "c.csv");
    EXPECT_EQ(c.exports.markdown, "");

    // The same --plot is kept in a different place for each mode: burn-in has a plotPath of its
    // own, while a run keeps it in exports beside the CSV and Markdown paths, as a comparison
    // does.
    const CommandLine burn = parsed({"--burn-in", "--plot", "b.svg"});
    ASSERT_TRUE(burn.options) << burn.error.toStdString();
    EXPECT_EQ(burn.options->burnIn.plotPath, "b.svg");
    const CommandLine run = parsed({"--run", "--export-markdown", "r.md", "--plot", "r.svg"});
    ASSERT_TRUE(run.options) << run.error.toStdString();
    EXPECT_EQ(run.options->run.exports.markdown, "r.md");
    EXPECT_EQ(run.options->run.exports.plot, "r.svg");
}

// The ranges the texts give are the ones the parser keeps, at both ends.
TEST(Options, RangesAreSaidAsTheyAreKept)
{
    // Each row pairs a value at the edge of a range with one just outside it, so a limit moved by
    // one step breaks the row from one side or the other. For --max-temp, 30 passes and 29 does
    // not, then 150 passes and 151 does not. For --repetitions, --threads and --duration only the
    // upper end is here; their refused 0 is in WrongOptionsAreRefused.
    const struct {
        QList<QByteArray> accepted;
        QList<QByteArray> refused;
        const char* said;
    } cases[] = {
        {{"--run", "--tests", "1,5"}, {"--run", "--tests", "6"}, "--tests takes test numbers from 1 to 5, such as "
                                                                 "1,3,5; not '6'."},
        {{"--run", "--repetitions", "100"}, {"--run", "--repetitions", "101"},
         "--repetitions takes a number from 1 to 100 or 'auto', not '101'."},
        {{"--run", "--repetitions", "auto", "--precision", "0.1"}, {"--run", "--repetitions", "auto", "--precision", "0"},
         "--precision takes per cent from 0.1 to 50, not '0'."},
        {{"--run", "--repetitions", "auto", "--precision", "50"}, {"--run", "--repetitions", "auto", "--precision", "51"},
         "--precision takes per cent from 0.1 to 50, not '51'."},
        {{"--run", "--repetitions", "auto", "--max-repetitions", "3"},
         {"--run", "--repetitions", "auto", "--max-repetitions", "2"},
         "--max-repetitions takes a number from 3 to 1000, not '2'."},
        {{"--run", "--repetitions", "auto", "--max-repetitions", "1000"},
         {"--run", "--repetitions", "auto", "--max-repetitions", "1001"},
         "--max-repetitions takes a number from 3 to 1000, not '1001'."},
        {{"--run", "--repetitions", "auto", "--max-seconds", "1"}, {"--run", "--repetitions", "auto", "--max-seconds", "0"},
         "--max-seconds takes whole seconds from 1 to 86400, not '0'."},
        {{"--run", "--repetitions", "auto", "--max-seconds", "86400"},
         {"--run", "--repetitions", "auto", "--max-seconds", "86401"},
         "--max-seconds takes whole seconds from 1 to 86400, not '86401'."},
        {{"--run", "--threads", "1024"}, {"--run", "--threads", "1025"},
         "--threads takes a number from 1 to 1024 or 'all', not '1025'."},
        {{"--burn-in", "--duration", "100000000"}, {"--burn-in", "--duration", "100000001"},
         "--duration takes whole seconds from 1 to 100000000, not '100000001'."},
        {{"--burn-in", "--max-temp", "30"}, {"--burn-in", "--max-temp", "29"},
         "--max-temp takes whole degrees Celsius from 30 to 150, not '29'."},
        {{"--burn-in", "--max-temp", "150"}, {"--burn-in", "--max-temp", "151"},
         "--max-temp takes whole degrees Celsius from 30 to 150, not '151'."},
        {{"--burn-in", "--per-processor", "--seconds-each", "1"}, {"--burn-in", "--per-processor", "--seconds-each", "0"},
         "--seconds-each takes whole seconds from 1 to 3600, not '0'."},
        {{"--burn-in", "--per-processor", "--seconds-each", "3600"},
         {"--burn-in", "--per-processor", "--seconds-each", "3601"},
         "--seconds-each takes whole seconds from 1 to 3600, not '3601'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused.join(' ').toStdString());
        // Only acceptance is checked here; which value was stored is left to the tests whose names
        // end in AreKept.
        EXPECT_TRUE(parsed(c.accepted).options);
        // The whole sentence is compared, so the limits printed in it are tied to the limits just
        // tried.
        EXPECT_EQ(parsed(c.refused).error, QString::fromUtf8(c.said));
    }
}

// A byte that is not UTF-8 would be lost in decoding, and the file would be
// another one.
TEST(Options, PathsThatAreNotUtf8AreRefused)
{
    // The byte FE cannot occur in UTF-8, while D0 9F is a correct П. The expected text therefore
    // escapes the first as \xFE and keeps the letter readable. A hex escape in a C++ literal runs
    // on to the first character that is not a hex digit, so a letter from a to f placed right
    // after one would become part of it.
    const CommandLine report = parsed({"--run", "--report", "r\xfe\x01\xd0\x9f.txt"});
    EXPECT_FALSE(report.options);
    // The control character stays one: the error line shows it safely.
    EXPECT_EQ(report.error, QString::fromUtf8("--report: 'r\\xFE\x01П.txt' is not UTF-8 text; the program takes only "
                                              "file names in UTF-8."));
    // --save-result is given as well because --database without it is refused for that reason, and
    // the bytes of the path would not be what the test is about.
    const CommandLine database = parsed({"--run", "--save-result", "x", "--database", "d\xfe.btl"});
    EXPECT_FALSE(database.options);
    EXPECT_EQ(database.error, QString::fromUtf8("--database: 'd\\xFE.btl' is not UTF-8 text; the program takes only "
                                                "file names in UTF-8."));
    // The list holds plain C strings, and each is converted to a QByteArray as the loop takes it,
    // hence a value and not a reference. Both modes take --prometheus, so both have to refuse the
    // path.
    for (const QByteArray mode : {"--run", "--burn-in"}) {
        const CommandLine metrics = parsed({mode, "--prometheus", "m\xfe.prom"});
        EXPECT_FALSE(metrics.options);
        // The beginning is enough: the end of the sentence is compared in full in the two cases
        // above.
        EXPECT_TRUE(metrics.error.startsWith("--prometheus: 'm\\xFE.prom' is not UTF-8 text"))
            << metrics.error.toStdString();
    }
    // This path is the value of the mode option itself, so it is checked separately from the paths
    // that go with --run.
    const CommandLine newDatabase = parsed({"--init-database", "t\xfe.btl"});
    EXPECT_FALSE(newDatabase.options);
    EXPECT_TRUE(newDatabase.error.startsWith("--init-database: 't\\xFE.btl' is not UTF-8 text"))
        << newDatabase.error.toStdString();
}

// The add window's refusals of the record, and what only a terminal run can
// get wrong.
TEST(Options, SaveResultRefusals)
{
    // One text is shared by the four names with a control character, so the refusal does not
    // depend on which character it was or where it stood in the name.
    const QString control = QStringLiteral("--save-result: the name has a control character (a tab, an escape), "
                                           "which the list of processors cannot show.");
    // The names try an escape sequence in the middle, a tab, a lone 7F and a 01 at the end. 7F
    // lies apart from the control characters below 20, so a check of that low range alone would
    // let it through.
    const struct {
        QList<QByteArray> arguments;
        QString message;
    } cases[] = {
        // Which names the database refuses is its own table; here the run
        // that is not full.
        {{"--save-result", "x", "--tests", "1,2,3,4"}, "--save-result adds a run of all five tests: leave out --tests."},
        {{"--save-result", "x", "--threads", "2"}, "--save-result stores single-thread scores: leave out --threads."},
        {{"--save-result", "x", "--per-processor"},
         "--save-result stores the window's single-thread scores: leave out --per-processor."},
        {{"--save-result", "a\x1b[2Jb"}, control},
        {{"--save-result", "a\tb"}, control},
        {{"--save-result", "\x7f"}, control},
        {{"--save-result", "a\x01"}, control},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // --run is put in front of each case, since --save-result belongs to a run; the table
        // lists only what differs.
        const CommandLine line = parsed(QList<QByteArray>{"--run"} + c.arguments);
        EXPECT_FALSE(line.options);
        EXPECT_EQ(line.error, c.message);
    }
}

// Parsing reads no file: paths that lead nowhere pass, for preflight() to
// refuse.
TEST(Options, RunOptionsAreKept)
{
    // A bare --run shows the defaults: every value checked in this block is what a run gets when
    // its option is left out.
    const CommandLine defaults = parsed({"--run"});
    ASSERT_TRUE(defaults.options);
    const RunOptions& run = defaults.options->run;
    EXPECT_EQ(defaults.options->mode, Mode::Run);
    // With no --tests all five are ticked. The parentheses around the vector keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(tickedTests(run), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(run.request.repetitions, 1);
    EXPECT_FALSE(run.repeat.untilPrecise);
    EXPECT_EQ(run.threads, 1);
    EXPECT_TRUE(run.reportPath.isEmpty());
    EXPECT_TRUE(run.prometheusPath.isEmpty());
    EXPECT_FALSE(run.json);
    // The name is an optional, so a run that saves nothing is told from one that saves by whether
    // a name is there at all.
    EXPECT_FALSE(run.saveName);

    // The space in "1, 3" is accepted, whereas the empty item of "1,,2" is refused in
    // WrongOptionsAreRefused. The folder does not exist, so a parser that tried to open the report
    // or the metrics file would show it here.
    const CommandLine given = parsed({"--run", "--tests", "1, 3", "--repetitions", "3", "--report",
                                      "/nonexistent-brontel-folder/r.txt", "--note", "Мой ПК", "--json",
                                      "--prometheus", "/nonexistent-brontel-folder/m.prom"});
    ASSERT_TRUE(given.options) << given.error.toStdString();
    const RunOptions& asked = given.options->run;
    EXPECT_EQ(tickedTests(asked), (std::vector<int>{1, 3}));
    EXPECT_EQ(asked.request.repetitions, 3);
    EXPECT_EQ(asked.reportPath, "/nonexistent-brontel-folder/r.txt");
    EXPECT_EQ(asked.note, QString::fromUtf8("Мой ПК"));
    EXPECT_TRUE(asked.json);
    EXPECT_EQ(asked.prometheusPath, "/nonexistent-brontel-folder/m.prom");

    // --database is accepted because --save-result stands beside it. The path is kept as typed,
    // although nothing is there.
    const CommandLine saved =
        parsed({"--run", "--save-result", "Мой ПК", "--database", "/nonexistent-brontel-folder/d.btl"});
    ASSERT_TRUE(saved.options) << saved.error.toStdString();
    EXPECT_EQ(saved.options->run.saveName, QString::fromUtf8("Мой ПК"));
    EXPECT_EQ(saved.options->run.databasePath, "/nonexistent-brontel-folder/d.btl");

    // With 'auto' the stopping rule takes the place of a count. Left alone, its limits are 1 per
    // cent, 30 repetitions and 60 seconds, so a change to any of these defaults has to be made
    // here too.
    const CommandLine automatic = parsed({"--run", "--repetitions", "auto"});
    ASSERT_TRUE(automatic.options);
    const bench::RepeatRule& rule = automatic.options->run.repeat;
    EXPECT_TRUE(rule.untilPrecise);
    EXPECT_EQ(rule.precisionPercent, 1);
    EXPECT_EQ(rule.maxRepetitions, 30);
    EXPECT_EQ(rule.maxSeconds, 60);
    // All three limits are given and each differs from its default, so one that was parsed but not
    // stored would be noticed. 0.5 is exact in binary and can be compared with EXPECT_EQ.
    const CommandLine limited = parsed({"--run", "--repetitions", "auto", "--precision", "0.5", "--max-repetitions",
                                        "50", "--max-seconds", "120"});
    ASSERT_TRUE(limited.options) << limited.error.toStdString();
    EXPECT_EQ(limited.options->run.repeat.precisionPercent, 0.5);
    EXPECT_EQ(limited.options->run.repeat.maxRepetitions, 50);
    EXPECT_EQ(limited.options->run.repeat.maxSeconds, 120);

    // Without --database the program's, which only preflight() finds.
    const CommandLine program = parsed({"--run", "--save-result", "x"});
    ASSERT_TRUE(program.options);
    EXPECT_TRUE(program.options->run.databasePath.isEmpty());
    EXPECT_FALSE(program.options->run.force);
    // --force needs --save-result beside it; with --run alone it is refused.
    const CommandLine forced = parsed({"--run", "--save-result", "x", "--force"});
    ASSERT_TRUE(forced.options);
    EXPECT_TRUE(forced.options->run.force);
}

// 'all' is every logical processor, up to the most threads a run takes; on
// a machine of one, --save-result goes with it.
TEST(Options, AllThreadsAreTheLogicalProcessors)
{
    // The last machine has one processor more than MaxThreads, and 'all' is cut down to the limit.
    // A number over the limit is treated otherwise: '--threads 1025' is refused.
    const struct {
        int logicalProcessors;
        int threads;
    } cases[] = {{1, 1}, {6, 6}, {bench::MaxThreads + 1, bench::MaxThreads}};
    for (const auto& c : cases) {
        // The count picks the overload that allows processors 0 to logicalProcessors - 1.
        const CommandLine line = parsed({"--run", "--threads", "all"}, c.logicalProcessors);
        ASSERT_TRUE(line.options);
        EXPECT_EQ(line.options->run.threads, c.threads);
    }
    // --per-processor goes together with many threads; it is only --save-result that it may not be
    // combined with.
    const CommandLine each = parsed({"--run", "--threads", "all", "--per-processor"}, 2);
    ASSERT_TRUE(each.options);
    EXPECT_TRUE(each.options->run.perProcessor);
    // On one processor 'all' comes to a single thread, which is what --save-result stores. The
    // same command line is refused on the four processors of WrongOptionsAreRefused, so the rule
    // looks at the resulting number and not at the word 'all'.
    EXPECT_TRUE(parsed({"--run", "--threads", "all", "--save-result", "x"}, 1).options);
}

// --cpu narrows what the run and the burn-in use, as taskset would: 'all'
// threads are the chosen processors, which must be among the allowed ones
// (taskset may have left gaps).
TEST(Options, ChosenProcessorsAreKept)
{
    // Three processors are allowed and two of them chosen, so 'all' has to give 2: a result of 3
    // would mean that the threads were counted from the allowed list and not from the choice.
    // --quiet and --verbose are accepted together and kept as two separate flags.
    const CommandLine run = parsed({"--run", "--cpu", "1,3", "--threads", "all", "--warmup", "2", "--quiet",
                                    "--verbose"},
                                   std::vector<int>{1, 2, 3});
    ASSERT_TRUE(run.options) << run.error.toStdString();
    EXPECT_EQ(run.options->processors, (std::vector<int>{1, 3}));
    EXPECT_EQ(run.options->run.threads, 2);
    EXPECT_EQ(run.options->run.repeat.warmups, 2);
    EXPECT_TRUE(run.options->run.quiet);
    EXPECT_TRUE(run.options->run.verbose);

    // The choice is kept beside the mode's own options, not inside them, so a burn-in finds it in
    // the same place as a run.
    const CommandLine burn = parsed({"--burn-in", "--cpu", "0", "--quiet"});
    ASSERT_TRUE(burn.options);
    EXPECT_EQ(burn.options->processors, std::vector<int>{0});
    EXPECT_TRUE(burn.options->burnIn.quiet);

    // The range 0-2 runs across processor 1, which is not allowed. The refusal names just the
    // missing one and writes the allowed ones as "0,2", since they do not form a range.
    const CommandLine gap = parsed({"--run", "--cpu", "0-2"}, std::vector<int>{0, 2});
    EXPECT_FALSE(gap.options);
    EXPECT_EQ(gap.error, "--cpu names processors this program may not use: 1 (it may use 0,2).");

    const CommandLine plain = parsed({"--run"});
    ASSERT_TRUE(plain.options);
    // Without --cpu the list stays empty and is not filled with the allowed processors, so code
    // that reads it has to take empty as "no choice made".
    EXPECT_TRUE(plain.options->processors.empty());
    EXPECT_EQ(plain.options->run.repeat.warmups, 0);
    EXPECT_FALSE(plain.options->run.quiet);
    EXPECT_FALSE(plain.options->run.verbose);
}

// Defaults first, then the given values, then the turns of --per-processor.
TEST(Options, BurnInOptionsAreKept)
{
    const CommandLine defaults = parsed({"--burn-in"});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->mode, Mode::BurnIn);
    // 0 stands for no --duration at all. It cannot be confused with a typed value, because
    // '--duration 0' is refused.
    EXPECT_EQ(defaults.options->burnIn.durationSeconds, 0);
    // The limit is an optional: without --max-temp there is no temperature in it, not even a
    // default one.
    EXPECT_FALSE(defaults.options->burnIn.maxCelsius);
    EXPECT_FALSE(defaults.options->burnIn.json);
    EXPECT_TRUE(defaults.options->burnIn.prometheusPath.isEmpty());

    const CommandLine given = parsed({"--burn-in", "--duration", "600", "--max-temp", "90", "--json", "--prometheus",
                                      "/nonexistent-brontel-folder/b.prom"});
    ASSERT_TRUE(given.options);
    EXPECT_EQ(given.options->burnIn.durationSeconds, 600);
    // Comparing the optional with a number needs no check beforehand: an empty one is unequal to
    // 90, so the test would fail and not crash.
    EXPECT_EQ(given.options->burnIn.maxCelsius, 90);
    EXPECT_TRUE(given.options->burnIn.json);
    EXPECT_EQ(given.options->burnIn.prometheusPath, "/nonexistent-brontel-folder/b.prom");
    EXPECT_FALSE(given.options->burnIn.perProcessor);

    const CommandLine each = parsed({"--burn-in", "--per-processor"});
    ASSERT_TRUE(each.options);
    EXPECT_TRUE(each.options->burnIn.perProcessor);
    // A processor's turn is 10 seconds unless --seconds-each says otherwise, and that option is
    // accepted only together with --per-processor.
    EXPECT_EQ(each.options->burnIn.secondsEach, 10);
    const CommandLine longer = parsed({"--burn-in", "--per-processor", "--seconds-each", "30"});
    ASSERT_TRUE(longer.options);
    EXPECT_EQ(longer.options->burnIn.secondsEach, 30);
}

// The path is the value of the mode option and is kept in newDatabasePath, apart from the
// databasePath of a run. Neither the file nor its folder has to exist for the line to parse.
TEST(Options, InitDatabaseIsAModeOfItsOwn)
{
    const CommandLine line = parsed({"--init-database", "/srv/team/database.btl"});
    ASSERT_TRUE(line.options) << line.error.toStdString();
    EXPECT_EQ(line.options->mode, Mode::InitDatabase);
    EXPECT_EQ(line.options->newDatabasePath, "/srv/team/database.btl");
}

// --help and --version win over the rest of the line, a repeated option
// aside.
TEST(Options, HelpAndVersion)
{
    // The first element spells out its type so that the braces after it can be converted to the
    // same one. In the last line '--tests 7' would be refused by itself, which shows that --help
    // is looked at before the values of the other options.
    for (const QList<QByteArray>& arguments : {QList<QByteArray>{"--help"}, {"-h"}, {"--help-all"},
                                               {"--run", "--tests", "7", "--help"}}) {
        const CommandLine line = parsed(arguments);
        ASSERT_TRUE(line.options) << arguments.join(' ').toStdString();
        EXPECT_EQ(line.options->mode, Mode::Help);
    }
    // --version takes the mode even though --burn-in asks for one too; the two are not reported as
    // a conflict.
    const CommandLine version = parsed({"--burn-in", "--version"});
    ASSERT_TRUE(version.options);
    EXPECT_EQ(version.options->mode, Mode::Version);
}

// --help prints the table of exit statuses whole: each status on a line of
// its own with its meaning, in the table's order.
TEST(Options, HelpListsEveryExitStatus)
{
    const QString help = parsed({"--help"}).help;
    // The search starts at the heading, so a similar line earlier in the help cannot stand in for
    // a row of the table.
    qsizetype from = help.indexOf(QStringLiteral("\nExit status:\n"));
    ASSERT_GE(from, 0);
    for (const ExitStatus& row : ExitStatuses) {
        // The length is passed along because the text is taken as a pointer and a size, without
        // relying on a null at its end.
        const QString meaning = QString::fromUtf8(row.meaning.data(), qsizetype(row.meaning.size()));
        // The width of 8 counts the line break too: status 0 gives a break, two spaces, the digit
        // and four spaces, and a status of three digits gets two spaces, so the meanings line up.
        // Only the first line of a meaning is compared, which leaves the layout of its further
        // lines free.
        const QString line = QStringLiteral("\n  %1").arg(row.status).leftJustified(8) + meaning.section(u'\n', 0, 0);
        const qsizetype at = help.indexOf(line, from);
        // Strictly greater, for two reasons: a missing row gives -1, and a row found at the place
        // of the previous one would be the same line counted twice. The first row passes because
        // its line break is the one that ends the heading, 13 characters after from.
        EXPECT_GT(at, from) << line.toStdString();
        // When a row is missing, at is -1 and from stays where it was, so the later rows are still
        // looked for after the last one found and only the missing one is reported.
        from = std::max(from, at);
    }
}

// The manual page and the terminal's guide say in prose what the table of options
// says: every option has its entry there, with the range and the default
// that the parser and --help take, so a changed limit cannot leave a stale
// number behind.
TEST(Options, ManualAndGuideAgreeWithTheTable)
{
    // The files are read from the source tree, so it has to be there when the tests run. The check
    // is an EXPECT because an ASSERT returns without a value and cannot be used in a function that
    // returns one. A file that does not open gives no text, and its entries are then reported as
    // missing too.
    const auto read = [](const char* path) {
        QFile file(QString::fromUtf8(BRONTEL_SOURCE_DIR) + u'/' + QString::fromLatin1(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return QString::fromUtf8(file.readAll());
    };
    const QString manual = read("packaging/brontel.1.in");
    const QString guide = read("docs/terminal.md");
    // Checks one entry, from either document, against one row of the table. An option without a
    // range or without a default is only required to have an entry.
    const auto says = [](const QString& entry, const OptionFacts& option) {
        EXPECT_FALSE(entry.isEmpty()) << "--" << option.name.toStdString() << " has no entry";
        if (!option.range.isEmpty()) {
            EXPECT_TRUE(entry.contains(option.range))
                << "--" << option.name.toStdString() << ": " << option.range.toStdString();
        }
        if (!option.byDefault.isEmpty()) {
            // Accepts "default 30" as well as "Default: 30". The value is escaped so that a dot in
            // it matches only a dot, and the word boundary after it keeps "default 300" from
            // passing for 30.
            const QRegularExpression byDefault(QStringLiteral("default:? ") +
                                                   QRegularExpression::escape(option.byDefault) + QStringLiteral("\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
            EXPECT_TRUE(entry.contains(byDefault))
                << "--" << option.name.toStdString() << ": default " << option.byDefault.toStdString();
        }
    };
    // The list comes from the program's own table, so an option added there without an entry in
    // both documents fails here.
    for (const OptionFacts& option : optionFacts()) {
        SCOPED_TRACE(option.name.toStdString());
        // The manual's entry: from its tag to the next entry or section.
        const QString tag = QStringLiteral("\\-\\-") + QString(option.name).replace(u'-', QStringLiteral("\\-"));
        // An entry opens with .TP or .TQ and a bold tag, in which each hyphen is written as a
        // backslash and a hyphen: max-temp is looked for as \-\-max\-temp. The capture is lazy and
        // ends at the next .TP or .SH, but not at .TQ, so options that share one description each
        // get its text. The dot has to match line breaks, as an entry covers several lines.
        const QRegularExpression entry(QStringLiteral("\\n\\.T[PQ]\\n\\.B[IR]? ") + QRegularExpression::escape(tag) +
                                           QStringLiteral("\\b(.*?)\\n\\.(TP|SH)"),
                                       QRegularExpression::DotMatchesEverythingOption);
        // With no match the capture is empty, which is reported as a missing entry. simplified()
        // turns line breaks into single spaces, so a range that is wrapped over two lines of the
        // manual is still found.
        says(entry.match(manual).captured(1).simplified(), option);
        // The guide's rows of the option in its table.
        QStringList rows;
        // The name has to be followed by a space or the closing backquote, so --help does not pick
        // up a row of --help-all.
        for (const QString& line : guide.split(u'\n'))
            if (line.startsWith(QStringLiteral("| `--") + option.name + u' ') ||
                line.startsWith(QStringLiteral("| `--") + option.name + u'`'))
                rows << line;
        // An option may have several rows. They are joined, so its range may stand in one and its
        // default in another.
        says(rows.join(u' '), option);
    }
}
