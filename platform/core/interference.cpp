#include "platform/core/interference.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

std::optional<double> added(const std::optional<double>& a, const std::optional<double>& b)
{
    return a && b ? std::optional(*a + *b) : std::nullopt;
}

} // namespace

MachineTimes& MachineTimes::operator+=(const MachineTimes& spent)
{
    if (wall + spent.wall > 0)
        processors = (processors * wall + spent.processors * spent.wall) / (wall + spent.wall);
    wall += spent.wall;
    own += spent.own;
    busy += spent.busy;
    ownCounted += spent.ownCounted;
    steal = added(steal, spent.steal);
    idle += spent.idle;
    throttledPeriods += spent.throttledPeriods;
    throttledSeconds += spent.throttledSeconds;
    pauses += spent.pauses;
    if (spent.quotaProcessors)
        quotaProcessors = spent.quotaProcessors;
    return *this;
}

MachineTimes spentBetween(const MachineTimes& start, const MachineTimes& end)
{
    std::optional<double> steal;
    if (start.steal && end.steal)
        steal = *end.steal - *start.steal;
    return {end.wall - start.wall,
            end.own - start.own,
            end.busy - start.busy,
            end.ownCounted - start.ownCounted,
            steal,
            end.idle - start.idle,
            end.processors,
            end.throttledPeriods - start.throttledPeriods,
            end.throttledSeconds - start.throttledSeconds,
            end.pauses - start.pauses,
            end.quotaProcessors};
}

Interference interferenceOf(const MachineTimes& spent, int computingThreads)
{
    Interference figures;
    // Clocks slowed or set back (as faked ones may be) make the span shorter
    // than the kernel counted it, and its shares more processors than there
    // are: the kernel's own counts, every processor's time over the
    // processors and this process's ticks, then stand for them. Within twice
    // the clocks' figures they differ only by the counters' ticks.
    double wall = spent.wall;
    if (spent.processors > 0) {
        const double counted = (spent.busy + spent.idle + spent.steal.value_or(0)) / spent.processors;
        if (counted > 2 * wall)
            wall = counted;
    }
    const double own = spent.ownCounted > 2 * spent.own ? spent.ownCounted : spent.own;
    if (wall <= 0)
        return figures;
    figures.ownProcessorShare = own / (wall * std::max(1, computingThreads));
    // Ticks fall to whichever task ran when they came: the two counts may
    // miss each other by one, never by less than nothing.
    figures.othersProcessors = std::max(0.0, spent.busy - spent.ownCounted) / wall;
    if (spent.steal)
        figures.stealProcessors = std::max(0.0, *spent.steal) / wall;
    figures.ownProcessors = own / wall;
    figures.idleProcessors = std::max(0.0, spent.idle) / wall;
    figures.processors = spent.processors;
    figures.threads = std::max(1, computingThreads);
    figures.throttledPeriods = std::max(0.0, spent.throttledPeriods);
    figures.throttledSeconds = std::max(0.0, spent.throttledSeconds);
    figures.pauses = std::max(0.0, spent.pauses);
    figures.quotaProcessors = spent.quotaProcessors;
    return figures;
}

double Interference::unaccountedProcessors() const
{
    if (processors <= 0)
        return 0;
    return processors - ownProcessors - othersProcessors - stealProcessors.value_or(0) - idleProcessors;
}

std::optional<Busiest> busiestBetween(const ProcessTable& start, const ProcessTable& end)
{
    const double wall = end.wall - start.wall;
    if (wall <= 0)
        return std::nullopt;
    std::unordered_map<int, const ProcessTime*> before;
    for (const ProcessTime& process : start.processes)
        before.emplace(process.pid, &process);
    std::optional<Busiest> busiest;
    double most = 0;
    for (const ProcessTime& process : end.processes) {
        const auto found = before.find(process.pid);
        const bool same = found != before.end() && found->second->startTicks == process.startTicks;
        const double used = process.seconds - (same ? found->second->seconds : 0.0);
        if (used > most) {
            most = used;
            busiest = Busiest{process.name, process.pid, used / wall};
        }
    }
    return busiest;
}

} // namespace platform
