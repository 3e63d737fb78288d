#pragma once
// The terminal mode's command line: its options, their checks and the texts
// of --help and --version.
#include "terminal/burnin.h"
#include "bench/testrun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace terminal {

struct RunOptions {
    bench::RunRequest request;
    int threads = 1;
    QString reportPath; // empty: no file
    QString note;
    bool json = false;
    std::optional<QString> saveName;
    QString databasePath; // with saveName
};

enum class Mode { Help, Version, Run, BurnIn };

struct Options {
    explicit Options(Mode m) : mode(m) {}
    Mode mode;
    RunOptions run;
    BurnInOptions burnIn;
};

struct CommandLine {
    std::optional<Options> options; // nothing when refused
    QString error;                  // why it was refused
    QString help;                   // the text of --help
};

// Everything is checked before anything runs: a report file or a database
// that would be refused is refused now, not after a run of minutes.
// arguments are argv's bytes, the program's name first.
CommandLine parseCommandLine(const QList<QByteArray>& arguments);

QString versionText();

} // namespace terminal
