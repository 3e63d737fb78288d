#include "platform/core/interference.h"

#include "fixturetree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <string>

namespace {

using platform::Busiest;
using platform::InterferenceMeter;

constexpr std::nullopt_t Unreadable = std::nullopt;

// Fixture texts built from numbers, kept for the whole test program.
const char* kept(std::string text)
{
    static std::deque<std::string> texts;
    return texts.emplace_back(std::move(text)).c_str();
}

// /proc/stat in ticks: user, system and steal; nice, irq and softirq stay 0,
// idle grows by what the others leave.
const char* machine(long long user, long long system, long long steal)
{
    return kept("cpu  " + std::to_string(user) + " 0 " + std::to_string(system) + " 9000 7 0 0 " +
                std::to_string(steal) + " 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 123 4 5\nctxt 42\n");
}

// A kernel before 2.6.11: no steal column.
const char* oldMachine(long long user, long long system)
{
    return kept("cpu  " + std::to_string(user) + " 0 " + std::to_string(system) + " 9000 7 0 0\n");
}

// /proc/PID/stat with user and system ticks, started `start` ticks after boot.
const char* process(int pid, const char* name, long long user, long long system = 0, long long start = 100)
{
    return kept(std::to_string(pid) + " (" + name + ") R 1 1 1 0 -1 4194304 10 0 0 0 " + std::to_string(user) +
                " " + std::to_string(system) + " 0 0 20 0 1 0 " + std::to_string(start) +
                " 4096 100 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n");
}

// This process is pid 77, named brontel.
const char* self(long long user, long long system = 0)
{
    return process(77, "brontel", user, system);
}

struct InterferenceCase {
    const char* name;
    FixtureFiles start;
    FixtureFiles end;
    double wallSeconds;
    double ownSeconds;
    int threads;
    double ownProcessorShare;
    double othersProcessors;
    std::optional<double> stealProcessors;
    std::optional<Busiest> busiest;
};

std::vector<InterferenceCase> interferenceCases()
{
    return {
        {"IdleMachine",
         {{"proc/stat", machine(1000, 500, 0)},
          {"proc/self/stat", self(300)},
          {"proc/1/stat", process(1, "systemd", 50)}},
         {{"proc/stat", machine(1099, 503, 0)},
          {"proc/self/stat", self(399, 1)},
          {"proc/1/stat", process(1, "systemd", 51)}},
         1.0, 0.99, 1, 0.99, 0.02, 0.0, Busiest{"systemd", 1, 0.01}},
        // The own process's folder is no competitor, however busy.
        {"BusyCompetitor",
         {{"proc/stat", machine(1000, 500, 0)}, {"proc/self/stat", self(300)}, {"proc/77/stat", self(300)},
          {"proc/4242/stat", process(4242, "cc1plus", 800, 200)}, {"proc/9/stat", process(9, "kworker/0:1", 0, 5)}},
         {{"proc/stat", machine(1140, 510, 0)}, {"proc/self/stat", self(360)}, {"proc/77/stat", self(360)},
          {"proc/4242/stat", process(4242, "cc1plus", 885, 205)}, {"proc/9/stat", process(9, "kworker/0:1", 0, 10)}},
         1.0, 0.6, 1, 0.6, 0.9, 0.0, Busiest{"cc1plus", 4242, 0.9}},
        {"HostStealsFromAVirtualMachine",
         {{"proc/stat", machine(1000, 500, 30)}, {"proc/self/stat", self(300)}},
         {{"proc/stat", machine(1160, 500, 70)}, {"proc/self/stat", self(460)}},
         2.0, 1.6, 1, 0.8, 0.0, 0.2, std::nullopt},
        {"KernelWithoutSteal",
         {{"proc/stat", oldMachine(1000, 500)}, {"proc/self/stat", self(300)}},
         {{"proc/stat", oldMachine(1200, 500)}, {"proc/self/stat", self(400)}},
         1.0, 1.0, 1, 1.0, 1.0, std::nullopt, std::nullopt},
        // Two computing threads on two processors: the share is each one's.
        {"TwoThreads",
         {{"proc/stat", machine(1000, 500, 0)}, {"proc/self/stat", self(300)}},
         {{"proc/stat", machine(1190, 500, 0)}, {"proc/self/stat", self(490)}},
         1.0, 1.9, 2, 0.95, 0.0, 0.0, std::nullopt},
        // make ended (its last time is unknown); ld started meanwhile; pid 700
        // was given to another process, whose time counts from nothing.
        {"VanishedStartedAndReusedPids",
         {{"proc/stat", machine(1000, 500, 0)}, {"proc/self/stat", self(300)},
          {"proc/500/stat", process(500, "make", 900)}, {"proc/700/stat", process(700, "old", 5000, 0, 100)}},
         {{"proc/stat", machine(1200, 500, 0)}, {"proc/self/stat", self(400)},
          {"proc/600/stat", process(600, "ld", 30)}, {"proc/700/stat", process(700, "new", 40, 0, 9000)}},
         1.0, 1.0, 1, 1.0, 1.0, 0.0, Busiest{"new", 700, 0.4}},
        // The name ends at the last parenthesis; an unreadable process is
        // left out.
        {"NameWithSpacesAndParentheses",
         {{"proc/stat", machine(1000, 500, 0)}, {"proc/self/stat", self(300)},
          {"proc/4242/stat", process(4242, "Web Content) (x", 10)}, {"proc/5/stat", Unreadable}},
         {{"proc/stat", machine(1150, 500, 0)}, {"proc/self/stat", self(400)},
          {"proc/4242/stat", process(4242, "Web Content) (x", 60)}, {"proc/5/stat", Unreadable}},
         1.0, 1.0, 1, 1.0, 0.5, 0.0, Busiest{"Web Content) (x", 4242, 0.5}},
    };
}

class InterferenceSeen : public testing::TestWithParam<InterferenceCase> {};

TEST_P(InterferenceSeen, OwnShareOthersStealAndBusiest)
{
    ASSERT_EQ(sysconf(_SC_CLK_TCK), 100); // the fixtures' ticks
    const InterferenceCase& c = GetParam();
    QTemporaryDir startRoot;
    QTemporaryDir endRoot;
    writeFixture(startRoot, c.start);
    writeFixture(endRoot, c.end);
    std::optional<platform::MachineTimes> start = InterferenceMeter(startRoot.path()).read();
    std::optional<platform::MachineTimes> end = InterferenceMeter(endRoot.path()).read();
    ASSERT_TRUE(start && end);
    // The clocks are the process's own: the case sets them.
    start->wall = 10;
    start->own = 5;
    end->wall = 10 + c.wallSeconds;
    end->own = 5 + c.ownSeconds;
    const platform::Interference figures = platform::interferenceOf(platform::spentBetween(*start, *end), c.threads);
    EXPECT_NEAR(figures.ownProcessorShare, c.ownProcessorShare, 1e-9);
    EXPECT_NEAR(figures.othersProcessors, c.othersProcessors, 1e-9);
    EXPECT_EQ(figures.stealProcessors.has_value(), c.stealProcessors.has_value());
    if (figures.stealProcessors && c.stealProcessors) {
        EXPECT_NEAR(*figures.stealProcessors, *c.stealProcessors, 1e-9);
    }

    platform::ProcessTable before = InterferenceMeter(startRoot.path()).processes();
    platform::ProcessTable after = InterferenceMeter(endRoot.path()).processes();
    before.wall = 10;
    after.wall = 10 + c.wallSeconds;
    const std::optional<Busiest> busiest = platform::busiestBetween(before, after);
    ASSERT_EQ(busiest.has_value(), c.busiest.has_value());
    if (busiest) {
        EXPECT_EQ(busiest->name, c.busiest->name);
        EXPECT_EQ(busiest->pid, c.busiest->pid);
        EXPECT_NEAR(busiest->processors, c.busiest->processors, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, InterferenceSeen, testing::ValuesIn(interferenceCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// /proc/stat with user, idle, iowait and steal ticks and a line per
// processor the kernel counts.
const char* counted(long long user, long long idle, long long iowait, long long steal, int processors)
{
    std::string text = "cpu  " + std::to_string(user) + " 0 0 " + std::to_string(idle) + " " +
                       std::to_string(iowait) + " 0 0 " + std::to_string(steal) + " 0 0\n";
    for (int p = 0; p < processors; ++p)
        text += "cpu" + std::to_string(p) + " 1 2 3 4 5 6 7 8 9 10\n";
    return kept(text + "intr 1 2 3\n");
}

struct AccountingCase {
    const char* name;
    const char* startStat;
    long long startOwnTicks;
    const char* endStat;
    long long endOwnTicks;
    double ownSeconds; // over one second
    double othersProcessors, idleProcessors, processors, unaccounted;
};

// The run's own use, other programs', steal and idle (with iowait) add up to
// the processors the kernel counts; what they leave is named.
TEST(InterferenceMeter, ProcessorsAccountedFor)
{
    ASSERT_EQ(sysconf(_SC_CLK_TCK), 100);
    const AccountingCase cases[] = {
        {"QuietOnTwo", counted(1000, 9000, 7, 0, 2), 300, counted(1100, 9100, 7, 0, 2), 400, 1.0, 0.0, 1.0, 2, 0.0},
        // 0.42 + 0.72 of 2 processors: the rest stayed idle, 0.8 of it
        // waiting for the disk.
        {"SharedWithAnotherProgram", counted(1000, 9000, 7, 0, 2), 300, counted(1114, 9006, 87, 0, 2), 342, 0.42,
         0.72, 0.86, 2, 0.0},
        {"GuestWhoseHostSteals", counted(1000, 9000, 0, 30, 1), 300, counted(1080, 9000, 0, 50, 1), 380, 0.8, 0.0,
         0.0, 1, 0.0},
        // Counters that miss time, as where the processors are shared with
        // what this system does not count.
        {"TimeTheCountersMiss", counted(1000, 9000, 7, 0, 2), 300, counted(1100, 9070, 7, 0, 2), 400, 1.0, 0.0, 0.7,
         2, 0.3},
        {"NoLinePerProcessor", oldMachine(1000, 500), 300, oldMachine(1100, 500), 400, 1.0, 0.0, 0.0, 0, 0.0},
    };
    for (const AccountingCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir startRoot;
        QTemporaryDir endRoot;
        writeFixture(startRoot, {{"proc/stat", c.startStat}, {"proc/self/stat", self(c.startOwnTicks)}});
        writeFixture(endRoot, {{"proc/stat", c.endStat}, {"proc/self/stat", self(c.endOwnTicks)}});
        std::optional<platform::MachineTimes> start = InterferenceMeter(startRoot.path()).read();
        std::optional<platform::MachineTimes> end = InterferenceMeter(endRoot.path()).read();
        ASSERT_TRUE(start && end);
        start->wall = 10;
        start->own = 5;
        end->wall = 11;
        end->own = 5 + c.ownSeconds;
        const platform::Interference figures = platform::interferenceOf(platform::spentBetween(*start, *end), 1);
        EXPECT_NEAR(figures.ownProcessors, c.ownSeconds, 1e-9);
        EXPECT_NEAR(figures.othersProcessors, c.othersProcessors, 1e-9);
        EXPECT_NEAR(figures.idleProcessors, c.idleProcessors, 1e-9);
        EXPECT_EQ(figures.processors, c.processors);
        EXPECT_NEAR(figures.unaccountedProcessors(), c.unaccounted, 1e-9);
    }
}

// Without /proc, or with a stat file that is not the kernel's, nothing is
// seen and no process is listed.
TEST(InterferenceMeter, SeesNothingWithoutProc)
{
    for (const FixtureFiles& files : {FixtureFiles{{"etc/hostname", "box\n"}},
                                      FixtureFiles{{"proc/stat", "intr 1 2 3\n"}, {"proc/self/stat", self(1)}},
                                      FixtureFiles{{"proc/stat", machine(1, 2, 3)}, {"proc/self/stat", "77 (x"}},
                                      FixtureFiles{{"proc/stat", Unreadable}, {"proc/self/stat", self(1)}}}) {
        QTemporaryDir root;
        writeFixture(root, files);
        const InterferenceMeter meter(root.path());
        EXPECT_FALSE(meter.sees()) << files.front().first;
    }
    QTemporaryDir empty;
    EXPECT_TRUE(InterferenceMeter(empty.path()).processes().processes.empty());
}

// The spans of a test's repetitions add up; steal only where every span
// had it.
TEST(InterferenceMeter, SpansAddUp)
{
    platform::MachineTimes total{1.0, 0.9, 1.2, 0.9, 0.1};
    total += {0.5, 0.5, 0.5, 0.5, 0.0};
    const platform::Interference figures = platform::interferenceOf(total, 1);
    EXPECT_NEAR(figures.ownProcessorShare, 1.4 / 1.5, 1e-9);
    EXPECT_NEAR(figures.othersProcessors, 0.3 / 1.5, 1e-9);
    EXPECT_NEAR(figures.stealProcessors.value_or(-1), 0.1 / 1.5, 1e-9);
    total += {1.0, 1.0, 1.0, 1.0, std::nullopt};
    EXPECT_FALSE(platform::interferenceOf(total, 1).stealProcessors);

    // The processors counted are the spans' mean over their wall time: one
    // went offline for the second span.
    platform::MachineTimes processors{1.0, 0, 0, 0, std::nullopt, 0.5, 2};
    processors += {3.0, 0, 0, 0, std::nullopt, 1.0, 1};
    EXPECT_DOUBLE_EQ(processors.processors, 1.25);
    EXPECT_DOUBLE_EQ(processors.idle, 1.5);
}

// A monotonic clock slowed or set back under the program: the kernel's count
// of the span (every processor's time over the processors) stands for it,
// so no share names more processors than there are.
TEST(InterferenceMeter, AClockThatStepped)
{
    for (const double clock : {0.01, 0.0, -3600.0}) {
        // Two processors for one second: this process used 0.9 of one, others 1.1.
        const platform::MachineTimes spent{clock, clock < 0 ? clock : 0.9 * clock, 2.0, 0.9, 0.0, 0.0, 2};
        const platform::Interference figures = platform::interferenceOf(spent, 1);
        EXPECT_NEAR(figures.ownProcessorShare, 0.9, 1e-9) << clock;
        EXPECT_NEAR(figures.othersProcessors, 1.1, 1e-9) << clock;
        EXPECT_NEAR(figures.unaccountedProcessors(), 0, 1e-9) << clock;
    }
}

// What holds the process back with nobody else using the time: its control
// groups' quotas (the tightest; a level not mounted here, as above a
// container's, left out) and the periods and time they throttled it, in
// cgroup v2 and in v1's cpu controller.
TEST(InterferenceMeter, ControlGroupQuotaAndThrottling)
{
    const auto v2stat = [](int periods, long long us) {
        return kept("usage_usec 5\nnr_periods 90\nnr_throttled " + std::to_string(periods) + "\nthrottled_usec " +
                    std::to_string(us) + "\n");
    };
    struct Case {
        const char* name;
        FixtureFiles start;
        FixtureFiles end;
        std::optional<double> quota;
        double periods;
        double seconds;
    };
    const Case cases[] = {
        {"V2QuotaAboveTheService",
         {{"proc/self/cgroup", "0::/user.slice/run.scope\n"},
          {"sys/fs/cgroup/user.slice/cpu.max", "50000 100000\n"},
          {"sys/fs/cgroup/user.slice/cpu.stat", v2stat(3, 40000)},
          {"sys/fs/cgroup/user.slice/run.scope/cpu.max", "max 100000\n"},
          {"sys/fs/cgroup/user.slice/run.scope/cpu.stat", v2stat(0, 0)}},
         {{"proc/self/cgroup", "0::/user.slice/run.scope\n"},
          {"sys/fs/cgroup/user.slice/cpu.max", "50000 100000\n"},
          {"sys/fs/cgroup/user.slice/cpu.stat", v2stat(41, 1940000)},
          {"sys/fs/cgroup/user.slice/run.scope/cpu.max", "max 100000\n"},
          {"sys/fs/cgroup/user.slice/run.scope/cpu.stat", v2stat(0, 0)}},
         0.5, 38, 1.9},
        // Tighter within: the tightest holds.
        {"V2TwoQuotas",
         {{"proc/self/cgroup", "0::/a/b\n"}, {"sys/fs/cgroup/a/cpu.max", "150000 100000\n"},
          {"sys/fs/cgroup/a/b/cpu.max", "25000 50000\n"}},
         {{"proc/self/cgroup", "0::/a/b\n"}, {"sys/fs/cgroup/a/cpu.max", "150000 100000\n"},
          {"sys/fs/cgroup/a/b/cpu.max", "25000 50000\n"}},
         0.5, 0, 0},
        // A hybrid system: the cpu controller on v1, its time in nanoseconds;
        // the host's path above the container's folder is not mounted here.
        {"V1InAContainer",
         {{"proc/self/cgroup", "0::/\n4:cpu,cpuacct:/docker/f00\n1:name=systemd:/docker/f00\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "150000\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
          {"sys/fs/cgroup/cpu/cpu.stat", "nr_periods 9\nnr_throttled 2\nthrottled_time 500000000\n"}},
         {{"proc/self/cgroup", "0::/\n4:cpu,cpuacct:/docker/f00\n1:name=systemd:/docker/f00\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "150000\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
          {"sys/fs/cgroup/cpu/cpu.stat", "nr_periods 19\nnr_throttled 7\nthrottled_time 1750000000\n"}},
         1.5, 5, 1.25},
        {"V1NoQuota",
         {{"proc/self/cgroup", "1:cpu:/\n"}, {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         {{"proc/self/cgroup", "1:cpu:/\n"}, {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
          {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         std::nullopt, 0, 0},
        {"NoControlGroup", {}, {}, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir startRoot;
        QTemporaryDir endRoot;
        FixtureFiles start{{"proc/stat", machine(1000, 500, 0)}, {"proc/self/stat", self(300)}};
        FixtureFiles end{{"proc/stat", machine(1100, 500, 0)}, {"proc/self/stat", self(350)}};
        start.insert(start.end(), c.start.begin(), c.start.end());
        end.insert(end.end(), c.end.begin(), c.end.end());
        writeFixture(startRoot, start);
        writeFixture(endRoot, end);
        const std::optional<platform::MachineTimes> before = InterferenceMeter(startRoot.path()).read();
        const std::optional<platform::MachineTimes> after = InterferenceMeter(endRoot.path()).read();
        ASSERT_TRUE(before && after);
        const platform::Interference figures = platform::interferenceOf(platform::spentBetween(*before, *after), 1);
        EXPECT_EQ(figures.quotaProcessors, c.quota);
        EXPECT_DOUBLE_EQ(figures.throttledPeriods, c.periods);
        EXPECT_NEAR(figures.throttledSeconds, c.seconds, 1e-9);
    }
}

// A pause (SIGSTOP, as cpulimit and Ctrl+Z stop a process) ends with
// SIGCONT: each one between two readings is counted.
TEST(InterferenceMeter, PausesCounted)
{
    const InterferenceMeter meter;
    const std::optional<platform::MachineTimes> before = meter.read();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(raise(SIGCONT), 0); // handled in the raising thread before raise returns
    const std::optional<platform::MachineTimes> after = meter.read();
    ASSERT_TRUE(before && after);
    EXPECT_DOUBLE_EQ(platform::interferenceOf(platform::spentBetween(*before, *after), 1).pauses, 3);
}

// The real machine: this process is seen, and is no competitor of its own.
TEST(InterferenceMeter, ThisMachine)
{
    const InterferenceMeter meter;
    ASSERT_TRUE(meter.sees());
    const platform::ProcessTable table = meter.processes();
    EXPECT_FALSE(table.processes.empty());
    for (const platform::ProcessTime& process : table.processes)
        EXPECT_NE(process.pid, getpid());
}

} // namespace
