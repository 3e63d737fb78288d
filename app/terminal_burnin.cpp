/*
 * Runs the burn-in on the calling thread and turns its outcome into an exit status. A Qt timer,
 * fired by the event pump inside bench::runBurnIn, prints progress and raises the same
 * interruptFlag that the burn-in polls, so a passed duration and an interrupt end the loop by one
 * path. The watch must therefore exist before the burn-in starts and be ended before anything else
 * is printed.
 */
#include "app/terminal_burnin.h"

#include "app/terminal_output.h"
#include "bench/burnin.h"

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <unistd.h>

namespace terminal {

namespace {

// Watches the burn-in from its own thread's event pump: shows the progress
// every second and stops the burn-in when the duration has passed.
class BurnWatch {
public:
    // The long long factor keeps the product from overflowing int, which it would above 2147483
    // seconds.
    BurnWatch(int durationSeconds, int processorCount) : durationMs(1000LL * durationSeconds), processors(processorCount)
    {
        clock.start();
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    void end()
    {
        timer.stop();
        if (onTerminal && shown)
            toStderr("\n");
    }

    long long elapsedMs() const { return clock.elapsed(); }
    bool durationPassed = false;

private:
    void tick()
    {
        const long long now = clock.elapsed();
        if (durationMs > 0 && now >= durationMs) {
            // Both kinds of stop use one flag, so this is what later tells Done from Interrupted.
            durationPassed = true;
            interruptFlag.store(1, std::memory_order_relaxed);
        }
        if (now - lastMs >= 1000)
            show(now);
    }

    void show(long long now)
    {
        // Processor time is summed over all threads of the process: 7.9 s of it in 1.0 s of clock
        // time shows as 7.90 busy.
        const std::clock_t cpu = std::clock();
        const std::uint64_t steps = bench::burnStepsDone();
        const double seconds = static_cast<double>(now - lastMs) / 1000.0;
        const double busy = static_cast<double>(cpu - lastCpu) / CLOCKS_PER_SEC / seconds;
        const double millions = static_cast<double>(steps - lastSteps) / seconds / 1e6;
        const QString line = QStringLiteral("burn-in %1 s: %2 of %3 processors busy, %4 million steps/s")
                                 .arg(now / 1000)
                                 .arg(busy, 0, 'f', 2)
                                 .arg(processors)
                                 .arg(millions, 0, 'f', 1);
        toStderr((onTerminal ? "\r" + line.toUtf8() + "\x1b[K" : line.toUtf8() + '\n'));
        shown = true;
        lastMs = now;
        lastCpu = cpu;
        lastSteps = steps;
    }

    const long long durationMs; // 0: until Ctrl+C
    const int processors;
    const bool onTerminal = isatty(STDERR_FILENO) == 1;
    QElapsedTimer clock;
    QTimer timer;
    bool shown = false;
    long long lastMs = 0;
    std::clock_t lastCpu = std::clock();
    // The step count is process-wide and never reset, so rates need a starting value.
    std::uint64_t lastSteps = bench::burnStepsDone();
};

} // namespace

int runBurnInMode(int durationSeconds)
{
    InterruptScope interrupt;
    const int processors = bench::burnThreadCount();
    BurnWatch watch(durationSeconds, processors);
    const std::optional<bench::BurnFault> fault = bench::runBurnIn(interruptFlag);
    watch.end();
    // Tested first because a wrong result also raises the flag and must not pass for an interrupt.
    if (fault) {
        errorLine(bench::burnFaultMessage(*fault));
        return WrongResult;
    }
    const QString summary =
        QStringLiteral("no wrong result in %1 s on %2 processors\n").arg(watch.elapsedMs() / 1000).arg(processors);
    if (!toStdout(summary.toUtf8()))
        return Failed;
    return watch.durationPassed ? Done : Interrupted;
}

} // namespace terminal
