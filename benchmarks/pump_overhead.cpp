// First runs the burn-in for a few seconds and prints how many logical
// processors it kept busy (process processor time over wall time; the aim is
// at least 0.9 of them). Then times each workload with the program's event
// pump (ticker running, events really dispatched) and with the pump that does
// nothing (the terminal run's), alternating, and prints the ratio. The pump
// must cost at most 5 %.
//
//   brontel-bench [rounds]   each round runs both versions of a test, one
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    printBurnInLoad();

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
