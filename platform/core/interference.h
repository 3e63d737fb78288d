#pragma once
// What else the machine ran while a test ran, as the kernel counts it: the
// processor time of this process, of the whole machine and of every other
// process, so a low score can be put down to its cause. One file per system;
// where ours has no file (no /proc), nothing is seen.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// The machine's counters at one moment, or what was spent between two, in
// seconds.
struct MachineTimes {
    double wall = 0;      // a monotonic clock
    double own = 0;       // this process's processor time, every thread, to the nanosecond
    double busy = 0;      // every processor's: user, nice, system, irq and softirq
    double ownCounted = 0; // this process's as /proc counts it, in the ticks busy is counted in
    std::optional<double> steal; // taken by the host, where the kernel counts it
    double idle = 0;             // every processor's idle and iowait
    // The processors the kernel counts (its lines per processor); a span's
    // is their mean over its wall time, should one go offline meanwhile. 0:
    // not counted.
    double processors = 0;
    // What held the process back without anyone else using the time: the
    // periods its control groups' CPU quota (cpu.max) throttled it and the
    // time the kernel counts them throttled (summed over the processors),
    // and the pauses (SIGSTOP, as cpulimit and Ctrl+Z stop it) it was
    // continued from (SIGCONT).
    double throttledPeriods = 0;
    double throttledSeconds = 0;
    double pauses = 0;
    // The tightest of its control groups' quotas, in processors; nothing
    // where none is set or seen. A setting, not a counter: a span keeps its
    // end's.
    std::optional<double> quotaProcessors{};

    MachineTimes& operator+=(const MachineTimes& spent);
};

MachineTimes spentBetween(const MachineTimes& start, const MachineTimes& end);

// One process's processor time at one moment.
struct ProcessTime {
    int pid = 0;
    QString name;             // the kernel's short name: spaces and parentheses allowed
    long long startTicks = 0; // since boot: tells a reused pid from the process that had it
    double seconds = 0;       // user and system, every thread
};

// Every other process at one moment.
struct ProcessTable {
    double wall = 0; // the clock of MachineTimes
    std::vector<ProcessTime> processes;
};

// What a span came to, in processors: 1 is one processor for the whole span.
struct Interference {
    // Per computing thread: the process's time over the wall time and the
    // threads. The process's other threads (the caller waiting for its
    // workers, the signal thread) sleep while the workload runs, and the
    // process's clock counts the workers the caller cannot name.
    double ownProcessorShare = 0;
    double othersProcessors = 0; // busy time less this process's
    std::optional<double> stealProcessors;
    // The rest of the accounting: this process's time, every thread, and
    // the idle time, over the wall time; the processors the kernel counts
    // (0: it gave no count).
    double ownProcessors = 0;
    double idleProcessors = 0;
    double processors = 0;
    int threads = 1; // the computing threads the share is of
    // What held the process back, over the span (MachineTimes).
    double throttledPeriods = 0;
    double throttledSeconds = 0;
    double pauses = 0;
    std::optional<double> quotaProcessors{};

    // What the four parts leave of the processors (below 0: they count more
    // than there are); 0 where the processors are not counted.
    double unaccountedProcessors() const;
};

Interference interferenceOf(const MachineTimes& spent, int computingThreads);

struct Busiest {
    QString name;
    int pid = 0;
    double processors = 0;
};

// The other process that used the most between the two tables; a process
// that started meanwhile counts from nothing, one that ended is left out
// (its last time is unknown). Nothing when none used any.
std::optional<Busiest> busiestBetween(const ProcessTable& start, const ProcessTable& end);

class InterferenceMeter {
public:
    // root is the file system's root: tests give a small tree of their own.
    explicit InterferenceMeter(const QString& root = QStringLiteral("/"));

    // Whether the machine's counters can be read here.
    bool sees() const { return read().has_value(); }

    // Three small files, a control group's two per level of it, and two
    // clocks: cheap enough around each repetition.
    std::optional<MachineTimes> read() const;

    // Every process but this one: a file each, so once at either end of a
    // test.
    ProcessTable processes() const;

private:
    QString proc;
    int ownPid = 0;
    // The folders of this process's control group (cgroup v2, or v1's cpu
    // controller) and of each one above it, that exist; the innermost first.
    QStringList cgroups;
    bool cgroupV1 = false;
};

} // namespace platform
