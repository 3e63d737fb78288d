#pragma once
// The terminal mode's command line: its options, their checks and the texts
// of --help and --version. Parsing only: the files are preflight()'s.
#include "terminal/burnin.h"
#include "bench/comparison.h"
#include "bench/rounds.h"
#include "bench/testrun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace terminal {

// The name that stands for standard output where a file is asked for.
inline constexpr QStringView StandardOutput = u"-";

// The most repetitions of a test any run makes: --max-repetitions' highest.
inline constexpr int MostRepetitions = 1000;

// The tables and the picture a run or a comparison writes beside its output;
// empty: none, StandardOutput in place of the usual text.
struct ExportPaths {
    QString csv;      // --export-csv
    QString markdown; // --export-markdown
    QString plot;     // --plot
};

struct RunOptions {
    bench::RunRequest request;
    bench::RepeatRule repeat; // --repetitions auto
    int threads = 1;
    QString reportPath; // empty: no file
    QString note;
    bool json = false;
    std::optional<QString> saveName;
    bool force = false; // --force: saveName even for a contended run
    QString databasePath; // with saveName: --database, or empty for the program's until preflight()
    ExportPaths exports;
    bool perProcessor = false; // the single-thread repetitions on each processor in turn
    QString prometheusPath;    // --prometheus; empty: no metrics file
    bool quiet = false;        // no progress lines
    bool verbose = false;      // every warning in full, not a line per test
};

struct CompareOptions {
    QStringList files; // the base first
    bool json = false;
    std::optional<double> failIfSlower; // per cent
    double minDifference = bench::DefaultMinDifferencePercent; // per cent
    ExportPaths exports;
};

enum class Mode { Help, Version, Run, BurnIn, Compare, InitDatabase };

struct Options {
    explicit Options(Mode m) : mode(m) {}
    Mode mode;
    RunOptions run;
    BurnInOptions burnIn;
    CompareOptions compare;
    QString newDatabasePath; // --init-database
    std::vector<int> processors; // --cpu, for a run or a burn-in; empty: those it may use
};

struct CommandLine {
    std::optional<Options> options; // nothing when refused
    QString error;                  // why it was refused
    QString help;                   // the text of --help
};

// The options and their own checks, without touching a file (preflight()
// checks the files). arguments are argv's bytes, the program's name first;
// allowedProcessors are those the program may use, what --cpu is checked
// against and, without it, what --threads all counts.
CommandLine parseCommandLine(const QList<QByteArray>& arguments, const std::vector<int>& allowedProcessors);

QString versionText();

// An option's facts that the manual page and docs/terminal.md repeat in
// prose: its name, its range ("1 to 100") and its default, each empty where
// --help names none.
struct OptionFacts {
    QString name;
    QString range;
    QString byDefault;
};
std::vector<OptionFacts> optionFacts();

} // namespace terminal
