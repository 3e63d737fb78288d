#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// How failures travel:
// - The logic (bench, refdb, report, chart, platform) throws only Error, with
//   a message for the user; a library's exception (a thread that cannot be
//   started, iconv missing a code set) is turned into one where it is caught.
// - Each front end catches once, at its entry: the event loop for a window's
//   handler (an error box, then the next event), runInTerminal for the
//   terminal mode (a message on standard error and status 1). Nothing ends
//   in std::terminate.
// - A caller catches earlier only where the failure changes what comes next:
//   an option refused before anything runs, a file that fails while the
//   run's output must still be printed, a fallback.
// - A window handler whose later steps must not run after a failure relies
//   on the throw to skip them; the call says so where it is made.

// An error with the message the user sees. The windows speak Russian and
// the terminal English, so an error that both can meet carries both.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    Error(const QString& message, const QString& inEnglish);
    QString message() const { return text; }
    // The terminal's words: the message itself where it has no English one
    // (the run-time library's messages are English already).
    QString english() const { return englishText.isEmpty() ? text : englishText; }

private:
    QString text;
    QString englishText;
};

// The error for a group of threads that cannot all be started, from the
// library's exception (std::system_error, std::bad_alloc).
Error threadsNotStarted(int count, const std::exception& cause);

// The text of the error box: a full stop is added unless the message
// already ends with one or with a character that sorts before it.
QString errorBoxText(const QString& message);

} // namespace platform
