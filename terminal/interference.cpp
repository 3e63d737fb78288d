#include "terminal/interference.h"
#include "terminal/rounding.h"

#include <algorithm>
#include <cmath>

namespace terminal {

namespace {

// Below these a test had the processor to itself, as far as a score can tell.
constexpr double SteadyShare = 0.95;
constexpr double QuietOthers = 0.10;
// A process or a steal too small to show at one decimal goes unnamed.
constexpr double Shown = 0.05;

QString processors(double value)
{
    return QString::number(value, 'f', 1);
}

QString warningFor(const QString& test, const TestInterference& seen, bool perThread)
{
    const platform::Interference& figures = seen.figures;
    const int percent = std::min(100, static_cast<int>(std::floor(figures.ownProcessorShare * 100)));
    QString line = QStringLiteral("%1: %2 %3 % of a processor; other programs used %4 processors")
                       .arg(test, perThread ? QStringLiteral("each thread had") : QStringLiteral("the run had"))
                       .arg(percent)
                       .arg(processors(figures.othersProcessors));
    if (seen.busiest && seen.busiest->processors >= Shown) {
        // In one arg(): a name is anybody's, and may hold a "%2" of its own.
        const platform::Busiest& busiest = *seen.busiest;
        const QString pid = QString::number(busiest.pid);
        if (busiest.processors * 2 >= figures.othersProcessors)
            line += QStringLiteral(", most of it %1 (pid %2)").arg(busiest.name, pid);
        else
            line += QStringLiteral(", the busiest %1 (pid %2) with %3")
                        .arg(busiest.name, pid, processors(busiest.processors));
    }
    if (figures.stealProcessors && *figures.stealProcessors >= Shown)
        line += QStringLiteral("; the host took %1 processors (steal)").arg(processors(*figures.stealProcessors));
    return line;
}

bool disturbed(const platform::Interference& figures)
{
    return figures.ownProcessorShare < SteadyShare || figures.othersProcessors > QuietOthers;
}

QJsonObject jsonInterference(const TestInterference& seen)
{
    const platform::Interference& figures = seen.figures;
    QJsonObject object{{"ownProcessorShare", roundedTo(figures.ownProcessorShare, 2)},
                       {"othersProcessors", roundedTo(figures.othersProcessors, 2)}};
    if (figures.stealProcessors)
        object.insert("stealProcessors", roundedTo(*figures.stealProcessors, 2));
    if (seen.busiest)
        object.insert("busiest", QJsonObject{{"name", seen.busiest->name},
                                             {"pid", seen.busiest->pid},
                                             {"processors", roundedTo(seen.busiest->processors, 2)}});
    return object;
}

} // namespace

InterferenceWatch::InterferenceWatch(bench::RunObserver& innerObserver, const platform::InterferenceMeter& machine)
    : inner(innerObserver), meter(machine)
{
    result.machineSeen = meter.sees();
}

void InterferenceWatch::testStarted(int test)
{
    inner.testStarted(test);
    spent = {};
    if (result.machineSeen)
        processesAtStart = meter.processes();
}

void InterferenceWatch::repetitionStarted(int test, int repetition)
{
    closeSpan();
    inner.repetitionStarted(test, repetition);
    openSpan(false);
}

void InterferenceWatch::threadedRepetitionStarted(int test, int repetition, int threads)
{
    closeSpan();
    inner.threadedRepetitionStarted(test, repetition, threads);
    result.threads = threads;
    openSpan(true);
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
    closeSpan();
    if (spent[0] || spent[1]) {
        const std::optional<platform::Busiest> busiest = platform::busiestBetween(processesAtStart, meter.processes());
        if (spent[0])
            result.single[test] = TestInterference{platform::interferenceOf(*spent[0], 1), busiest};
        if (spent[1])
            result.threaded[test] = TestInterference{platform::interferenceOf(*spent[1], result.threads), busiest};
    }
    inner.testFinished(test);
}

void InterferenceWatch::openSpan(bool threaded)
{
    if (result.machineSeen)
        spanStart = meter.read();
    spanThreaded = threaded;
}

void InterferenceWatch::closeSpan()
{
    if (!spanStart)
        return;
    if (const std::optional<platform::MachineTimes> end = meter.read()) {
        const platform::MachineTimes span = platform::spentBetween(*spanStart, *end);
        std::optional<platform::MachineTimes>& sum = spent[spanThreaded ? 1 : 0];
        if (sum)
            *sum += span;
        else
            sum = span;
    }
    spanStart.reset();
}

QStringList interferenceWarnings(const InterferenceSeen& seen)
{
    if (!seen.machineSeen)
        return {QStringLiteral("cannot see other programs on this system: nothing will tell whether they slowed "
                               "the tests down.")};
    QStringList warnings;
    const QString threaded = QStringLiteral(" on %1 threads").arg(seen.threads);
    for (int t = 1; t <= bench::TestCount; ++t) {
        const QString test = QStringLiteral("test %1").arg(t);
        if (seen.single[t] && disturbed(seen.single[t]->figures))
            warnings << warningFor(test, *seen.single[t], false);
        if (seen.threaded[t] && disturbed(seen.threaded[t]->figures))
            warnings << warningFor(test + threaded, *seen.threaded[t], true);
    }
    return warnings;
}

QJsonObject withInterference(QJsonObject test, const InterferenceSeen& seen, int t)
{
    const bool threaded = test.contains("singleThread");
    if (threaded && seen.single[t]) {
        QJsonObject single = test.value("singleThread").toObject();
        single.insert("interference", jsonInterference(*seen.single[t]));
        test.insert("singleThread", single);
    }
    if (const std::optional<TestInterference>& own = threaded ? seen.threaded[t] : seen.single[t])
        test.insert("interference", jsonInterference(*own));
    return test;
}

} // namespace terminal
