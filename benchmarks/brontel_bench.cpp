// Measures every place a workload or the burn-in runs, each time with the
// creating thread's wide vector registers dirtied first, as the toolkit
// leaves them, so a slow start cannot hide:
// - the burn-in for a few seconds: how many logical processors it kept busy
//   (process processor time over wall time; the aim is at least 0.9 of
//   them) and its steps per second per processor, against a plain loop of
//   the same step on every processor (the aim is at least 0.95);
// - the burn-in with the sensors read every second (as the terminal's
//   burn-in does) and without, alternating: the reading must cost nothing
//   measurable (2 %);
// - each workload with the program's event pump (ticker running, events
//   really dispatched) and with the pump that does nothing (the terminal
//   run's), alternating on one processor: the pump must cost at most 5 %;
// - each workload on every logical processor at once, as the terminal's
//   --threads all --per-processor runs it: the threads' speeds over the sum
//   of each processor's own single-thread speed, the scaling (the aim is at
//   least 0.95);
// - each workload built again with its code shifted by 0 to 56 bytes, with
//   its hot loops on code lines of their own as the program builds it, and
//   without: each test's slowest copy over its fastest (the aim, with the
//   lines, is at most 1.05);
// - each workload as the program runs it against a plain loop of its steps
//   at that loop's best placement (the aim is at most 1.10).
// The exit status is 1 when a ratio misses its aim (each missed one is named
// on standard error), so a job can stop on it.
//
//   brontel-bench [rounds [sensor-root]]
//                            sensor-root: where the sensors are looked for
//                            (default /), such as a tree made for a machine
//                            that has none.
//                            Each round runs both versions of a test, one
//                            after the other; the fastest time of each
//                            version counts. At least `rounds` rounds
//                            (default 5), and more for the short tests
//                            until a test has had 10 s: on a shared machine
//                            a single pass swings by 10-30 %, and a slow
//                            spell (another guest on the host) can last
//                            several seconds, so the short tests need enough
//                            rounds for both versions to meet a quiet one.
//                            The multi-threaded run runs `rounds` times
//                            too, the placed copies at most 3 times.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "bench/burnin.h"
#include "bench/rounds.h"
#include "bench/spread.h"
#include "bench/testrun.h"
#include "bench/workloads.h"
#include "benchmarks/machine.h"
#include "benchmarks/placed.h"
#include "platform/core/affinity.h"
#include "platform/core/computethread.h"
#include "platform/core/sensors.h"

namespace {

using Clock = std::chrono::steady_clock;
using Times = std::array<double, bench::TestCount + 1>;

constexpr double MinimumMsPerTest = 10'000;
constexpr auto BurnSeconds = std::chrono::seconds(3);

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The calling thread's processor time in milliseconds: what another
// program on the same processor cannot add to.
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds of one repetition of `run`, which returns false when it was
// cancelled: of wall time, or of the thread's processor time.
template <class Run>
double timeRepetition(int test, Run run, bool processorTime = false)
{
    bench::Workspace ws;
    benchmarks::dirtyVectorState();
    const platform::ComputeThreadScope computeScope;
    const auto start = Clock::now();
    const double startMs = threadMs();
    if (!run(ws)) {
        std::fprintf(stderr, "test %d was cancelled\n", test);
        std::exit(1);
    }
    return processorTime ? threadMs() - startMs : msSince(start);
}

double timeWorkload(int test, bench::WorkloadContext context)
{
    return timeRepetition(test, [&](bench::Workspace& ws) { return bench::runWorkload(test, ws, context); });
}

// The burn-in's steps per second per processor.
double burnInStepsPerProcessor()
{
    std::atomic<int> stopFlag{0};
    QTimer::singleShot(std::chrono::milliseconds(BurnSeconds), [&] { stopFlag.store(1); }); // by the burn-in's pump
    const std::clock_t processorStart = std::clock(); // all threads of the process
    const std::uint64_t stepsStart = bench::burnStepsDone();
    const auto wallStart = Clock::now();
    benchmarks::dirtyVectorState();
    if (const auto fault = bench::runBurnIn(stopFlag)) {
        std::fprintf(stderr, "%s\n", qPrintable(bench::burnFaultLine(*fault)));
        std::exit(1);
    }
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const double wall = msSince(wallStart) / 1000;
    const int processors = bench::burnThreadCount();
    std::printf("burn-in load: %.2f of %d processors\n", processor / wall, processors);
    return static_cast<double>(bench::burnStepsDone() - stepsStart) / wall / processors;
}

// The same step on every processor with nothing around it: no pump, no
// comparison, the stop flag read once per thousand steps. Each thread starts
// clean, each step from the last one's stored result.
double plainBurnStepsPerProcessor()
{
    const int processors = bench::burnThreadCount();
    std::atomic<bool> stop{false};
    std::vector<std::uint64_t> steps(static_cast<std::size_t>(processors));
    benchmarks::dirtyVectorState();
    const auto start = Clock::now();
    {
        std::vector<std::jthread> threads;
        for (std::uint64_t& count : steps)
            threads.emplace_back([&stop, &count] {
                const platform::ComputeThreadScope computeScope;
                double x = 1.0;
                while (!stop.load(std::memory_order_relaxed)) {
                    for (int i = 0; i < 1000; ++i)
                        x = bench::burnStep(x);
                    count += 1000;
                }
            });
        std::this_thread::sleep_for(BurnSeconds);
        stop.store(true);
    }
    const double wall = msSince(start) / 1000;
    std::uint64_t total = 0;
    for (const std::uint64_t count : steps)
        total += count;
    return static_cast<double>(total) / wall / processors;
}

// A printed ratio and the bounds it must keep, judged as printed (rounded to
// `decimals`), so a figure that reads as the aim meets it.
struct Aim {
    const char* figure;
    double value;
    int decimals;
    double lowest;
    double highest;
    const char* wanted;

    bool met() const
    {
        const double scale = std::pow(10.0, decimals);
        const double shown = std::round(value * scale) / scale;
        return shown >= lowest && shown <= highest;
    }
};

constexpr double Unbounded = std::numeric_limits<double>::infinity();

// Names every missed aim on standard error; true when all were met.
bool aimsMet(const std::vector<Aim>& aims)
{
    bool all = true;
    for (const Aim& aim : aims)
        if (!aim.met()) {
            std::fprintf(stderr, "brontel-bench: %s %.*f misses its aim, %s\n", aim.figure, aim.decimals, aim.value,
                         aim.wanted);
            all = false;
        }
    return all;
}

// Returns the ratio of the burn-in to the plain loop.
double printBurnIn()
{
    const double burnIn = burnInStepsPerProcessor();
    const double plain = plainBurnStepsPerProcessor();
    std::printf("burn-in: %.1f million steps/s per processor, plain loop %.1f million, ratio %.2f\n", burnIn / 1e6,
                plain / 1e6, burnIn / plain);
    std::fflush(stdout);
    return burnIn / plain;
}

struct BurnRate {
    double perSecond = 0;          // of wall time
    double perProcessorSecond = 0; // of the process's processor time: what a
                                   // busy host's other guests cannot blur
};

// Steps of a burn-in of durationMs, reading the sensors every second from
// the burn-in's own pump when sensors are given.
BurnRate burnRate(int durationMs, const platform::Sensors* sensors)
{
    std::atomic<int> stopFlag{0};
    QTimer::singleShot(durationMs, [&] { stopFlag.store(1); });
    QTimer reader;
    reader.setInterval(1000);
    QObject::connect(&reader, &QTimer::timeout, [&] { (void)sensors->read(); });
    if (sensors)
        reader.start();
    const std::uint64_t stepsBefore = bench::burnStepsDone();
    const std::clock_t processorStart = std::clock();
    benchmarks::dirtyVectorState();
    const auto start = std::chrono::steady_clock::now();
    if (bench::runBurnIn(stopFlag))
        std::exit(1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const auto steps = static_cast<double>(bench::burnStepsDone() - stepsBefore);
    return {steps / seconds, steps / processor};
}

QString readingText(const platform::SensorReading& reading)
{
    QString text = reading.hottestCelsius ? QString::number(*reading.hottestCelsius) + " C" : "no temperature";
    return text + (reading.meanClockMHz ? ", " + QString::number(*reading.meanClockMHz) + " MHz" : ", no clock");
}

// The fastest of each, alternating, so a slow spell of the host meets both.
// Returns the ratio per processor-second, which the host's other guests
// blur far less than the one per second.
double printSensorCost(int rounds, const QString& root)
{
    const platform::Sensors sensors(root);
    constexpr int Reads = 1000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Reads; ++i)
        (void)sensors.read();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("sensors under %s: %s, %.1f us a reading\n", qPrintable(root), qPrintable(readingText(sensors.read())),
                us / Reads);
    BurnRate off;
    BurnRate on;
    for (int r = 0; r < rounds; ++r) {
        const BurnRate without = burnRate(3000, nullptr);
        const BurnRate with = burnRate(3000, &sensors);
        off = {std::max(off.perSecond, without.perSecond), std::max(off.perProcessorSecond, without.perProcessorSecond)};
        on = {std::max(on.perSecond, with.perSecond), std::max(on.perProcessorSecond, with.perProcessorSecond)};
    }
    std::printf("burn-in steps/s: sensors read %.1f million, not read %.1f million, ratio %.3f\n", on.perSecond / 1e6,
                off.perSecond / 1e6, on.perSecond / off.perSecond);
    std::printf("burn-in steps per processor-second: sensors read %.1f million, not read %.1f million, ratio %.3f\n",
                on.perProcessorSecond / 1e6, off.perProcessorSecond / 1e6,
                on.perProcessorSecond / off.perProcessorSecond);
    std::fflush(stdout);
    return on.perProcessorSecond / off.perProcessorSecond;
}

// Every test once more on every logical processor at once, `rounds`
// rounds as the terminal's --threads all --per-processor runs them: each
// round one single-thread repetition pinned on each processor in turn, then
// one on all threads. A round's scaling is the threads' speeds over the sum
// of the processors' own speeds, so a processor slower than another (a
// virtual machine's often is, for seconds at a time) does not read as poor
// scaling. Returns the worst test's median scaling.
double printThreadedRuns(int rounds)
{
    const std::vector<int> processors = platform::allowedProcessors();
    const int threads = static_cast<int>(processors.size());
    struct : bench::RunObserver {
        void testStarted(int) override {}
        void testFinished(int) override {}
    } quiet;
    double worst = std::numeric_limits<double>::infinity();
    for (int test = 1; test <= bench::TestCount; ++test) {
        bench::RunRequest request;
        request.ticked[test] = true;
        request.repetitions = rounds;
        bench::RunResults single, threaded;
        bench::Rounds all;
        std::atomic<int> cancelFlag{0};
        benchmarks::dirtyVectorState();
        bench::runRounds(request, {}, threads, single, threaded, all, cancelFlag, quiet, processors);
        const bench::TestRounds& own = all[test];
        std::printf("test %d on %d threads: alone", test, threads);
        for (std::size_t p = 0; p < processors.size(); ++p)
            std::printf(" %.0f ms (processor %d)", bench::spreadOf(own.processorUs(p)).min / 1000, processors[p]);
        std::printf(", each thread");
        for (const std::vector<double>& us : own.threadUs())
            std::printf(" %.0f ms", bench::spreadOf(us).min / 1000);
        const double scaling = bench::spreadOf(own.scalings()).median;
        worst = std::min(worst, scaling);
        std::printf(", scaling %.2f\n", scaling);
        std::fflush(stdout);
    }
    return worst;
}

// Fastest milliseconds of each test, for each kind of placed copy.
struct Placements {
    Times fastestLined{}, slowestLined{}; // the program's way
    Times fastestLoose{}, slowestLoose{}; // loops where the compiler put them
    Times plain{};                        // the plain loop's best placement
    Times program{};                      // the program's own copy, unpumped
};

// Each copy's time, in the order of the shifts.
void printCopies(int test, const char* kind, const std::vector<benchmarks::PlacedCopy>& copies,
                 const std::vector<double>& ms, bool codeLines)
{
    std::printf("test %d %s:", test, kind);
    for (std::size_t c = 0; c < copies.size(); ++c)
        if (copies[c].codeLines == codeLines)
            std::printf(" %.0f", ms[c]);
    std::printf(" ms\n");
}

// Every placed copy of every test and the program's own, `rounds` rounds,
// each round the copies in turn so a slow spell of the host meets them all;
// a copy's fastest counts, in processor time.
Placements timePlacedCopies(int rounds, const std::atomic<int>& cancelFlag)
{
    const std::vector<benchmarks::PlacedCopy>& copies = benchmarks::placedCopies();
    const double inf = std::numeric_limits<double>::infinity();
    const auto context = bench::WorkloadContext::unpumped(cancelFlag);
    std::printf("placed copies' shifts:");
    for (const benchmarks::PlacedCopy& copy : copies)
        if (copy.codeLines)
            std::printf(" %d", copy.shift);
    std::printf(" bytes\n");
    Placements result;
    for (int test = 1; test <= bench::TestCount; ++test) {
        const auto keepFastest = [test](double& fastest, auto run) {
            fastest = std::min(fastest, timeRepetition(test, run, true));
        };
        std::vector<double> workload(copies.size(), inf), plain(copies.size(), inf);
        double program = inf;
        for (int r = 0; r < rounds; ++r) {
            keepFastest(program, [&](bench::Workspace& ws) {
                auto own = context;
                return bench::runWorkload(test, ws, own);
            });
            for (std::size_t c = 0; c < copies.size(); ++c) {
                keepFastest(workload[c], [&](bench::Workspace& ws) { return copies[c].workload(test, ws, context); });
                if (!copies[c].codeLines) // the plain loop is the same in both kinds of copy
                    keepFastest(plain[c], [&](bench::Workspace& ws) {
                        std::uint32_t seed = 0;
                        copies[c].plain(test, ws, seed, cancelFlag);
                        return true;
                    });
            }
        }
        result.program[test] = program;
        result.fastestLined[test] = result.fastestLoose[test] = result.plain[test] = inf;
        for (std::size_t c = 0; c < copies.size(); ++c) {
            double& fastest = copies[c].codeLines ? result.fastestLined[test] : result.fastestLoose[test];
            double& slowest = copies[c].codeLines ? result.slowestLined[test] : result.slowestLoose[test];
            fastest = std::min(fastest, workload[c]);
            slowest = std::max(slowest, workload[c]);
            result.plain[test] = std::min(result.plain[test], plain[c]);
        }
        printCopies(test, "with code lines", copies, workload, true);
        printCopies(test, "without", copies, workload, false);
        printCopies(test, "plain loop", copies, plain, false);
        std::printf("test %d placed at %zu shifts: with code lines ratio %.2f, without %.2f\n", test,
                    copies.size() / 2, result.slowestLined[test] / result.fastestLined[test],
                    result.slowestLoose[test] / result.fastestLoose[test]);
        std::fflush(stdout);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double burnInRatio = printBurnIn();
    const QString sensorRoot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/");
    const double sensorsRatio = printSensorCost(rounds, sensorRoot);

    // A zero timer fires once per event-loop pass: it counts the dispatches.
    long dispatches = 0;
    QTimer counter;
    counter.setInterval(0);
    QObject::connect(&counter, &QTimer::timeout, [&] { ++dispatches; });
    counter.start();

    std::atomic<int> cancelFlag{0};
    double worst = 0;
    Times pumpedMs{}, bareMs{};
    long dispatchCount[bench::TestCount + 1] = {};
    // Every version of a test on one processor: another may be slower for a
    // while (a virtual machine's often is), which is not the pump's cost.
    std::optional<platform::KeptProcessors> kept(std::in_place);
    platform::pinCallingThread(platform::allowedProcessors().front());
    for (int test = 1; test <= bench::TestCount; ++test) {
        double pumped = std::numeric_limits<double>::infinity();
        double bare = pumped;
        double spentMs = 0;
        for (int r = 0; r < rounds || spentMs < MinimumMsPerTest; ++r) {
            {
                platform::PumpTicker ticker;
                dispatches = 0;
                const double ms = timeWorkload(test, bench::WorkloadContext::windowed(cancelFlag));
                spentMs += ms;
                if (ms < pumped) {
                    pumped = ms;
                    dispatchCount[test] = dispatches;
                }
            }
            const double ms = timeWorkload(test, bench::WorkloadContext::unpumped(cancelFlag));
            spentMs += ms;
            bare = std::min(bare, ms);
        }
        const double ratio = pumped / bare;
        worst = std::max(worst, ratio);
        pumpedMs[test] = pumped;
        bareMs[test] = bare;
        std::printf("test %d: pumped %.0f ms, bare %.0f ms, ratio %.2f\n", test, pumped, bare, ratio);
        std::fflush(stdout);
    }
    counter.stop();
    for (int test = 1; test <= bench::TestCount; ++test)
        std::printf("score %d: %d (%ld dispatches)\n", test,
                    bench::scoreForAverage(static_cast<std::int32_t>(pumpedMs[test])), dispatchCount[test]);
    std::printf("worst ratio %.2f\n", worst);
    std::fflush(stdout);

    const Placements placed = timePlacedCopies(std::min(rounds, 3), cancelFlag);
    kept.reset();
    double worstPlacement = 0;
    double worstOverPlain = 0;
    for (int test = 1; test <= bench::TestCount; ++test) {
        const double overPlain = placed.program[test] / placed.plain[test];
        worstPlacement = std::max(worstPlacement, placed.slowestLined[test] / placed.fastestLined[test]);
        worstOverPlain = std::max(worstOverPlain, overPlain);
        std::printf("test %d: the program's copy %.0f ms, plain loop %.0f ms, ratio %.2f\n", test,
                    placed.program[test], placed.plain[test], overPlain);
    }
    std::fflush(stdout);

    const double scaling = printThreadedRuns(rounds);
    std::printf("worst placement ratio %.2f\nworst ratio over the plain loop %.2f\nworst scaling %.2f\n",
                worstPlacement, worstOverPlain, scaling);
    std::fflush(stdout);
    const bool met = aimsMet({
        {"burn-in ratio", burnInRatio, 2, 0.95, Unbounded, "0.95 or more"},
        {"sensors ratio (per processor-second)", sensorsRatio, 3, 0.98, 1.02, "within 2 % of 1"},
        {"worst pump ratio", worst, 2, 0, 1.05, "1.05 or less"},
        {"worst placement ratio", worstPlacement, 2, 0, 1.05, "1.05 or less"},
        {"worst ratio over the plain loop", worstOverPlain, 2, 0, 1.10, "1.10 or less"},
        {"worst scaling", scaling, 2, 0.95, Unbounded, "0.95 or more"},
    });
    return met ? 0 : 1;
}
