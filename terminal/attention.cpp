#include "terminal/attention.h"

#include "terminal/interference.h"
#include "terminal/output.h"
#include "terminal/text.h"
#include "platform/core/words.h"

#include <algorithm>

namespace terminal {

namespace {

using platform::Words;

// The figures of one pass of the test, or of one processor's turns.
struct Figures {
    platform::Interference figures;
    std::optional<platform::Busiest> busiest;
};

// Every pass's and processor's; none where the machine cannot be seen.
std::vector<Figures> figuresOf(const Measured& m, int test)
{
    const InterferenceSeen& seen = m.interference;
    std::vector<Figures> all;
    if (!seen.machineSeen)
        return all;
    for (const auto* pass : {&seen.single[test], &seen.threaded[test]})
        if (*pass)
            all.push_back({(*pass)->figures, (*pass)->busiest});
    for (const auto& [processor, figures] : seen.processors[test])
        all.push_back({figures, std::nullopt});
    return all;
}

// What held the test back or what else ran, as parts of its line, the most
// telling first: a run held back, a busy machine, threads that shared the
// processors; nothing where every pass had its processors.
QStringList contentionParts(const Measured& m, int test)
{
    const std::vector<Figures> all = figuresOf(m, test);
    for (const Figures& f : all)
        if (heldBack(f.figures))
            return QStringList{heldBackShare(f.figures)} + heldBackCauses(f.figures);
    for (const Figures& f : all)
        if (othersBusy(f.figures)) {
            QStringList parts{Words::tr("the machine was busy: %1").arg(othersText(f.figures))};
            if (f.busiest && f.busiest->processors * 2 >= f.figures.othersProcessors)
                parts << Words::tr("most of it %1 (pid %2)").arg(f.busiest->name, QString::number(f.busiest->pid));
            return parts + heldBackCauses(f.figures); // paused or throttled as well
        }
    for (const Figures& f : all)
        if (contended(f.figures))
            return QStringList{Words::tr("each thread had %1 % of a processor")
                                   .arg(std::min(100, static_cast<int>(f.figures.ownProcessorShare * 100)))} +
                   heldBackCauses(f.figures);
    return {};
}

// The widest spread of the test's passes and processors that was not
// steady; 0 when all were, or below the repetitions a spread is judged on.
double variedPercent(const Measured& m, int test)
{
    const TestSummary& summary = m.summary(test);
    if (summary.rounds < bench::RepeatRule::MinRepetitions)
        return 0;
    std::vector<bench::Spread> spreads{summary.single.ms};
    if (summary.threaded)
        spreads.push_back(summary.threaded->ms);
    for (std::size_t p = 0; p < m.rounds[test].processors.size(); ++p)
        spreads.push_back(processorSpread(m.rounds[test], p));
    double widest = 0;
    for (const bench::Spread& spread : spreads)
        if (spread.unsteady())
            widest = std::max(widest, spread.percent());
    return widest;
}

} // namespace

std::optional<QString> attentionLine(const Measured& m, int test, const bench::RepeatRule& rule)
{
    if (!m.finished[test])
        return std::nullopt;
    const TestSummary& summary = m.summary(test);
    QStringList parts = contentionParts(m, test);
    if (const double varied = variedPercent(m, test); varied > 0)
        parts << Words::tr("repetitions varied by %1 %").arg(varied, 0, 'f', 1);
    if (const bench::Stop stop = m.rounds[test].stop; stop == bench::Stop::RepetitionLimit || stop == bench::Stop::TimeLimit)
        parts << Words::tr("its mean's 95 % CI at ± %1 %, not the %2 % asked for")
                     .arg(widestPercent(summary), 0, 'f', 2)
                     .arg(rule.precisionPercent);
    std::size_t outliers = summary.single.outliers.indices.size();
    if (summary.threaded)
        outliers = std::max(outliers, summary.threaded->outliers.indices.size());
    if (outliers > 0)
        parts << Words::tr("outliers: %1 of %2 repetitions").arg(outliers).arg(summary.rounds);
    if (parts.isEmpty())
        return std::nullopt;
    // The first part always; each further one while the line, as shown, fits.
    QString line = Words::tr("test %1: %2").arg(QString::number(test), parts.front());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString longer = line + QStringLiteral("; ") + parts[i];
        if (QStringLiteral("brontel: ").size() + shownSafely(longer).size() <= AttentionWidth)
            line = longer;
    }
    return line;
}

bool driftNote(const bench::RepeatRule& rule, int repetitions, const platform::SystemInfo& system)
{
    return repetitions == 1 && !rule.untilPrecise && system.hypervisor;
}

QString driftNoteLine()
{
    return Words::tr("note: scores of virtual machines drift from run to run; --repetitions 3 or more shows by how "
                     "much.");
}

QStringList attentionLines(const Measured& m, const bench::RepeatRule& rule, bool drift)
{
    QStringList lines;
    int finished = 0;
    for (int t = 1; t <= bench::TestCount; ++t) {
        finished += m.finished[t] ? 1 : 0;
        if (const std::optional<QString> line = attentionLine(m, t, rule))
            lines << *line;
    }
    const bool unseen = !m.interference.machineSeen;
    if (!lines.isEmpty()) {
        QString summary = Words::tr("tests needing attention: %1 of %2; --verbose gives the full accounting")
                              .arg(lines.size())
                              .arg(finished);
        if (unseen)
            summary += QStringLiteral("; ") + Words::tr("other programs cannot be seen on this system");
        return lines << summary;
    }
    if (unseen && drift) // both in one short line
        lines << Words::tr("other programs cannot be seen on this system") + QStringLiteral("; ") + driftNoteLine();
    else if (unseen)
        lines << unseenLine();
    else if (drift)
        lines << driftNoteLine();
    return lines;
}

} // namespace terminal
