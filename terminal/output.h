#pragma once
// The terminal mode's streams and exit statuses, shared by its two modes.
#include "platform/core/errors.h"
#include "platform/core/terminaltext.h"
#include "platform/core/words.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <csignal>
#include <string_view>

namespace terminal {

struct ExitStatus {
    int status;
    std::string_view name;    // as the code says it
    std::string_view meaning; // as --help says it (translated: a literal); a line break goes on below
};

// Every exit status, once: the code returns them by name, --help prints them,
// and docs/terminal.md and the manual page say the same in prose. A signal that
// interrupts gives 128 plus its number, as a shell reports a program the
// signal ended.
inline constexpr std::array<ExitStatus, 10> ExitStatuses{{
    {0, "Done", QT_TRANSLATE_NOOP("Brontel", "done (a burn-in: the duration passed with no wrong result)")},
    {1, "Failed",
     QT_TRANSLATE_NOOP("Brontel", "a file or standard output could not be written; without options, no display\n"
                                  "for the windows")},
    {2, "WrongUsage",
     QT_TRANSLATE_NOOP("Brontel", "a wrong option, a report file or database that would be refused, or a result\n"
                                  "file --compare cannot read: nothing ran; or --save-result refused a run that\n"
                                  "other programs slowed (--force saves it), or an output had become a file the\n"
                                  "program reads (which was left as it was); or --fail-if-slower could not\n"
                                  "judge a ratio it gates")},
    {3, "WrongResult", QT_TRANSLATE_NOOP("Brontel", "the burn-in met a wrong result")},
    {4, "TooHot", QT_TRANSLATE_NOOP("Brontel", "the burn-in stopped at the temperature limit (--max-temp)")},
    {5, "Slower",
     QT_TRANSLATE_NOOP("Brontel", "--compare found a test slower than the base by more than --fail-if-slower")},
    {6, "ProcessorLost",
     QT_TRANSLATE_NOOP("Brontel", "a processor went offline during --per-processor: the tests that finished are\n"
                                  "printed, and no file is written")},
    {128 + SIGINT, "Interrupted",
     QT_TRANSLATE_NOOP("Brontel", "interrupted with Ctrl+C: a run prints what finished and a last line saying\n"
                                  "which files were written")},
    {128 + SIGTERM, "Terminated", QT_TRANSLATE_NOOP("Brontel", "interrupted with SIGTERM, as with Ctrl+C")},
    {128 + SIGHUP, "HungUp", QT_TRANSLATE_NOOP("Brontel", "interrupted with SIGHUP, as with Ctrl+C")},
}};

// The status of that name; a name the table lacks does not compile.
consteval int exitStatus(std::string_view name)
{
    for (const ExitStatus& row : ExitStatuses)
        if (row.name == name)
            return row.status;
    throw "no such exit status";
}

constexpr int Done = exitStatus("Done");
constexpr int Failed = exitStatus("Failed");
constexpr int WrongUsage = exitStatus("WrongUsage");
constexpr int WrongResult = exitStatus("WrongResult");
constexpr int TooHot = exitStatus("TooHot");
constexpr int Slower = exitStatus("Slower");
constexpr int ProcessorLost = exitStatus("ProcessorLost");

// Failed, or WrongUsage when a write was refused because its file had
// become one the program reads (platform::keepFromWrites): an output that
// would replace an input is refused, however late it is found.
int failedStatus();

// Before anything else: a closed pipe or a file-size limit turns into a
// failed write instead of a signal that kills the program, and a closed
// standard stream is held by /dev/null so no file we open lands on it.
// Returns false when standard output was closed.
bool prepareStreams();

// Writes and flushes standard output; on failure says so on standard error
// and returns false.
[[nodiscard]] bool toStdout(const QByteArray& bytes);

// Standard error: nowhere to report its own failure.
void toStderr(const QByteArray& bytes);

// Names and paths taken from the user, as every line shows them.
using platform::shownSafely;

// "brontel: <message>" as a line on standard error, in the terminal's
// encoding, shown safely.
void errorLine(const QString& message);

// A failure's message in the terminal's language: what the windows say in
// Russian (a file too large to read, a name the database refuses), or its
// English under any other locale.
QString messageOf(const platform::Error& e);

// A file's error message (platform::Error's) naming the file when it does
// not already ("Stream write error" does not), as the error box shows it.
QString fileErrorText(const QString& path, const QString& message);

// Set to 1 by Ctrl+C, SIGTERM or SIGHUP (platform::takeEndingSignals); the
// workloads and the burn-in read it as their stop flag.
extern std::atomic<int> interruptFlag;

// Whether one of those signals came.
bool interrupted();

// The status of a run those signals cut short: 128 plus the signal's number
// (Interrupted, Terminated or HungUp of the table).
int interruptedStatus();

} // namespace terminal
