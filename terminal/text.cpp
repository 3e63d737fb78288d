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
    QString processors = QStringLiteral("logical processors: %1").arg(system.logicalProcessors);
    if (system.physicalCores > 0)
        processors += QStringLiteral(", physical cores: %1").arg(system.physicalCores);
    QString os = QStringLiteral("system: %1, %2, %3").arg(system.os, system.kernel, system.architecture);
    if (system.hypervisor)
        os += QStringLiteral(", virtual machine");
    return {QStringLiteral("Brontel %1").arg(platform::programVersion()),
            shownSafely(QStringLiteral("processor: %1").arg(system.processor)),
            processors,
            shownSafely(os),
            QStringLiteral("threads: %1").arg(threads),
            QString()};
}

namespace {

QString msText(double us)
{
    return QString::number(us / 1000, 'f', 1);
}

// "1234.5 ms ± 0.6 % (median 1230.1 ms)"
QString meanText(const PassSummary& pass)
{
    return platform::Words::tr("%1 ms ± %2 % (median %3 ms)")
        .arg(msText(pass.time.mean))
        .arg(pass.time.percent(), 0, 'f', 1)
        .arg(msText(pass.outliers.median));
}

// The outliers of a pass, as hyperfine warns of them but naming each (the
// first MostNamed): "test 1: 3 of 30 repetitions ...".
QString outlierLine(int test, const QString& pass, const std::vector<double>& us, const bench::Outliers& outliers)
{
    constexpr std::size_t MostNamed = 10;
    QStringList named;
    for (std::size_t i = 0; i < outliers.indices.size() && i < MostNamed; ++i) {
        const int r = outliers.indices[i];
        named << platform::Words::tr("repetition %1 (%2 ms)").arg(r + 1).arg(msText(us[std::size_t(r)]));
    }
    if (outliers.indices.size() > MostNamed)
        named << platform::Words::tr("%1 more").arg(outliers.indices.size() - MostNamed);
    return platform::Words::tr("warning: test %1%2: %3 of %4 repetitions are outliers, farther than %5 scaled median "
                               "absolute deviations (%6 ms) from the median %7 ms: %8")
        .arg(test)
        .arg(pass)
        .arg(outliers.indices.size())
        .arg(us.size())
        .arg(bench::OutlierMads)
        .arg(msText(outliers.limit()))
        .arg(msText(outliers.median))
        .arg(named.join(QStringLiteral(", ")));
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
        QString line = QStringLiteral("test %1: mean %2").arg(t).arg(meanText(summary.single));
        if (summary.threaded)
            line += QStringLiteral(" on 1 thread, %1 on %2 threads")
                        .arg(meanText(*summary.threaded))
                        .arg(m.threads);
        lines << line + QStringLiteral(", over %1 repetitions").arg(summary.rounds);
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
        QString line = QStringLiteral("test %1: 1 thread %2, %3 threads %4, scaling %5")
                           .arg(t)
                           .arg(summary.single.score)
                           .arg(m.threads)
                           .arg(summary.result().score)
                           .arg(scaling.median, 0, 'f', 2);
        if (const int rounds = summary.rounds; rounds > 1)
            line += QStringLiteral(" (%1 to %2 over %3 rounds)")
                        .arg(scaling.min, 0, 'f', 2)
                        .arg(scaling.max, 0, 'f', 2)
                        .arg(rounds);
        lines << line + scalingBasis(m);
    }
    return lines;
}

namespace {

// A pass's warning when its repetitions varied: the machine named busy only
// where the figures show others' use or steal.
QString spreadWarning(const QString& subject, const bench::Spread& spread,
                      const std::optional<platform::Interference>& figures, bool virtualMachine)
{
    const QString varied = platform::Words::tr("%1 varied by %2 % between repetitions (%3 to %4 ms)")
                               .arg(subject, QString::number(spread.percent(), 'f', 1), QString::number(spread.min),
                                    QString::number(spread.max));
    if (!figures) // the machine cannot be seen, as a line of its own says
        return platform::Words::tr("warning: %1: its score is not steady").arg(varied);
    if (othersBusy(*figures))
        return platform::Words::tr("warning: %1: its score is not steady, the machine was busy: %2")
            .arg(varied, othersText(*figures));
    if (virtualMachine)
        return platform::Words::tr("warning: %1 while nothing else measurable ran: its score is not steady; the "
                                   "host's other guests cannot be seen from inside this virtual machine")
            .arg(varied);
    return platform::Words::tr("warning: %1 while nothing else measurable ran: its score is not steady").arg(varied);
}

} // namespace

QStringList spreadWarnings(const Measured& m, const platform::SystemInfo& system)
{
    QStringList warnings;
    const InterferenceSeen& seen = m.interference;
    const auto warn = [&](const QString& subject, const bench::Spread& spread,
                          const std::optional<platform::Interference>& figures) {
        if (spread.unsteady())
            warnings << spreadWarning(subject, spread, seen.machineSeen ? figures : std::nullopt, system.hypervisor);
    };
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (!m.finished[t] || m.summary(t).rounds < bench::RepeatRule::MinRepetitions)
            continue;
        const TestSummary& summary = m.summary(t);
        warn(platform::Words::tr("test %1").arg(t), summary.single.ms, seen.singlePass(t));
        if (summary.threaded)
            warn(platform::Words::tr("test %1 on %2 threads").arg(t).arg(m.threads), summary.threaded->ms,
                 seen.threadedPass(t));
        const bench::TestRounds& rounds = m.rounds[t];
        for (std::size_t p = 0; p < rounds.processors.size() && p < m.processors.size(); ++p) {
            const int processor = m.processors[p];
            std::vector<std::uint32_t> ms;
            for (const bench::Timed& time : rounds.processors[p])
                ms.push_back(time.ms);
            warn(platform::Words::tr("test %1 on processor %2").arg(t).arg(processor), bench::spreadOf(ms),
                 seen.onProcessor(t, processor));
        }
    }
    return warnings;
}

QStringList outlierWarnings(const Measured& m)
{
    QStringList warnings;
    for (int t = 1; t <= bench::TestCount; ++t) {
        if (!m.finished[t])
            continue;
        const TestSummary& summary = m.summary(t);
        if (!summary.single.outliers.indices.empty())
            warnings << outlierLine(t, QString(), m.rounds[t].singleUs(), summary.single.outliers);
        if (summary.threaded && !summary.threaded->outliers.indices.empty())
            warnings << outlierLine(t, platform::Words::tr(" on %1 threads").arg(m.threads),
                                    m.rounds[t].threadedUs(), summary.threaded->outliers);
    }
    return warnings;
}

QStringList limitWarnings(const Measured& m, const bench::RepeatRule& rule)
{
    QStringList warnings;
    for (int t = 1; t <= bench::TestCount; ++t) {
        const bench::TestRounds& rounds = m.rounds[t];
        if (m.finished[t] && rounds.stop == bench::Stop::PreciseWithoutOutliers)
            warnings << platform::Words::tr("test %1 reached the %2 % asked for on its mean without its outliers (with "
                                            "them, ± %3 %); its score still takes every repetition")
                            .arg(t)
                            .arg(rule.precisionPercent)
                            .arg(widestPercent(m.summary(t)), 0, 'f', 1);
        if (!m.finished[t] || (rounds.stop != bench::Stop::RepetitionLimit && rounds.stop != bench::Stop::TimeLimit))
            continue;
        const QString limit = rounds.stop == bench::Stop::RepetitionLimit
                                  ? QStringLiteral("--max-repetitions %1").arg(rule.maxRepetitions)
                                  : QStringLiteral("--max-seconds %1 after %2 repetitions")
                                        .arg(rule.maxSeconds)
                                        .arg(rounds.count());
        warnings << QStringLiteral("test %1 reached %2 with its mean within ± %3 %, not the %4 % asked for: close "
                                   "other programs, or allow more")
                        .arg(t)
                        .arg(limit)
                        .arg(widestPercent(m.summary(t)), 0, 'f', 1)
                        .arg(rule.precisionPercent);
    }
    return warnings;
}

} // namespace terminal
