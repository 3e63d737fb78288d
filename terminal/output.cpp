/*
 * Carries the terminal mode's text to the standard streams and turns signals and errors into exit
 * statuses and wording. prepareStreams() belongs before any other file is opened or output
 * written, since it settles what descriptors 0 to 2 refer to. Error text made by messageOf() or
 * fileErrorText() can go through errorLine() to stderr, the way toStdout() reports its own
 * failures.
 */
#include "terminal/output.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/signalshold.h"
#include "platform/core/terminaltext.h"
#include "platform/core/words.h"
#include "refdb/dbfile.h"

#include <QDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace terminal {

std::atomic<int> interruptFlag{0};

bool interrupted()
{
    return platform::interruptingSignal() != 0;
}

int interruptedStatus()
{
    // Read once, so that the test and the sum use the same signal. SIGTERM (15) gives 143; with no
    // signal, SIGINT (2) gives 130.
    const int signal = platform::interruptingSignal();
    return 128 + (signal != 0 ? signal : SIGINT);
}

int failedStatus()
{
    return platform::keptFileMet() ? WrongUsage : Failed;
}

bool prepareStreams()
{
    // With both signals ignored, a closed pipe or a file size limit makes the write fail with an
    // errno instead of ending the process, so toStdout() can report it.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    bool stdoutOpen = true;
    // Going upward keeps the lower numbers filled, so open() returns fd itself. A number left
    // closed could go to a file opened later, which would then receive the program's output.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Remembered here because writes to /dev/null succeed, so toStdout() could not notice the
        // loss.
        if (fd == STDOUT_FILENO)
            stdoutOpen = false;
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY); // takes the lowest free number: fd
    }
    return stdoutOpen;
}

bool toStdout(const QByteArray& bytes)
{
    // Cleared so that an older error is not reported; a failure that sets none is shown as EIO.
    errno = 0;
    const size_t size = static_cast<size_t>(bytes.size());
    // The flush counts too: buffered bytes may meet a full disk only then.
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    const int error = errno;
    std::clearerr(stdout);
    errorLine(platform::Words::tr("cannot write to standard output: %1")
                  .arg(QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO))));
    return false;
}

void toStderr(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void errorLine(const QString& message)
{
    toStderr(platform::toTerminal(QStringLiteral("brontel: ") + shownSafely(message) + u'\n'));
}

QString messageOf(const platform::Error& e)
{
    // Tested before the language, so both languages get this advice.
    if (const auto* busy = dynamic_cast<const refdb::Busy*>(&e)) { // with what to do about it
        const QString shown = QDir::toNativeSeparators(busy->path);
        if (busy->byReaders)
            return platform::Words::tr("The database \"%1\" is busy: a program that only reads it holds a lock on it, "
                                       "and no lock file for its writers can be made or used beside it. Let the "
                                       "writers create files in its folder, or end that program ('fuser -v \"%1\"' "
                                       "names the programs that have it open)")
                .arg(shown);
        return platform::Words::tr("The database \"%1\" is busy: another copy of the program kept it locked for %2 s. "
                                   "Try again once that copy has finished")
            .arg(shown)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(busy->wait).count());
    }
    if (platform::Words::russian())
        return e.message(); // the windows' own words
    if (const auto* large = dynamic_cast<const platform::TooLarge*>(&e))
        return platform::Words::tr("Cannot open file \"%1\". It has %2 bytes, more than the %3 it may have")
            .arg(QDir::toNativeSeparators(large->path))
            .arg(large->size)
            .arg(large->maxSize);
    return e.english();
}

QString fileErrorText(const QString& path, const QString& message)
{
    const QString shown = QDir::toNativeSeparators(path);
    // One arg() call with both texts leaves a "%1" or "%2" inside the message or path as it is.
    const QString named = message.contains(shown) ? message : QStringLiteral("%1 (\"%2\")").arg(message, shown);
    return platform::errorBoxText(named);
}

} // namespace terminal
