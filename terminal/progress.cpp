/*
 * Turns the repetitions a run has finished into a share done and a time left, and prints both on
 * standard error. Each start of a warm-up or repetition first closes the one before it: its ticks
 * go into the estimate, and the line is then built from the updated figures. The estimate keeps,
 * for each pass and test, the rounds to come and the times so far, and reads no clock itself. A
 * test's last repetition is closed when the test finishes, and the last word ends the bar's line.
 */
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

// Tests are numbered from 1, the table from 0.
double typicalMs(int test)
{
    return bench::Tests[test - 1].typicalMs;
}

} // namespace

RunEstimate::RunEstimate(const Ticked& ticked, int passes, int repetitions, int warmups)
{
    // Tests not ticked keep a share of zeros, so the sums below can run over the whole table
    // without asking again what was ticked.
    for (int pass = 0; pass < std::min(passes, MaxPasses); ++pass)
        for (int t = 1; t <= bench::TestCount; ++t)
            if (ticked[t]) {
                shares[pass][t].left = repetitions;
                shares[pass][t].warmupsLeft = warmups;
            }
}

// A warm-up counts towards the test's mean and the time spent, but not towards roundsMs and
// longestMs, which boundMs() sets against the test's limit.
void RunEstimate::timed(int pass, int test, double ms, bool warmup)
{
    Share& share = shares[pass][test];
    ++share.timed;
    share.ms += ms;
    if (warmup) {
        share.warmupsLeft = std::max(0, share.warmupsLeft - 1);
        return;
    }
    share.left = std::max(0, share.left - 1);
    share.roundsMs += ms;
    share.longestMs = std::max(share.longestMs, ms);
}

// Only the rounds to come are dropped. The times stay, since the time spent and the scale for
// other tests still need them.
void RunEstimate::ended(int pass, int test)
{
    shares[pass][test].left = 0;
    shares[pass][test].warmupsLeft = 0;
}

double RunEstimate::spentMs() const
{
    double ms = 0;
    for (const auto& pass : shares)
        for (const Share& share : pass)
            ms += share.ms;
    return ms;
}

// Each test weighs in once, by its mean, however often it ran. With typical times of 1000 and 3000
// ms and means of 500 and 2500 ms the scale is 3000 / 4000 = 0.75.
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
    // MaxPasses - 1 - pass is the other pass: 1 for 0, 0 for 1. The final 0 is not reached from
    // leftMs(), which gives up when neither pass has a scale.
    return typicalMs(test) * (own ? *own : scale(MaxPasses - 1 - pass).value_or(0));
}

std::optional<double> RunEstimate::leftMs() const
{
    if (!scale(0) && !scale(1))
        return std::nullopt;
    double ms = 0;
    for (int pass = 0; pass < MaxPasses; ++pass)
        for (int t = 1; t <= bench::TestCount; ++t)
            if (const int left = shares[pass][t].left + shares[pass][t].warmupsLeft; left > 0)
                ms += left * repetitionMs(pass, t);
    return ms;
}

bool RunEstimate::guessed() const
{
    for (const auto& pass : shares)
        for (const Share& share : pass)
            if (share.left + share.warmupsLeft > 0 && share.timed == 0)
                return true;
    return false;
}

// With a limit of 10 s a test not yet begun adds 10 s. After a first round of 3 s it adds 7 + 3 =
// 10 s, after a second of 2 s it adds 5 + 3 = 8 s.
std::optional<double> RunEstimate::boundMs(double testLimitMs) const
{
    double ms = 0;
    for (int t = 1; t <= bench::TestCount; ++t) {
        double spent = 0;
        double longest = 0;
        bool going = false;
        for (const auto& pass : shares) {
            const Share& share = pass[t];
            if (share.warmupsLeft > 0)
                return std::nullopt;
            going = going || share.left > 0;
            // Both passes draw on the one limit of their test, so their times are added before the
            // limit is compared.
            spent += share.roundsMs;
            longest += share.longestMs;
        }
        // Rounds that passed the limit leave 0 of it, not a negative time that would shorten the
        // other tests' share.
        if (going)
            ms += std::max(0.0, testLimitMs - spent) + longest;
    }
    return ms;
}

double RunEstimate::done() const
{
    const double spent = spentMs();
    const double whole = spent + leftMs().value_or(0);
    // Before anything was timed both figures are 0, and the share is 0 instead of 0 / 0.
    return whole > 0 ? spent / whole : 0.0;
}

namespace {

QString secondsText(double ms)
{
    // Rounded up before the split into minutes, so 59,001 ms becomes 60 s and reads "1 min 0 s",
    // not "60 s".
    const auto seconds = std::max(1LL, static_cast<long long>(std::ceil(ms / 1000)));
    return seconds < 60 ? platform::Words::tr("%1 s").arg(seconds)
                        : platform::Words::tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

QString leftText(std::optional<double> aboutMs, std::optional<double> atMostMs, bool guessed)
{
    // An estimate of 40 s beside a bound of 30 s falls through to the next case, and only the
    // bound is shown.
    if (aboutMs && atMostMs && *aboutMs < *atMostMs)
        return (guessed ? platform::Words::tr("about %1 (a guess), at most %2 left")
                        : platform::Words::tr("about %1, at most %2 left"))
            .arg(secondsText(*aboutMs), secondsText(*atMostMs));
    if (atMostMs)
        return platform::Words::tr("at most %1 left").arg(secondsText(*atMostMs));
    if (aboutMs)
        return (guessed ? platform::Words::tr("about %1 left (a guess from typical times)")
                        : platform::Words::tr("about %1 left"))
            .arg(secondsText(*aboutMs));
    return {};
}

Progress::Progress(const RunEstimate::Ticked& ticked, const ProgressPlan& runPlan, platform::TickSource tickSource)
    : onTerminal(isatty(STDERR_FILENO) == 1), plan(runPlan), ticks(std::move(tickSource)),
      estimate(ticked, runPlan.passes, runPlan.repetitions, runPlan.warmups)
{
}

Progress::~Progress()
{
    // After end() the line is already finished, and a second newline would leave an empty one.
    if (!ended && onTerminal && !plan.quiet)
        toStderr("\n");
}

namespace {

// "test 4" or "test 4 on 2 threads", the start of the progress line.
QString testText(int test, int threads)
{
    return threads > 1 ? platform::Words::tr("test %1 on %2 threads").arg(test).arg(threads)
                       : platform::Words::tr("test %1").arg(test);
}

} // namespace

void Progress::repetitionStarted(int test, int repetition, int threads)
{
    // Must come before the text is built: it times the previous repetition, which the time left
    // and the share done below then include.
    started(test, threads, false);
    const QString what = (plan.testLimitMs ? platform::Words::tr("%1, repetition %2 of at most %3")
                                           : platform::Words::tr("%1, repetition %2 of %3"))
                             .arg(testText(test, threads), QString::number(repetition),
                                  QString::number(plan.repetitions));
    show(what + leftNow(), estimate.done());
}

void Progress::warmupStarted(int test, int warmup, int threads)
{
    started(test, threads, true);
    const QString what = platform::Words::tr("%1, warm-up %2 of %3")
                             .arg(testText(test, threads), QString::number(warmup), QString::number(plan.warmups));
    show(what + leftNow(), estimate.done());
}

void Progress::started(int test, int threads, bool warmup)
{
    // Has to run before the fields change, for it charges the time to the test, pass and kind
    // still stored in them.
    timeRepetition();
    runningTest = test;
    runningPass = threads > 1 ? 1 : 0;
    runningWarmup = warmup;
    startedAt = ticks();
}

// ", about 12 s left", or nothing before anything was timed.
QString Progress::leftNow() const
{
    const std::optional<double> bound = plan.testLimitMs ? estimate.boundMs(*plan.testLimitMs) : std::nullopt;
    // With --repetitions auto the estimate counts every repetition the most
    // allows, where a test may stop at its third: a guess beside the bound.
    const QString left = leftText(estimate.leftMs(), bound, estimate.guessed() || plan.testLimitMs.has_value());
    return left.isEmpty() ? left : QStringLiteral(", ") + left;
}

// Both passes of the test end together: they run in rounds.
void Progress::testFinished(int test)
{
    // No later start of the same test closes its last repetition, so it is timed here. Dropping
    // the rest then removes the rounds that --repetitions auto planned but did not need.
    timeRepetition();
    for (int pass = 0; pass < RunEstimate::MaxPasses; ++pass)
        estimate.ended(pass, test);
}

void Progress::end(bool cancelled)
{
    // A repetition cut short is not timed, so an interrupted bar stays at the share of the
    // completed ones.
    show(cancelled ? platform::Words::tr("interrupted") : platform::Words::tr("finished"),
         cancelled ? estimate.done() : 1.0);
    if (onTerminal && !plan.quiet)
        toStderr("\n");
    ended = true;
}

void Progress::timeRepetition()
{
    // 0 means nothing is under way. A start right after testFinished() thus adds no time twice.
    if (runningTest == 0)
        return;
    // The difference holds across a wrap of the counter: from 4,294,967,000 to 704 it is 1000.
    estimate.timed(runningPass, runningTest, static_cast<std::uint32_t>(ticks() - startedAt), // modulo 2^32
                   runningWarmup);
    runningTest = 0;
}

void Progress::show(const QString& what, double done) const
{
    if (plan.quiet)
        return;
    if (!onTerminal) {
        toStderr(platform::toTerminal(what) + '\n');
        return;
    }
    constexpr int Width = 30;
    // Expects a share from 0 to 1, as a larger one would make the count of dashes negative.
    // Cutting off the fraction keeps the bar from looking full early: 0.99 fills 29 of 30.
    const auto filled = static_cast<int>(Width * done);
    const QString bar = QString(filled, u'#') + QString(Width - filled, u'-');
    // The text goes in last, so a percent sign and digit within it cannot be taken for a place to
    // fill. The width of 3 keeps the text from shifting as the percentage grows.
    const QString line = QStringLiteral("\r[%1] %2%  %3").arg(bar).arg(static_cast<int>(100 * done), 3).arg(what);
    toStderr(platform::toTerminal(line) + "\x1b[K"); // and clear the rest of the line
}

} // namespace terminal
