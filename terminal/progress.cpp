#include "terminal/progress.h"

#include "terminal/output.h"

#include <unistd.h>

namespace terminal {

Progress::Progress(int totalRepetitions, const QString& repetitions)
    : onTerminal(isatty(STDERR_FILENO) == 1), total(totalRepetitions), of(repetitions)
{
}

Progress::~Progress()
{
    if (!ended && onTerminal)
        toStderr("\n");
}

void Progress::repetitionStarted(int test, int repetition, int threads)
{
    const QString pass = threads > 1 ? QStringLiteral(" on %1 threads").arg(threads) : QString();
    show(QStringLiteral("test %1%2, repetition %3 of %4").arg(test).arg(pass).arg(repetition).arg(of));
    ++done;
}

void Progress::end(bool cancelled)
{
    if (!cancelled)
        done = total;
    show(cancelled ? QStringLiteral("interrupted") : QStringLiteral("finished"));
    if (onTerminal)
        toStderr("\n");
    ended = true;
}

void Progress::show(const QString& what) const
{
    if (!onTerminal) {
        toStderr(what.toUtf8() + '\n');
        return;
    }
    constexpr int Width = 30;
    const int filled = Width * done / total;
    const QString bar = QString(filled, u'#') + QString(Width - filled, u'-');
    const QString line = QStringLiteral("\r[%1] %2%  %3").arg(bar).arg(100 * done / total, 3).arg(what);
    toStderr(line.toUtf8() + "\x1b[K"); // and clear the rest of the line
}

} // namespace terminal
