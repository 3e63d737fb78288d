#pragma once
// The terminal mode's streams and exit statuses, shared by its two modes.
#include <QByteArray>
#include <QString>
#include <atomic>

namespace terminal {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongUsage = 2;
constexpr int WrongResult = 3;
constexpr int TooHot = 4;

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

// The text with each control character written as \xHH, so that nothing
// taken from the user (a name, a path) can steer the terminal.
QString shownSafely(const QString& text);

// "brontel: <message>" as a line on standard error, in the terminal's
// encoding, shown safely.
void errorLine(const QString& message);

// Set to 1 by Ctrl+C, SIGTERM or SIGHUP (platform::takeEndingSignals); the
// workloads and the burn-in read it as their stop flag.
extern std::atomic<int> interruptFlag;

// Whether one of those signals came.
bool interrupted();

// The status of a run those signals cut short: 128 plus the signal's number,
// as a shell reports a program the signal ended (130 Ctrl+C, 143 SIGTERM,
// 129 SIGHUP).
int interruptedStatus();

} // namespace terminal
