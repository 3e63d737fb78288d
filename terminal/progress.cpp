#include "terminal/progress.h"

#include "terminal/output.h"
#include "platform/core/terminaltext.h"
#include "platform/core/words.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace terminal {

namespace {

double typicalMs(int test)
{
    return bench::Tests[test - 1].typicalMs;
}

} // namespace

RunEstimate::RunEstimate(const Ticked& ticked, int passes, int repetitions)
{
    for (int pass = 0; pass < std::min(passes, MaxPasses); ++pass)
        for (int t = 1; t <= bench::TestCount; ++t)
            shares[pass][t].left = ticked[t] ? repetitions : 0;
}

void RunEstimate::timed(int pass, int test, double ms)
{
    Share& share = shares[pass][test];
    share.left = std::max(0, share.left - 1);
    ++share.timed;
    share.ms += ms;
}

void RunEstimate::ended(int pass, int test)
{
    shares[pass][test].left = 0;
}

double RunEstimate::spentMs() const
{
    double ms = 0;
    for (const auto& pass : shares)
        for (const Share& share : pass)
            ms += share.ms;
    return ms;
}

std::optional<double> RunEstimate::scale(int pass) const
{
    double ms = 0;
    double typical = 0;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (const Share& share = shares[pass][t]; share.timed > 0) {
            ms += share.ms / share.timed;
            typical += typicalMs(t);
        }
    if (typical == 0)
        return std::nullopt;
    return ms / typical;
}

double RunEstimate::repetitionMs(int pass, int test) const
{
    const Share& share = shares[pass][test];
    if (share.timed > 0)
        return share.ms / share.timed;
    const std::optional<double> own = scale(pass);
    return typicalMs(test) * (own ? *own : scale(MaxPasses - 1 - pass).value_or(0));
}

std::optional<double> RunEstimate::leftMs() const
{
    if (!scale(0) && !scale(1))
        return std::nullopt;
    double ms = 0;
    for (int pass = 0; pass < MaxPasses; ++pass)
        for (int t = 1; t <= bench::TestCount; ++t)
            if (const int left = shares[pass][t].left; left > 0)
                ms += left * repetitionMs(pass, t);
    return ms;
}

double RunEstimate::done() const
{
    const double spent = spentMs();
    const double whole = spent + leftMs().value_or(0);
    return whole > 0 ? spent / whole : 0.0;
}

QString leftText(double ms, PlannedRepetitions planned)
{
    const auto seconds = std::max(1LL, static_cast<long long>(std::ceil(ms / 1000)));
    const QString time = seconds < 60 ? QStringLiteral("%1 s").arg(seconds)
                                      : platform::Words::tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return (planned == PlannedRepetitions::AtMost ? platform::Words::tr("at most %1 left")
                                                  : platform::Words::tr("about %1 left"))
        .arg(time);
}

Progress::Progress(const RunEstimate::Ticked& ticked, int passes, int repetitionCount, PlannedRepetitions plan,
                   platform::TickSource tickSource)
    : onTerminal(isatty(STDERR_FILENO) == 1), repetitions(repetitionCount), planned(plan),
      ticks(std::move(tickSource)), estimate(ticked, passes, repetitionCount)
{
}

Progress::~Progress()
{
    if (!ended && onTerminal)
        toStderr("\n");
}

void Progress::repetitionStarted(int test, int repetition, int threads)
{
    timeRepetition();
    runningTest = test;
    runningPass = threads > 1 ? 1 : 0;
    startedAt = ticks();
    QString what = platform::Words::tr("test %1%2, repetition %3 of %4%5")
                       .arg(test)
                       .arg(threads > 1 ? platform::Words::tr(" on %1 threads").arg(threads) : QString())
                       .arg(repetition)
                       .arg(planned == PlannedRepetitions::AtMost ? platform::Words::tr("at most ") : QString())
                       .arg(repetitions);
    if (const std::optional<double> left = estimate.leftMs())
        what += QStringLiteral(", ") + leftText(*left, planned);
    show(what, estimate.done());
}

// Both passes of the test end together: they run in rounds.
void Progress::testFinished(int test)
{
    timeRepetition();
    for (int pass = 0; pass < RunEstimate::MaxPasses; ++pass)
        estimate.ended(pass, test);
}

void Progress::end(bool cancelled)
{
    show(cancelled ? platform::Words::tr("interrupted") : platform::Words::tr("finished"),
         cancelled ? estimate.done() : 1.0);
    if (onTerminal)
        toStderr("\n");
    ended = true;
}

void Progress::timeRepetition()
{
    if (runningTest == 0)
        return;
    estimate.timed(runningPass, runningTest, static_cast<std::uint32_t>(ticks() - startedAt)); // modulo 2^32
    runningTest = 0;
}

void Progress::show(const QString& what, double done) const
{
    if (!onTerminal) {
        toStderr(platform::toTerminal(what) + '\n');
        return;
    }
    constexpr int Width = 30;
    const auto filled = static_cast<int>(Width * done);
    const QString bar = QString(filled, u'#') + QString(Width - filled, u'-');
    const QString line = QStringLiteral("\r[%1] %2%  %3").arg(bar).arg(static_cast<int>(100 * done), 3).arg(what);
    toStderr(platform::toTerminal(line) + "\x1b[K"); // and clear the rest of the line
}

} // namespace terminal
