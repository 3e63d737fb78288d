/*
 * Measures what else used the machine while each test ran, and turns the figures into warnings and
 * JSON. The watch stands between the run and its own observer, reads the machine's counters at
 * both ends of a repetition and adds up the differences, apart for one thread, several threads and
 * each processor. testStarted() clears these sums and testFinished() stores them as figures under
 * the test's number, so the two must enclose the test's repetitions. From the figures, contended()
 * decides whether a pass is warned of and heldBack() how the warning is worded. Where the counters
 * cannot be read no span opens, and the results stay empty.
 */
#include "terminal/interference.h"
#include "terminal/rounding.h"
#include "platform/core/words.h"

#include <algorithm>
#include <cmath>

namespace terminal {

namespace {

using platform::Words;

// Below these a test had the processor to itself, as far as a score can tell.
constexpr double SteadyShare = 0.95;
// Compared with "more than", so exactly 0.10 processors still counts as quiet.
constexpr double QuietOthers = 0.10;
// A process, a steal or a remainder too small to show at one decimal goes
// unnamed.
constexpr double Shown = 0.05;

// One decimal, which is why amounts under 0.05 are left out elsewhere: they would read "0.0".
QString processors(double value)
{
    return QString::number(value, 'f', 1);
}

// The kernel's count of processors: whole, unless one went offline during
// the span.
QString processorCount(double value)
{
    // Within a hundredth of a whole number it is shown whole: 7.996 gives "8", while 7.5 stays
    // "7.5".
    return std::abs(value - std::round(value)) < 0.01 ? QString::number(std::lround(value)) : processors(value);
}

// Where the machine's processors went: the four parts and what they leave.
QString accountingText(const platform::Interference& figures)
{
    // Steal is optional, and without it the sentence leaves the host out rather than claiming it
    // took nothing.
    QString text =
        figures.stealProcessors
            ? Words::tr("of the machine's %1 processors, this run used %2, other programs %3, the host %4 (steal), "
                        "and %5 stayed idle")
                  .arg(processorCount(figures.processors), processors(figures.ownProcessors),
                       processors(figures.othersProcessors), processors(*figures.stealProcessors),
                       processors(figures.idleProcessors))
            : Words::tr("of the machine's %1 processors, this run used %2, other programs %3, and %4 stayed idle")
                  .arg(processorCount(figures.processors), processors(figures.ownProcessors),
                       processors(figures.othersProcessors), processors(figures.idleProcessors));
    // Positive when the parts add up to less than the machine has, negative when they add up to
    // more. With 8 processors and parts summing to 7.7 the rest is 0.3 and is named; a rest of
    // 0.04 either way is not.
    const double rest = figures.unaccountedProcessors();
    if (rest >= Shown)
        text += QStringLiteral("; ") + Words::tr("%1 processors unaccounted for").arg(processors(rest));
    else if (rest <= -Shown)
        text += QStringLiteral("; ") +
                Words::tr("the counters give %1 processors more than there are").arg(processors(-rest));
    return text;
}

QString sharePercent(const platform::Interference& figures)
{
    // Rounded down so that a share under the limit does not read as if it met it: 0.949 shows 94,
    // not 95. Counters read at slightly different moments can give more than a whole processor, so
    // the figure stops at 100.
    return QString::number(std::min(100, static_cast<int>(std::floor(figures.ownProcessorShare * 100))));
}

// Expects figures that contended() has already picked out. The wording then depends on who took
// the time: nobody (held back), or others, with the busiest process, the steal and any pause or
// throttling added in turn.
QString warningFor(const QString& test, const TestInterference& seen, bool perThread)
{
    const platform::Interference& figures = seen.figures;
    if (heldBack(figures)) // nobody else took the time: neither busiest nor steal to name
        return test + QStringLiteral(": ") + heldBackText(figures) +
               (figures.processors > 0 ? QStringLiteral("; ") + accountingText(figures) : QString());
    QString line = (perThread ? Words::tr("%1: each thread had %2 % of a processor; other programs used %3 processors")
                              : Words::tr("%1: the run had %2 % of a processor; other programs used %3 processors"))
                       .arg(test, sharePercent(figures), processors(figures.othersProcessors));
    if (seen.busiest && seen.busiest->processors >= Shown) {
        // In one arg(): a name is anybody's, and may hold a "%2" of its own.
        const platform::Busiest& busiest = *seen.busiest;
        // Made a string first because the arg() that fills several places at once takes strings.
        const QString pid = QString::number(busiest.pid);
        // Half or more counts as most. Of 0.8 processors used by others, a process with 0.4 is
        // "most of it", and one with 0.3 is only "the busiest", with its own figure.
        if (busiest.processors * 2 >= figures.othersProcessors)
            line += Words::tr(", most of it %1 (pid %2)").arg(busiest.name, pid);
        else
            line += Words::tr(", the busiest %1 (pid %2) with %3")
                        .arg(busiest.name, pid, processors(busiest.processors));
    }
    if (figures.stealProcessors && *figures.stealProcessors >= Shown)
        line += Words::tr("; the host took %1 processors (steal)").arg(processors(*figures.stealProcessors));
    // Paused or throttled as well: both held the run back.
    if (const QStringList causes = heldBackCauses(figures); !causes.isEmpty())
        line += Words::tr("; the run was also held back (%1)").arg(causes.join(QStringLiteral(", ")));
    // The accounting needs the machine's processor count; at zero there is nothing to divide up.
    if (figures.processors > 0)
        line += QStringLiteral("; ") + accountingText(figures);
    return line;
}

} // namespace

// An empty result means this processor has no figures for the test. Looked up with find(), since
// operator[] would add an entry and cannot be used on a const map.
std::optional<platform::Interference> InterferenceSeen::onProcessor(int test, int processor) const
{
    const auto found = processors[test].find(processor);
    return found != processors[test].end() ? std::optional(found->second) : std::nullopt;
}

std::optional<platform::Interference> InterferenceSeen::figuresOf(const std::optional<TestInterference>& pass)
{
    return pass ? std::optional(pass->figures) : std::nullopt;
}

bool othersBusy(const platform::Interference& figures)
{
    // A missing steal figure counts as zero, so it cannot make the machine look busy by itself.
    return figures.othersProcessors > QuietOthers || figures.stealProcessors.value_or(0) > QuietOthers;
}

bool contended(const platform::Interference& figures)
{
    // Either condition is enough: a full share on a machine where others used 0.3 processors is
    // still contended, as they may have slowed the test in other ways than by taking its time.
    return figures.ownProcessorShare < SteadyShare || othersBusy(figures);
}

bool heldBack(const platform::Interference& figures)
{
    // Time taken by others or the host is contention of the ordinary kind, so it rules out being
    // held back even if there were pauses too.
    if (figures.ownProcessorShare >= SteadyShare || othersBusy(figures))
        return false;
    // A low share needs an explanation other than too many threads. Four threads at 76 % on 4
    // processors were held back; eight at 50 % on the same 4 merely shared them, unless a pause or
    // throttling was seen. One thread always fits, even when the processor count is unknown. The
    // count is rounded because it can be slightly off a whole number, and 3.99 must still hold
    // four threads.
    return figures.pauses > 0 || figures.throttledPeriods > 0 || figures.threads == 1 ||
           (figures.processors > 0 && figures.threads <= std::lround(figures.processors));
}

QString heldBackShare(const platform::Interference& figures)
{
    return (figures.threads > 1 ? Words::tr("the run was held back to %1 % of a processor per thread")
                                : Words::tr("the run was held back to %1 % of a processor"))
        .arg(sharePercent(figures));
}

// Tests only what was seen, not whether the run was held back, so warningFor() can also add these
// causes to a warning about other programs. Empty when nothing shows.
QStringList heldBackCauses(const platform::Interference& figures)
{
    QStringList causes;
    if (figures.pauses > 0)
        causes << Words::tr("pauses (SIGSTOP): %1").arg(std::llround(figures.pauses));
    // A quota binds where it allows less than the threads could use.
    const std::optional<double>& quota = figures.quotaProcessors;
    // Threads beyond the processors cannot use more time. Eight threads on 4 processors can use 4,
    // so a quota of 4 goes unnamed and one of 2 is named. With no processor count the threads
    // alone set the limit.
    const double usable = figures.processors > 0 ? std::min<double>(figures.threads, figures.processors) : figures.threads;
    // Throttling shows that the quota did bind, so it is then named whatever its size.
    if (quota && (figures.throttledPeriods > 0 || *quota < usable))
        causes << Words::tr("CPU quota: %1 processors").arg(QString::number(*quota, 'g', 3));
    if (figures.throttledPeriods > 0)
        causes << Words::tr("periods throttled: %1").arg(std::llround(figures.throttledPeriods));
    return causes;
}

QString heldBackText(const platform::Interference& figures)
{
    const QStringList causes = heldBackCauses(figures);
    return heldBackShare(figures) +
           (causes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(causes.join(QStringLiteral(", "))));
}

QString othersText(const platform::Interference& figures)
{
    const QString others = Words::tr("other programs used %1 processors").arg(processors(figures.othersProcessors));
    if (figures.stealProcessors && *figures.stealProcessors >= Shown)
        return Words::tr("%1 and the host took %2 (steal)").arg(others, processors(*figures.stealProcessors));
    return others;
}

// Three answers: nothing when the machine could not be seen, so that a caller does not take
// ignorance for a quiet run, otherwise true or false.
std::optional<bool> contendedRun(const InterferenceSeen& seen)
{
    if (!seen.machineSeen)
        return std::nullopt;
    for (int t = 1; t <= bench::TestCount; ++t) {
        for (const auto& pass : {seen.singlePass(t), seen.threadedPass(t)})
            if (pass && contended(*pass))
                return true;
        // Processors are checked apart because a pass's total can hide one: a single disturbed
        // processor among many may leave the sum within the limits.
        for (const auto& [processor, figures] : seen.processors[t])
            if (contended(figures))
                return true;
    }
    return false;
}

QJsonObject interferenceJson(const platform::Interference& figures)
{
    QJsonObject object{{"ownProcessorShare", roundedTo(figures.ownProcessorShare, 2)},
                       {"othersProcessors", roundedTo(figures.othersProcessors, 2)}};
    if (figures.stealProcessors)
        object.insert("stealProcessors", roundedTo(*figures.stealProcessors, 2));
    // These come from the machine-wide count and are left out together when it is zero, so a
    // reader does not mistake missing figures for zeros.
    if (figures.processors > 0) {
        object.insert("ownProcessors", roundedTo(figures.ownProcessors, 2));
        object.insert("idleProcessors", roundedTo(figures.idleProcessors, 2));
        object.insert("processors", roundedTo(figures.processors, 2));
        object.insert("unaccountedProcessors", roundedTo(figures.unaccountedProcessors(), 2));
    }
    // Written only when true; its absence means not held back.
    if (heldBack(figures))
        object.insert("heldBack", true);
    if (figures.pauses > 0)
        object.insert("pauses", std::llround(figures.pauses));
    // The throttling figures go with a quota, and are written even at zero to show that it did not
    // bind.
    if (figures.quotaProcessors) {
        object.insert("quotaProcessors", roundedTo(*figures.quotaProcessors, 2));
        object.insert("throttledPeriods", std::llround(figures.throttledPeriods));
        object.insert("throttledSeconds", roundedTo(figures.throttledSeconds, 3));
    }
    return object;
}

namespace {

QJsonObject jsonInterference(const TestInterference& seen)
{
    QJsonObject object = interferenceJson(seen.figures);
    if (seen.busiest)
        object.insert("busiest", QJsonObject{{"name", seen.busiest->name},
                                             {"pid", seen.busiest->pid},
                                             {"processors", roundedTo(seen.busiest->processors, 2)}});
    return object;
}

} // namespace

// The inner observer is held by reference and must outlive the watch. The meter is kept as a copy,
// which is what lets the default argument, a temporary, be used.
InterferenceWatch::InterferenceWatch(bench::RunObserver& innerObserver, const platform::InterferenceMeter& machine)
    : inner(innerObserver), meter(machine)
{
    result.machineSeen = meter.sees();
}

void InterferenceWatch::testStarted(int test)
{
    // The inner observer goes first, so whatever it does falls before the process table is read
    // and is less likely to count as part of the test.
    inner.testStarted(test);
    spent = {};
    spentOn.clear();
    if (result.machineSeen)
        processesAtStart = meter.processes();
}

void InterferenceWatch::repetitionStarted(int test, int repetition)
{
    // Closing comes first and opening last in these calls, which keeps the inner observer's work
    // out of both spans. The close also ends a threaded repetition, which gets no finishing call
    // of its own. When no span is open it does nothing.
    closeSpan();
    inner.repetitionStarted(test, repetition);
    openSpan(false);
}

void InterferenceWatch::threadedRepetitionStarted(int test, int repetition, int threads)
{
    closeSpan();
    inner.threadedRepetitionStarted(test, repetition, threads);
    // Kept for testFinished(), which needs it to work out the share per thread, and for the text
    // of the warnings.
    result.threads = threads;
    openSpan(true);
}

void InterferenceWatch::processorRepetitionStarted(int test, int repetition, int processor)
{
    closeSpan();
    inner.processorRepetitionStarted(test, repetition, processor);
    // Such a span is added to the single-thread sum as well as to its processor's, so the pass as
    // a whole still has figures.
    openSpan(false, processor);
}

void InterferenceWatch::repetitionFinished(int test, int repetition, std::uint32_t ms)
{
    closeSpan();
    inner.repetitionFinished(test, repetition, ms);
}

// Outside every span: the warm-up is not measured.
void InterferenceWatch::warmupStarted(int test, int warmup, int threads)
{
    closeSpan();
    inner.warmupStarted(test, warmup, threads);
}

void InterferenceWatch::testFinished(int test)
{
    // Must come before the sums are looked at, or the last threaded repetition would be missing
    // from them.
    closeSpan();
    // With no span measured there is nothing to attach a process to, and the costly second reading
    // of the processes is skipped. The busiest process is found over the whole test, so both
    // passes of a threaded test get the same one.
    if (spent[0] || spent[1]) {
        const std::optional<platform::Busiest> busiest = platform::busiestBetween(processesAtStart, meter.processes());
        if (spent[0])
            result.single[test] = TestInterference{platform::interferenceOf(*spent[0], 1), busiest};
        if (spent[1])
            result.threaded[test] = TestInterference{platform::interferenceOf(*spent[1], result.threads), busiest};
    }
    // One thread, because a processor's part is run on it alone.
    for (const auto& [processor, span] : spentOn)
        result.processors[test][processor] = platform::interferenceOf(span, 1);
    inner.testFinished(test);
}

void InterferenceWatch::openSpan(bool threaded, std::optional<int> processor)
{
    // An unseen machine leaves the start empty, and that alone makes closeSpan() do nothing. The
    // reading itself may also come back empty, with the same effect.
    if (result.machineSeen)
        spanStart = meter.read();
    spanThreaded = threaded;
    spanProcessor = processor;
}

// May be called at any time and more than once: without an open span it returns at once, so each
// span is added a single time.
void InterferenceWatch::closeSpan()
{
    if (!spanStart)
        return;
    // If the end cannot be read the span is dropped rather than guessed, and the sums keep what
    // earlier repetitions gave.
    if (const std::optional<platform::MachineTimes> end = meter.read()) {
        const platform::MachineTimes span = platform::spentBetween(*spanStart, *end);
        // Empty until the first span, which is how testFinished() tells a pass that was not
        // measured from one that used no time.
        std::optional<platform::MachineTimes>& sum = spent[spanThreaded ? 1 : 0];
        if (sum)
            *sum += span;
        else
            sum = span;
        if (spanProcessor) {
            // A new processor's entry starts out as this span, so it is added only when the entry
            // already existed; otherwise the first span would count twice.
            const auto [on, first] = spentOn.try_emplace(*spanProcessor, span);
            if (!first)
                on->second += span;
        }
    }
    // Done even when the end reading failed, so that a later close cannot stretch this span over
    // time between repetitions.
    spanStart.reset();
}

QStringList interferenceWarnings(const InterferenceSeen& seen)
{
    if (!seen.machineSeen)
        return {unseenLine()};
    QStringList warnings;
    for (int t = 1; t <= bench::TestCount; ++t) {
        // A threaded test can give two lines, the single-thread pass first. Tests without figures
        // are passed over.
        if (seen.single[t] && contended(seen.single[t]->figures))
            warnings << warningFor(Words::tr("test %1").arg(t), *seen.single[t], false);
        if (seen.threaded[t] && contended(seen.threaded[t]->figures))
            warnings << warningFor(Words::tr("test %1 on %2 threads").arg(t).arg(seen.threads), *seen.threaded[t],
                                   true);
    }
    return warnings;
}

QString unseenLine()
{
    return Words::tr("cannot see other programs on this system: nothing will tell whether they slowed the tests "
                     "down.");
}

QJsonObject withInterference(QJsonObject test, const InterferenceSeen& seen, int t)
{
    // The key's presence in the JSON tells a threaded test, so it must have been put there before
    // this call.
    const bool threaded = test.contains("singleThread");
    if (threaded && seen.single[t]) {
        // toObject() gives a copy, so the changed object has to be inserted again to take effect.
        QJsonObject single = test.value("singleThread").toObject();
        single.insert("interference", jsonInterference(*seen.single[t]));
        test.insert("singleThread", single);
    }
    // If a threaded test has no threaded figures, nothing is added at this level; the single
    // pass's figures are not put in their place.
    if (const std::optional<TestInterference>& own = threaded ? seen.threaded[t] : seen.single[t])
        test.insert("interference", jsonInterference(*own));
    return test;
}

} // namespace terminal
