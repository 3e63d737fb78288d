#include "terminal/text.h"

#include "terminal/output.h"
#include "terminal/perprocessor.h"
#include "bench/spread.h"
#include "bench/statistics.h"
#include "platform/core/version.h"
#include "platform/core/words.h"

#include <algorithm>

namespace terminal {

QStringList factLines(int threads, const platform::SystemInfo& system)
{
    QString processors = platform::Words::tr("logical processors: %1").arg(system.logicalProcessors);
    if (system.physicalCores > 0)
        processors += platform::Words::tr(", physical cores: %1").arg(system.physicalCores);
    QString os = platform::Words::tr("system: %1, %2, %3").arg(system.os, system.kernel, system.architecture);
    if (system.hypervisor)
        os += platform::Words::tr(", virtual machine");
    return {QStringLiteral("Brontel %1").arg(platform::programVersion()),
            shownSafely(platform::Words::tr("processor: %1").arg(system.processor)),
            processors,
            shownSafely(os),
            platform::Words::tr("threads: %1").arg(threads),
            QString()};
}

report::ReportWords reportWords()
{
    report::ReportWords words{platform::Words::tr("Results:"),
                              platform::Words::tr("Overall result: "),
                              platform::Words::tr("Test %1 - %2: "),
                              platform::Words::tr("%1 points"),
                              platform::Words::tr("n/a"),
                              platform::Words::tr("Tested: %1"),
                              {}};
    for (const bench::TestInfo& test : bench::Tests)
        words.titles[std::size_t(test.number - 1)] = bench::terminalName(test);
    return words;
}

namespace {

// "1234.5 ms ± 0.6 %"
QString meanText(const bench::Estimate& estimate)
{
    return platform::Words::tr("%1 ms ± %2 %").arg(estimate.mean / 1000, 0, 'f', 1).arg(estimate.percent(), 0, 'f', 1);
}

// The pass whose interval is the widest, as a share of its mean.
double widestPercent(const TestSummary& summary)
{
    double percent = summary.single.time.percent();
    if (summary.threaded)
        percent = std::max(percent, summary.threaded->time.percent());
    return percent;
}

} // namespace

QStringList meanLines(const Measured& m)
{
    QStringList lines;
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (!m.finished[t] || m.summary(t).rounds < bench::RepeatRule::MinRepetitions)
            continue;
        const TestSummary& summary = m.summary(t);
        const QString single = meanText(summary.single.time);
        const QString number = QString::number(t);
        const QString rounds = QString::number(summary.rounds);
        lines << (summary.threaded
                      ? platform::Words::tr("test %1: mean %2 on 1 thread, %3 on %4 threads, over %5 repetitions")
                            .arg(number, single, meanText(summary.threaded->time), QString::number(m.threads), rounds)
                      : platform::Words::tr("test %1: mean %2, over %3 repetitions").arg(number, single, rounds));
    }
    if (!lines.isEmpty())
        lines.prepend(QString());
    return lines;
}

QStringList scalingLines(const Measured& m)
{
    QStringList lines{QString()};
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (!m.finished[t])
            continue;
        const TestSummary& summary = m.summary(t);
        const bench::Spread& scaling = summary.scaling;
        QString line = platform::Words::tr("test %1: 1 thread %2, %3 threads %4, scaling %5")
                           .arg(t)
                           .arg(summary.single.score)
                           .arg(m.threads)
                           .arg(summary.result().score)
                           .arg(scaling.median, 0, 'f', 2);
        if (const int rounds = summary.rounds; rounds > 1)
            line += platform::Words::tr(" (%1 to %2 over %3 rounds)")
                        .arg(scaling.min, 0, 'f', 2)
                        .arg(scaling.max, 0, 'f', 2)
                        .arg(rounds);
        lines << line + scalingBasis(m);
    }
    return lines;
}

QStringList spreadWarnings(const Measured& m)
{
    QStringList warnings;
    const auto warn = [&warnings](int test, const QString& pass, const bench::Spread& spread) {
        if (spread.unsteady())
            warnings << platform::Words::tr("warning: test %1%2 varied by %3 % between repetitions (%4 to %5 ms): its "
                                       "score is not steady, the machine was busy")
                            .arg(test)
                            .arg(pass)
                            .arg(spread.percent(), 0, 'f', 1)
                            .arg(spread.min)
                            .arg(spread.max);
    };
    const QString threaded = platform::Words::tr(" on %1 threads").arg(m.threads);
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (!m.finished[t] || m.summary(t).rounds < 3)
            continue;
        const TestSummary& summary = m.summary(t);
        warn(t, QString(), summary.single.ms);
        if (summary.threaded)
            warn(t, threaded, summary.threaded->ms);
    }
    return warnings;
}

QStringList limitWarnings(const Measured& m, const bench::RepeatRule& rule)
{
    QStringList warnings;
    for (int t = 1; t <= bench::TestCount; ++t) {
        const bench::TestRounds& rounds = m.rounds[t];
        if (!m.finished[t] || (rounds.stop != bench::Stop::RepetitionLimit && rounds.stop != bench::Stop::TimeLimit))
            continue;
        const QString limit = rounds.stop == bench::Stop::RepetitionLimit
                                  ? QStringLiteral("--max-repetitions %1").arg(rule.maxRepetitions)
                                  : platform::Words::tr("--max-seconds %1 after %2 repetitions")
                                        .arg(rule.maxSeconds)
                                        .arg(rounds.count());
        warnings << platform::Words::tr("test %1 reached %2 with its mean within ± %3 %, not the %4 % asked for: close "
                                   "other programs, or allow more")
                        .arg(t)
                        .arg(limit)
                        .arg(widestPercent(m.summary(t)), 0, 'f', 1)
                        .arg(rule.precisionPercent);
    }
    return warnings;
}

} // namespace terminal
