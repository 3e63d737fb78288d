#include "platform/core/interference.h"
#include "platform/core/kernelfile.h"

#include <QDir>
#include <algorithm>
#include <cctype>
#include <ctime>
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

} // namespace

InterferenceMeter::InterferenceMeter(const QString& root) : proc(QDir(root).filePath(QStringLiteral("proc")))
{
    if (const std::optional<StatLine> self = statOf(proc + QStringLiteral("/self/stat")))
        ownPid = self->pid;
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
