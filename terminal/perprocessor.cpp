/*
 * Turns what a run measured into text lines and JSON about single processors, and a one-at-a-time
 * burn-in into JSON. processorFigures and groupsOf feed both forms, so the table and the JSON
 * agree on means, scores and kinds of core. Position is what ties the data together: index i in
 * the run's processors is also index i in a test's figures and in a group's places, and row i + 1
 * of the table. An empty processor list stands for a run without --per-processor, and then only
 * singleSourceLines and withProcessors can still tell where the single thread ran. Nothing is kept
 * between calls.
 */
#include "terminal/perprocessor.h"

#include "terminal/json.h"

#include "bench/statistics.h"
#include "platform/core/cputypes.h"
#include "platform/core/words.h"

#include <QJsonArray>
#include <algorithm>
#include <numeric>
#include <set>

namespace terminal {

namespace {

// The score comes from the average in whole milliseconds, with the fraction dropped: 100, 101 and
// 101 ms sum to 302, and 302 / 3 gives 100. An empty list divides by 1 instead of 0 and scores an
// average of 0.
std::int32_t scoreOf(const std::vector<bench::Timed>& times)
{
    std::uint32_t ms = 0; // as runTicked sums them
    for (const bench::Timed& time : times)
        ms += time.ms;
    return bench::scoreForAverage(static_cast<std::int32_t>(ms / std::max<std::size_t>(1, times.size())));
}

// "122.3 ms ± 0.4 %", the interval from two repetitions on.
QString timeText(const bench::Estimate& time)
{
    // The mean is in microseconds: 122345 is shown as "122.3 ms".
    QString text = platform::Words::tr("%1 ms").arg(time.mean / 1000, 0, 'f', 1);
    if (time.count > 1)
        text += QStringLiteral(" ± %1 %").arg(time.percent(), 0, 'f', 1);
    return text;
}

// Tests are numbered from 1, so a test's number is also its index in the arrays. One that finished
// without rounds of single processors is left out, so callers may index its figures by processor.
std::vector<int> finishedTests(const Measured& m)
{
    std::vector<int> tests;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t] && !m.rounds[t].processors.empty())
            tests.push_back(t);
    return tests;
}

// A kind of core's processors among those the run used, and their mean time
// on a test.
struct Group {
    QString name;
    std::vector<int> processors;
    std::vector<std::size_t> places; // in the run's list
};

// Sorts the run's processors into the kinds of core. With processors 0, 2 and 8, and kinds made of
// 0-7 and 8-15, the first group gets places 0 and 1 and the second gets place 2. Kinds the run did
// not use are dropped, so every returned group has at least one place.
std::vector<Group> groupsOf(const Measured& m)
{
    std::vector<Group> groups;
    for (const platform::CoreType& type : m.coreTypes) {
        Group group{type.name, {}, {}};
        for (std::size_t i = 0; i < m.processors.size(); ++i)
            if (std::find(type.processors.begin(), type.processors.end(), m.processors[i]) != type.processors.end()) {
                group.processors.push_back(m.processors[i]);
                group.places.push_back(i);
            }
        if (!group.places.empty())
            groups.push_back(group);
    }
    if (groups.size() < 2) // one kind among those used: nothing to tell apart
        groups.clear();
    return groups;
}

// The mean of the processors' means, each counting once. It needs a non-empty group and a figure
// at every place the group lists; groupsOf ensures the first.
double groupMeanUs(const Group& group, const std::vector<ProcessorFigures>& figures)
{
    double us = 0;
    for (const std::size_t place : group.places)
        us += figures[place].time.mean;
    return us / static_cast<double>(group.places.size());
}

// Drops the fraction of a millisecond before scoring, as scoreOf does: 122900 us is scored as 122
// ms.
std::int32_t scoreOfUs(double us)
{
    return bench::scoreForAverage(static_cast<std::int32_t>(us / 1000));
}

// The table's rows, each cell left-justified to its column's widest.
QStringList table(const std::vector<QStringList>& rows)
{
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Rows may differ in length: the widths grow to the longest row seen and never shrink.
            widths.resize(std::max(widths.size(), static_cast<std::size_t>(c + 1)));
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], row[c].size());
        }
    QStringList lines;
    for (const QStringList& row : rows) {
        QString line;
        // Two spaces part a cell from the next, so a column whose widest cell has 9 characters
        // takes 11. The last cell is not padded, which keeps trailing blanks out of the line.
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2) : row[c];
        lines << line;
    }
    return lines;
}

// The figures of the busier of the two processors' turns, where others'
// use or steal was seen in either.
std::optional<platform::Interference> busierOf(const Measured& m, int test, int a, int b)
{
    std::optional<platform::Interference> busier;
    const auto load = [](const platform::Interference& f) { return f.othersProcessors + f.stealProcessors.value_or(0); };
    for (const int processor : {a, b}) {
        const std::optional<platform::Interference> seen = m.interference.onProcessor(test, processor);
        // A turn without a record, or one that othersBusy does not count, is passed over. On equal
        // loads the first processor's turn stays, as the comparison is strict.
        if (seen && othersBusy(*seen) && (!busier || load(*seen) > load(*busier)))
            busier = seen;
    }
    return busier;
}

// A processor slower than the fastest: the hardware's difference only where
// nothing else ran while either was measured, and not on a virtual machine,
// whose processors are whichever of the host's it lends at the moment.
QString slowerLine(const Measured& m, int test, const ProcessorFigures& f, int fastest, bool virtualMachine)
{
    // Asked first, so that interference seen on a virtual machine is named as such rather than
    // covered by the general remark below. All values go into one arg call, so a percent sign
    // inside an inserted text is not taken for a placeholder.
    if (const std::optional<platform::Interference> busy = busierOf(m, test, f.processor, fastest))
        return platform::Words::tr("processor %1 measured %2 % slower than processor %3 on test %4 while %5: so it "
                                   "is not the hardware's difference")
            .arg(QString::number(f.processor), QString::number(f.slowerPercent, 'f', 0), QString::number(fastest),
                 QString::number(test), othersText(*busy));
    if (virtualMachine)
        return platform::Words::tr("processor %1 measured %2 % slower than processor %3 on test %4 during this run; on "
                                   "a virtual machine this may change from minute to minute")
            .arg(QString::number(f.processor), QString::number(f.slowerPercent, 'f', 0), QString::number(fastest),
                 QString::number(test));
    return platform::Words::tr("processor %1 is %2 % slower than processor %3 on test %4")
        .arg(f.processor)
        .arg(f.slowerPercent, 0, 'f', 0)
        .arg(fastest)
        .arg(test);
}

} // namespace

// The singular is used for exactly one processor; an empty list gets the plural.
QString processorsText(const std::vector<int>& processors)
{
    return (processors.size() == 1 ? platform::Words::tr("processor %1") : platform::Words::tr("processors %1"))
        .arg(platform::processorListText(processors));
}

// Works in two passes, since the shortfall needs the fastest mean of all: slowerPercent starts at
// 0 and is filled in at the end.
std::vector<ProcessorFigures> processorFigures(const Measured& m, int test)
{
    const bench::TestRounds& rounds = m.rounds[test];
    std::vector<ProcessorFigures> figures;
    // Stops at the shorter of the two lists, so the result can have fewer entries than the run has
    // processors.
    for (std::size_t p = 0; p < rounds.processors.size() && p < m.processors.size(); ++p)
        figures.push_back({m.processors[p], bench::estimateOf(rounds.processorUs(p)), scoreOf(rounds.processors[p]), 0});
    // Zero means that no mean has been taken yet.
    double fastest = 0;
    for (const ProcessorFigures& f : figures)
        fastest = fastest == 0 ? f.time.mean : std::min(fastest, f.time.mean);
    // A share of speed, not of time: against a fastest mean of 100 ms, 125 ms gives 100 * (1 - 100
    // / 125) = 20, though it took 25 % longer. A mean of 0 gets 0 instead of a division by zero.
    for (ProcessorFigures& f : figures)
        f.slowerPercent = f.time.mean > 0 ? 100 * (1 - fastest / f.time.mean) : 0;
    return figures;
}

QStringList perProcessorLines(const Measured& m, const platform::SystemInfo& system)
{
    const std::vector<int> tests = finishedTests(m);
    if (tests.empty())
        return {};
    // The first finished test decides the heading for the whole table, while timeText decides for
    // each cell.
    const bool intervals = m.rounds[tests.front()].count() > 1;
    QStringList lines{QString(),
                      intervals ? platform::Words::tr("each processor alone, one thread pinned to it: mean time ± "
                                                      "its 95 % interval, and score")
                                : platform::Words::tr("each processor alone, one thread pinned to it: time and score")};
    if (const QString restricted = restrictionLine(m.processors, m.onlineProcessors); !restricted.isEmpty())
        lines << restricted;

    // Built a column at a time: the first row is the heading, then comes one row per processor,
    // and each test appends a cell to them.
    std::vector<QStringList> rows{{platform::Words::tr("processor")}};
    for (const int p : m.processors)
        rows.push_back({QString::number(p)});
    // Gathered during the loop but returned last, below the table and the lines of the kinds of
    // core.
    QStringList slower;
    const std::vector<Group> groups = groupsOf(m);
    std::vector<QStringList> groupParts(groups.size());
    for (const int t : tests) {
        const std::vector<ProcessorFigures> figures = processorFigures(m, t);
        rows[0] << platform::Words::tr("test %1").arg(t);
        // Dereferenced only inside the loop over the figures, so an empty list never reads the end
        // iterator.
        const auto fastest = std::min_element(figures.begin(), figures.end(), [](const auto& a, const auto& b) {
            return a.time.mean < b.time.mean;
        });
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const ProcessorFigures& f = figures[i];
            rows[i + 1] << QStringLiteral("%1  %2").arg(timeText(f.time)).arg(f.score);
            // Strictly more: beside a fastest mean of 100 ms, 112 ms is 10.7 % slower and gets a
            // line, while 111 ms is 9.9 % and does not.
            if (f.slowerPercent > SlowerPercent)
                slower << slowerLine(m, t, f, fastest->processor, system.hypervisor);
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const double us = groupMeanUs(groups[g], figures);
            groupParts[g] << platform::Words::tr("test %1 %2 ms, score %3").arg(t).arg(us / 1000, 0, 'f', 1).arg(scoreOfUs(us));
        }
    }
    lines += table(rows);
    for (std::size_t g = 0; g < groups.size(); ++g)
        lines << QStringLiteral("%1 (%2): %3")
                     .arg(groups[g].name, processorsText(groups[g].processors), groupParts[g].join(QStringLiteral("; ")));
    return lines + slower;
}

// A set gathers the processors over all finished tests, so repeats vanish and the list comes out
// ascending. A negative number means the processor was not known; a single one is enough to make
// the line name none.
QStringList singleSourceLines(const Measured& m)
{
    if (!m.processors.empty() || m.threads < 2)
        return {};
    std::set<int> seen;
    bool unknown = false;
    for (int t = 1; t <= bench::TestCount; ++t)
        if (m.finished[t])
            for (const int p : m.rounds[t].singleProcessor)
                p < 0 ? void(unknown = true) : void(seen.insert(p));
    if (seen.empty() && !unknown)
        return {};
    const QString where =
        unknown || seen.empty()
            ? platform::Words::tr("the single-thread figures are one processor's, whichever the system chose")
        : seen.size() == 1
            ? platform::Words::tr("the single-thread figures are one processor's: the repetitions ended on processor "
                                  "%1, where the system ran them")
                  .arg(*seen.begin())
            : platform::Words::tr("the single-thread figures are one processor's at a time: the repetitions ended on "
                                  "%1, as the system moved the thread")
                  .arg(processorsText({seen.begin(), seen.end()}));
    return {where + platform::Words::tr("; --per-processor measures each processor alone")};
}

// The first processors of the run's list, as many as there are threads: 4 threads on processors
// 0-7 are compared with 0-3. withProcessors picks the same ones for "scalingProcessors", so the
// two must change together.
QString scalingBasis(const Measured& m)
{
    if (m.processors.empty())
        return {};
    const auto used = std::min(m.processors.size(), static_cast<std::size_t>(m.threads));
    return platform::Words::tr(", against %1 alone")
        .arg(processorsText({m.processors.begin(), m.processors.begin() + static_cast<std::ptrdiff_t>(used)}));
}

// Compares counts only, not which processors they are.
QString restrictionLine(const std::vector<int>& processors, int onlineProcessors)
{
    if (static_cast<int>(processors.size()) >= onlineProcessors)
        return {};
    return platform::Words::tr("only %1 of this machine's %2 may be used by this program (its affinity mask, as "
                               "taskset sets it): the others are left out")
        .arg(processorsText(processors))
        .arg(onlineProcessors);
}

// "coreTypes" is left out when the run used fewer than two kinds, as groupsOf then returns none.
QJsonObject processorsJson(const Measured& m)
{
    QJsonArray types;
    for (const Group& group : groupsOf(m))
        types.append(QJsonObject{{"name", group.name}, {"processors", jsonArray(group.processors)}});
    QJsonObject object{{"processors", jsonArray(m.processors)}, {"onlineProcessors", m.onlineProcessors}};
    if (!types.isEmpty())
        object.insert("coreTypes", types);
    return object;
}

// Takes the test's object by value and returns it with the additions. Without --per-processor, a
// run with one thread gets its object back unchanged.
QJsonObject withProcessors(QJsonObject test, const Measured& m, int t)
{
    if (m.processors.empty()) {
        if (m.threads > 1) {
            const std::vector<int>& seen = m.rounds[t].singleProcessor;
            test.insert("singleThreadProcessors", jsonArray(seen)); // each round's, -1 unknown
        }
        return test;
    }
    const std::vector<ProcessorFigures> figures = processorFigures(m, t);
    QJsonArray processors;
    // The index also selects the raw repetitions, which are written unrounded beside the rounded
    // mean.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const ProcessorFigures& f = figures[i];
        QJsonArray us;
        for (const double value : m.rounds[t].processorUs(i))
            us.append(value);
        QJsonObject one{{"processor", f.processor},
                        {"repetitionsUs", us},
                        {"meanMs", roundedTo(f.time.mean / 1000, 3)},
                        {"score", f.score},
                        {"slowerPercent", roundedTo(f.slowerPercent, 1)}};
        // A single repetition has no interval, so the key is absent rather than 0.
        if (f.time.count > 1)
            one.insert("intervalPercent", roundedTo(f.time.percent(), 2));
        // Written whenever the turn has a record, even one that the text lines would pass over as
        // not busy.
        if (const std::optional<platform::Interference> seen = m.interference.onProcessor(t, f.processor))
            one.insert("interference", interferenceJson(*seen));
        processors.append(one);
    }
    test.insert("processors", processors);
    QJsonArray types;
    for (const Group& group : groupsOf(m)) {
        const double us = groupMeanUs(group, figures);
        types.append(QJsonObject{{"name", group.name}, {"meanMs", roundedTo(us / 1000, 3)}, {"score", scoreOfUs(us)}});
    }
    if (!types.isEmpty())
        test.insert("coreTypes", types);
    if (m.threads > 1) {
        const auto used = static_cast<std::ptrdiff_t>(std::min(m.processors.size(), std::size_t(m.threads)));
        test.insert("scalingProcessors", jsonArray(std::vector<int>(m.processors.begin(), m.processors.begin() + used)));
    }
    return test;
}

// Needs a loadedMs entry for each processor, whereas a missing step count gives a rate of 0.
// Milliseconds become seconds with one decimal: 59960 is written as 60.
QJsonObject eachBurnJson(const EachBurn& burn)
{
    QJsonArray processors;
    for (std::size_t i = 0; i < burn.processors.size(); ++i)
        processors.append(QJsonObject{{"processor", burn.processors[i]},
                                      {"loadedSeconds", roundedTo(static_cast<double>(burn.loadedMs[i]) / 1000, 1)},
                                      {"stepsPerSecond", roundedTo(burn.stepsPerSecond(i), 0)}});
    return {{"secondsEach", burn.secondsEach},
            {"processors", processors},
            {"onlineProcessors", burn.onlineProcessors}};
}

} // namespace terminal
