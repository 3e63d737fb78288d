#include "platform/core/interference.h"
#include "platform/core/kernelfile.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// /proc counts processor time in these ticks (USER_HZ).
double ticksToSeconds(long long ticks)
{
    static const double perSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(ticks) / perSecond;
}

// A process's stat line: "pid (name) state ppid ...". The name may hold
// spaces and parentheses of its own, so it ends at the last ')'.
struct StatLine {
    int pid = 0;
    QString name;
    long long userAndSystemTicks = 0;
    long long startTicks = 0;
};

std::optional<StatLine> parseStat(const QByteArray& text)
{
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // The fields after the name, from the state (field 3) on.
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool pidOk = false;
    bool userOk = false;
    bool systemOk = false;
    bool startOk = false;
    StatLine line;
    line.pid = text.left(open).trimmed().toInt(&pidOk);
    line.name = QString::fromUtf8(text.mid(open + 1, close - open - 1));
    line.userAndSystemTicks = fields[11].toLongLong(&userOk) + fields[12].toLongLong(&systemOk); // utime, stime
    line.startTicks = fields[19].toLongLong(&startOk);                                            // starttime
    if (!pidOk || !userOk || !systemOk || !startOk)
        return std::nullopt;
    return line;
}

std::optional<StatLine> statOf(const QString& file)
{
    const std::optional<QByteArray> text = readKernelFile(file);
    return text ? parseStat(*text) : std::nullopt;
}

// The first line of /proc/stat: "cpu  user nice system idle iowait irq
// softirq steal guest guest_nice", the processors added; guest time is
// already in user and nice. Kernels before 2.6.11 have no steal. A line
// "cpuN ..." follows for each processor the kernel counts.
bool readMachineLine(const QByteArray& text, MachineTimes& times)
{
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> fields = lines.front().simplified().split(' ');
    if (fields.size() < 8 || fields[0] != "cpu")
        return false;
    long long ticks[8] = {};
    for (int column = 1; column < 8; ++column) {
        bool ok = false;
        ticks[column] = fields[column].toLongLong(&ok);
        if (!ok)
            return false;
    }
    times.busy = ticksToSeconds(ticks[1] + ticks[2] + ticks[3] + ticks[6] + ticks[7]);
    times.idle = ticksToSeconds(ticks[4] + ticks[5]);
    bool stealOk = false;
    const long long steal = fields.value(8).toLongLong(&stealOk);
    if (stealOk)
        times.steal = ticksToSeconds(steal);
    times.processors = static_cast<double>(std::count_if(lines.begin() + 1, lines.end(), [](const QByteArray& line) {
        return line.startsWith("cpu") && line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[3]));
    }));
    return true;
}

// The pauses the process was continued from: a stopped process runs no
// code, so it counts the SIGCONT that ends each stop. The default action
// (continuing) happens whatever the handler does.
std::atomic<unsigned long> continued{0};

void countContinue(int)
{
    continued.fetch_add(1, std::memory_order_relaxed);
}

void countPauses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = countContinue;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGCONT, &action, nullptr);
    });
}

// "name value" lines, as cpu.stat's: the value of one, or nothing.
std::optional<double> statValue(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        if (fields.size() == 2 && fields[0] == name)
            if (const double value = fields[1].toDouble(&ok); ok)
                return value;
    }
    return std::nullopt;
}

// The control group's path in the hierarchy that holds the cpu controller,
// from /proc/self/cgroup: a v1 line "N:cpu,cpuacct:/path" where there is one
// (a hybrid system puts the controller there), else v2's "0::/path".
std::optional<std::pair<QString, bool>> cgroupPath(const QByteArray& text)
{
    std::optional<std::pair<QString, bool>> found;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(second + 1));
        const QList<QByteArray> controllers = line.mid(first + 1, second - first - 1).split(',');
        if (controllers.contains("cpu"))
            return std::pair{path, true};
        if (line.startsWith("0::"))
            found = std::pair{path, false};
    }
    return found;
}

// One folder's quota in processors, where it sets one.
std::optional<double> quotaIn(const QString& folder, bool v1)
{
    if (v1) {
        const std::optional<QByteArray> quota = readKernelFile(folder + QStringLiteral("/cpu.cfs_quota_us"));
        const std::optional<QByteArray> period = readKernelFile(folder + QStringLiteral("/cpu.cfs_period_us"));
        const double us = quota ? quota->trimmed().toDouble() : -1;
        const double per = period ? period->trimmed().toDouble() : 0;
        return us > 0 && per > 0 ? std::optional(us / per) : std::nullopt;
    }
    const std::optional<QByteArray> max = readKernelFile(folder + QStringLiteral("/cpu.max")); // "max 100000"
    const QList<QByteArray> fields = max ? max->simplified().split(' ') : QList<QByteArray>{};
    bool quotaOk = false;
    bool periodOk = false;
    const double us = fields.value(0).toDouble(&quotaOk);
    const double per = fields.value(1).toDouble(&periodOk);
    return quotaOk && periodOk && us > 0 && per > 0 ? std::optional(us / per) : std::nullopt;
}

} // namespace

InterferenceMeter::InterferenceMeter(const QString& root) : proc(QDir(root).filePath(QStringLiteral("proc")))
{
    countPauses();
    if (const std::optional<StatLine> self = statOf(proc + QStringLiteral("/self/stat")))
        ownPid = self->pid;
    const std::optional<QByteArray> own = readKernelFile(proc + QStringLiteral("/self/cgroup"));
    const auto path = own ? cgroupPath(*own) : std::nullopt;
    if (!path)
        return;
    cgroupV1 = path->second;
    const QString mount = QDir(root).filePath(cgroupV1 ? QStringLiteral("sys/fs/cgroup/cpu")
                                                       : QStringLiteral("sys/fs/cgroup"));
    // In a container the path may be the host's, above the folder mounted
    // for it: the levels that are not there are left out.
    QString level = QDir::cleanPath(path->first);
    for (;;) {
        const QString folder = QDir::cleanPath(mount + u'/' + level);
        if (QDir(folder).exists())
            cgroups << folder;
        if (level == u"/" || level.isEmpty())
            break;
        level = level.left(std::max<qsizetype>(1, level.lastIndexOf(u'/')));
    }
}

std::optional<MachineTimes> InterferenceMeter::read() const
{
    MachineTimes times;
    times.wall = clockSeconds(CLOCK_MONOTONIC);
    times.own = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const std::optional<QByteArray> stat = readKernelFile(proc + QStringLiteral("/stat"));
    const std::optional<StatLine> self = statOf(proc + QStringLiteral("/self/stat"));
    if (!stat || !self || !readMachineLine(*stat, times))
        return std::nullopt;
    times.ownCounted = ticksToSeconds(self->userAndSystemTicks);
    times.pauses = static_cast<double>(continued.load(std::memory_order_relaxed));
    for (const QString& folder : cgroups) {
        if (const std::optional<QByteArray> cpuStat = readKernelFile(folder + QStringLiteral("/cpu.stat"))) {
            times.throttledPeriods += statValue(*cpuStat, "nr_throttled").value_or(0);
            times.throttledSeconds += cgroupV1 ? statValue(*cpuStat, "throttled_time").value_or(0) / 1e9
                                               : statValue(*cpuStat, "throttled_usec").value_or(0) / 1e6;
        }
        if (const std::optional<double> quota = quotaIn(folder, cgroupV1))
            times.quotaProcessors = std::min(times.quotaProcessors.value_or(*quota), *quota);
    }
    return times;
}

ProcessTable InterferenceMeter::processes() const
{
    ProcessTable table;
    table.wall = clockSeconds(CLOCK_MONOTONIC);
    const QDir folder(proc);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || pid == ownPid)
            continue;
        // Gone since the folder was listed: left out.
        if (const std::optional<StatLine> line = statOf(folder.filePath(entry + QStringLiteral("/stat"))))
            table.processes.push_back({line->pid, line->name, line->startTicks,
                                       ticksToSeconds(line->userAndSystemTicks)});
    }
    std::sort(table.processes.begin(), table.processes.end(),
              [](const ProcessTime& a, const ProcessTime& b) { return a.pid < b.pid; });
    return table;
}

} // namespace platform
