// First runs the burn-in for a few seconds and prints how many logical
// processors it kept busy (process processor time over wall time; the aim is
// at least 0.9 of them). Then times each workload with the program's event
// pump (ticker running, events really dispatched) and with the pump that does
// nothing (the terminal run's), alternating, and prints the ratio. The pump
// must cost at most 5 %. Between the two, the burn-in's steps per second
// with the sensors read every second (as the terminal's burn-in does) and
// without, alternating: the reading must cost nothing measurable (2 %).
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
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "bench/burnin.h"
#include "bench/testrun.h"
#include "bench/workloads.h"
#include "platform/sensors.h"

namespace {

constexpr double MinimumMsPerTest = 10'000;

template <class Policy>
double timeWorkload(int test, Policy& policy)
{
    bench::Workspace ws;
    const auto start = std::chrono::steady_clock::now();
    if (!bench::runWorkload(test, ws, policy)) {
        std::fprintf(stderr, "test %d was cancelled\n", test);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void printBurnInLoad()
{
    std::atomic<int> stopFlag{0};
    QTimer::singleShot(3000, [&] { stopFlag.store(1); }); // delivered by the burn-in's own pump
    const std::clock_t processorStart = std::clock();     // all threads of the process
    const auto wallStart = std::chrono::steady_clock::now();
    if (const auto fault = bench::runBurnIn(stopFlag)) {
        std::fprintf(stderr, "%s\n", qPrintable(bench::burnFaultMessage(*fault)));
        std::exit(1);
    }
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("burn-in load: %.2f of %d processors\n", processor / wall, bench::burnThreadCount());
    std::fflush(stdout);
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
void printSensorCost(int rounds, const QString& root)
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
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    printBurnInLoad();
    printSensorCost(rounds, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/"));

    // A zero timer fires once per event-loop pass: it counts the dispatches.
    long dispatches = 0;
    QTimer counter;
    counter.setInterval(0);
    QObject::connect(&counter, &QTimer::timeout, [&] { ++dispatches; });
    counter.start();

    std::atomic<int> cancelFlag{0};
    double worst = 0;
    double pumpedMs[bench::TestCount + 1] = {};
    long dispatchCount[bench::TestCount + 1] = {};
    for (int test = 1; test <= bench::TestCount; ++test) {
        double pumped = std::numeric_limits<double>::infinity();
        double bare = pumped;
        double spentMs = 0;
        for (int r = 0; r < rounds || spentMs < MinimumMsPerTest; ++r) {
            {
                platform::PumpTicker ticker;
                bench::LivePolicy live{cancelFlag};
                dispatches = 0;
                const double ms = timeWorkload(test, live);
                spentMs += ms;
                if (ms < pumped) {
                    pumped = ms;
                    dispatchCount[test] = dispatches;
                }
            }
            bench::NoPumpPolicy barePolicy{cancelFlag};
            const double ms = timeWorkload(test, barePolicy);
            spentMs += ms;
            bare = std::min(bare, ms);
        }
        const double ratio = pumped / bare;
        worst = std::max(worst, ratio);
        pumpedMs[test] = pumped;
        std::printf("test %d: pumped %.0f ms, bare %.0f ms, ratio %.2f\n", test, pumped, bare, ratio);
        std::fflush(stdout);
    }
    for (int test = 1; test <= bench::TestCount; ++test)
        std::printf("score %d: %d (%ld dispatches)\n", test,
                    bench::scoreForAverage(static_cast<std::int32_t>(pumpedMs[test])), dispatchCount[test]);
    std::printf("worst ratio %.2f\n", worst);
    return 0;
}
