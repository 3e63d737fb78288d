/*
 * Turns a measured run into the lines shown around the report: the facts before it, means and
 * scaling after it, and warnings about results that are not steady. Nothing is printed here; the
 * line builders return lists, which the caller joins or prints. Those that cover a whole run go
 * through the tests from 1 to bench::TestCount and skip the ones not finished, leaving the wording
 * of one pass to small helpers. Times for means and outliers come in microseconds and go through
 * msText, while spreads are already in milliseconds.
 */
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
    // A count of 0 leaves the phrase out rather than claiming a machine without cores.
    if (system.physicalCores > 0)
        processors += platform::Words::tr(", physical cores: %1").arg(system.physicalCores);
    QString os = platform::Words::tr("system: %1, %2, %3").arg(system.os, system.kernel, system.architecture);
    if (system.hypervisor)
        os += platform::Words::tr(", virtual machine");
    // The caller appends the report's lines straight after these, so the empty string at the end
    // is what keeps the two blocks apart.
    return {QStringLiteral("Brontel %1").arg(platform::programVersion()),
            shownSafely(platform::Words::tr("processor: %1").arg(system.processor)),
            processors,
            shownSafely(os),
            platform::Words::tr("threads: %1").arg(threads),
            QString()};
}

report::ReportWords reportWords()
{
    // Filled by position, so the order here must follow the fields of ReportWords. The empty {} at
    // the end is titles, which the loop below fills. The %1 and %2 markers stay unfilled here.
    report::ReportWords words{platform::Words::tr("Results:"),
                              platform::Words::tr("Overall result: "),
                              platform::Words::tr("Test %1 - %2: "),
                              platform::Words::tr("%1 points"),
                              platform::Words::tr("n/a"),
                              platform::Words::tr("Tested: %1"),
                              {}};
    // Test numbers start at 1 and titles at 0, so test 1 lands in titles[0]. A test numbered 0
    // would turn into a huge index.
    for (const bench::TestInfo& test : bench::Tests)
        words.titles[std::size_t(test.number - 1)] = bench::terminalName(test);
    return words;
}

namespace {

QString msText(double us)
{
    // 1234500 us gives "1234.5". QString::number does not follow the locale, so the decimal sign
    // is a point under a Russian one too.
    return QString::number(us / 1000, 'f', 1);
}

// "1234.5 ms, 95 % CI ± 0.6 % (median 1230.1 ms)"
QString meanText(const PassSummary& pass)
{
    // Chained arg calls work because each inserted value is a plain number and brings no new
    // marker. The bare per cent signs in the text are followed by a space, so Qt does not take
    // them for markers.
    return platform::Words::tr("%1 ms, 95 % CI ± %2 % (median %3 ms)")
        .arg(msText(pass.time.mean))
        .arg(pass.time.percent(), 0, 'f', 1)
        .arg(msText(pass.outliers.median));
}

// The outliers of a pass, as hyperfine warns of them but naming each (the
// first MostNamed): "test 1: 3 of 30 repetitions ...".
QString outlierLine(const QString& subject, const std::vector<double>& us, const bench::Outliers& outliers)
{
    // Keeps the line readable when a long run has many outliers: with 12 of them, ten are named
    // and the list ends with "2 more".
    constexpr std::size_t MostNamed = 10;
    QStringList named;
    for (std::size_t i = 0; i < outliers.indices.size() && i < MostNamed; ++i) {
        // Indices count from 0 and the text from 1, so index 4 reads "repetition 5". The index is
        // used unchecked, so us must be the times the outliers were found in.
        const int r = outliers.indices[i];
        named << platform::Words::tr("repetition %1 (%2 ms)").arg(r + 1).arg(msText(us[std::size_t(r)]));
    }
    if (outliers.indices.size() > MostNamed)
        named << platform::Words::tr("%1 more").arg(outliers.indices.size() - MostNamed);
    return platform::Words::tr("warning: %1: %2 of %3 repetitions are outliers, farther than %4 scaled median "
                               "absolute deviations and %5 % (%6 ms) from the median %7 ms: %8")
        .arg(subject, QString::number(outliers.indices.size()), QString::number(us.size()),
             QString::number(outliers.mads), QString::number(bench::OutlierPercent), msText(outliers.limit()),
             msText(outliers.median), named.join(QStringLiteral(", ")));
}

// The first repetitions of a pass, slow one after another: a warm-up, which
// --warmup leaves untimed.
QString warmupLine(const QString& subject, const std::vector<double>& us, const bench::Outliers& outliers)
{
    // outliers.warmup counts repetitions from the start of the pass: 2 names repetitions 1 and 2
    // and suggests --warmup 2. The list has no cap, unlike the one in outlierLine.
    QStringList named;
    for (int r = 0; r < outliers.warmup; ++r)
        named << platform::Words::tr("repetition %1 (%2 ms)").arg(r + 1).arg(msText(us[std::size_t(r)]));
    return platform::Words::tr("warning: %1: the first repetitions were slower than the median %2 ms, a warm-up "
                               "rather than outliers: %3; --warmup %4 runs that many untimed first")
        .arg(subject, msText(outliers.median), named.join(QStringLiteral(", ")), QString::number(outliers.warmup));
}

} // namespace

double widestPercent(const TestSummary& summary)
{
    double percent = summary.single.time.percent();
    // Without a threaded pass the single one decides alone; with 0.8 and 1.4 the answer is 1.4.
    if (summary.threaded)
        percent = std::max(percent, summary.threaded->time.percent());
    return percent;
}

bench::Spread processorSpread(const bench::TestRounds& rounds, std::size_t place)
{
    // place is used as an index unchecked, so the caller must keep it below
    // rounds.processors.size(), as the loop in spreadWarnings does.
    std::vector<std::uint32_t> ms;
    for (const bench::Timed& time : rounds.processors[place])
        ms.push_back(time.ms);
    return bench::spreadOf(ms);
}

QStringList meanLines(const Measured& m)
{
    QStringList lines;
    for (int t = 1; t <= bench::TestCount; ++t) {
        // finished is tested first, so no summary is asked of a test that did not finish.
        if (!m.finished[t] || m.summary(t).rounds < bench::RepeatRule::MinRepetitions)
            continue;
        const TestSummary& summary = m.summary(t);
        const QString single = meanText(summary.single);
        const QString number = QString::number(t);
        const QString rounds = QString::number(summary.rounds);
        // The values go in as strings in a single arg call, because meanText brings whole phrases
        // with per cent signs: one pass does not search the inserted text for markers.
        lines << (summary.threaded
                      ? platform::Words::tr("test %1: mean %2 on 1 thread, %3 on %4 threads, over %5 repetitions")
                            .arg(number, single, meanText(*summary.threaded), QString::number(m.threads), rounds)
                      : platform::Words::tr("test %1: mean %2, over %3 repetitions").arg(number, single, rounds));
    }
    // The separator is added last, so a run with nothing to show returns an empty list and leaves
    // no stray blank line.
    if (!lines.isEmpty())
        lines.prepend(QString());
    return lines;
}

QStringList scalingLines(const Measured& m)
{
    // Unlike in meanLines, the empty line is there even if no test finished. The caller asks for
    // these lines when m.threads is above 1.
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
        // One round has no range to show. With three, the line can end "scaling 3.80 (3.60 to 3.90
        // over 3 rounds)", followed by what scalingBasis adds.
        if (const int rounds = summary.rounds; rounds > 1)
            line += platform::Words::tr(" (%1 to %2 over %3 rounds)")
                        .arg(scaling.min, 0, 'f', 2)
                        .arg(scaling.max, 0, 'f', 2)
                        .arg(rounds);
        lines << line + scalingBasis(m);
    }
    return lines;
}

namespace {

// A pass's warning when its repetitions varied: the machine named busy only
// where the figures show others' use or steal, the run held back where
// nobody else took what it lacked.
QString spreadWarning(const QString& subject, const bench::Spread& spread,
                      const std::optional<platform::Interference>& figures, bool virtualMachine)
{
    const QString percent = QString::number(spread.percent(), 'f', 1);
    const QString min = QString::number(spread.min);
    const QString max = QString::number(spread.max);
    if (!figures) // the machine cannot be seen, as a line of its own says
        return platform::Words::tr("warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not "
                                   "steady")
            .arg(subject, percent, min, max);
    // From here on figures is set, so it may be dereferenced. The order decides which cause is
    // named: when others were busy and the run was also held back, the others are.
    if (othersBusy(*figures))
        return platform::Words::tr("warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not "
                                   "steady, the machine was busy: %5")
            .arg(subject, percent, min, max, othersText(*figures));
    if (heldBack(*figures))
        return platform::Words::tr("warning: %1 varied by %2 % between repetitions (%3 to %4 ms): its score is not "
                                   "steady, %5")
            .arg(subject, percent, min, max, heldBackText(*figures));
    // Reached with figures at hand and neither cause seen, which is what lets this text and the
    // next one say that nothing else measurable ran.
    if (virtualMachine)
        return platform::Words::tr("warning: %1 varied by %2 % between repetitions (%3 to %4 ms) while nothing else "
                                   "measurable ran: its score is not steady; the host's other guests cannot be seen "
                                   "from inside this virtual machine")
            .arg(subject, percent, min, max);
    return platform::Words::tr("warning: %1 varied by %2 % between repetitions (%3 to %4 ms) while nothing else "
                               "measurable ran: its score is not steady")
        .arg(subject, percent, min, max);
}

} // namespace

QStringList spreadWarnings(const Measured& m, const platform::SystemInfo& system)
{
    QStringList warnings;
    const InterferenceSeen& seen = m.interference;
    const auto warn = [&](const QString& subject, const bench::Spread& spread,
                          const std::optional<platform::Interference>& figures) {
        // When the machine could not be seen, the figures are dropped whatever they hold, which
        // leads spreadWarning to its first text, the one that names no cause.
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
        // p is a place in the run's list, not a processor number: with m.processors {0, 2}, place
        // 1 is processor 2. Both sizes bound it because both lists are indexed by it, and an empty
        // list skips the loop.
        for (std::size_t p = 0; p < rounds.processors.size() && p < m.processors.size(); ++p) {
            const int processor = m.processors[p];
            warn(platform::Words::tr("test %1 on processor %2").arg(t).arg(processor), processorSpread(rounds, p),
                 seen.onProcessor(t, processor));
        }
    }
    return warnings;
}

QStringList outlierWarnings(const Measured& m)
{
    QStringList warnings;
    const auto warn = [&](const QString& subject, const std::vector<double>& us, const bench::Outliers& outliers) {
        // Two separate conditions, so a pass with a slow start and outliers as well gives both
        // lines, while a pass with neither gives none.
        if (outliers.warmup > 0)
            warnings << warmupLine(subject, us, outliers);
        if (!outliers.indices.empty())
            warnings << outlierLine(subject, us, outliers);
    };
    for (int t = 1; t <= bench::TestCount; ++t) {
        // No minimum of repetitions is checked here, unlike in spreadWarnings: a pass stays silent
        // when its Outliers has no warm-up and no indices.
        if (!m.finished[t])
            continue;
        const TestSummary& summary = m.summary(t);
        // The times and the outliers must be of the same pass, since the outliers hold indices
        // into these times; mixing single and threaded would name wrong times or read past the
        // end.
        warn(platform::Words::tr("test %1").arg(t), m.rounds[t].singleUs(), summary.single.outliers);
        if (summary.threaded)
            warn(platform::Words::tr("test %1 on %2 threads").arg(t).arg(m.threads), m.rounds[t].threadedUs(),
                 summary.threaded->outliers);
    }
    return warnings;
}

QStringList limitWarnings(const Measured& m, const bench::RepeatRule& rule)
{
    QStringList warnings;
    for (int t = 1; t <= bench::TestCount; ++t) {
        const bench::TestRounds& rounds = m.rounds[t];
        // Lets through the two limits alone; a test that stopped for another reason gives no line.
        if (!m.finished[t] || (rounds.stop != bench::Stop::RepetitionLimit && rounds.stop != bench::Stop::TimeLimit))
            continue;
        // Two decimals: 1.04 % must not read "1.0 %, not the 1 % asked for".
        const QString within = QString::number(widestPercent(m.summary(t)), 'f', 2);
        const QString asked = QString::number(rule.precisionPercent);
        // The time limit's text also tells how many repetitions were made, which the other text
        // need not do, as there the limit is itself that number. The interval shown is the wider
        // of the test's passes: 0.80 and 1.40 give 1.40.
        warnings << (rounds.stop == bench::Stop::RepetitionLimit
                         ? platform::Words::tr("test %1 reached --max-repetitions %2 with its mean's 95 % CI at ± %3 %, "
                                               "not the %4 % asked for: close other programs, or allow more")
                               .arg(QString::number(t), QString::number(rule.maxRepetitions), within, asked)
                         : platform::Words::tr("test %1 reached --max-seconds %2 after %3 repetitions with its mean's "
                                               "95 % CI at ± %4 %, not the %5 % asked for: close other programs, or "
                                               "allow more")
                               .arg(QString::number(t), QString::number(rule.maxSeconds),
                                    QString::number(rounds.count()), within, asked));
    }
    return warnings;
}

} // namespace terminal
