#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/burnin.h"
#include "bench/rounds.h"
#include "bench/testrun.h"
#include "bench/workloads.h"
#include "platform/core/computethread.h"
#include "platform/core/x87control.h"
#include "policies.h"

// A thread may start with the x87 unit at 53-bit precision (some hosts and
// libraries leave it so). The runs and the burn-in set their own precision,
// and give the thread its setting back afterwards.

namespace {

using platform::x87::control;
using platform::x87::Precision53;
using platform::x87::Precision64;
using platform::x87::PrecisionMask;
using platform::x87::setControl;

class At53Bits : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = control();
        setControl(at53);
    }
    void TearDown() override { setControl(original); }

    unsigned short original = 0;
    const unsigned short at53 = static_cast<unsigned short>((control() & ~PrecisionMask) | Precision53);
};

std::vector<double> test2Values()
{
    benchtest::TracingPolicy<double> policy;
    policy.cancelInPump = 9; // one pass of eight steps, then the first of the next
    bench::Workspace ws;
    bench::runWorkload(2, ws, policy);
    return policy.values;
}

} // namespace

TEST_F(At53Bits, TheBareStepWouldGoWrong)
{
    // What the burn-in saw before it set the precision itself.
    EXPECT_EQ(bench::burnStep(1.0), 1.2100000000000002);
}

TEST_F(At53Bits, BurnInRunsCleanAndLeavesTheSettingAsItWas)
{
    std::atomic<int> stopFlag{0};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stopFlag.store(1);
    });
    const auto fault = bench::runBurnIn(stopFlag);
    stopper.join();

    EXPECT_FALSE(fault.has_value()) << "wrong value " << fault->value << " on thread " << fault->thread;
    EXPECT_EQ(control(), at53);
}

// The runs set the precision on the thread that computes, while it computes.
TEST_F(At53Bits, RunsComputeAtFullPrecisionAndLeaveTheSettingAsItWas)
{
    struct Watch : bench::RunObserver {
        std::vector<unsigned short> precision;
        void testStarted(int) override {}
        void testFinished(int) override {}
        void repetitionStarted(int, int) override { precision.push_back(control() & PrecisionMask); }
    } watch;
    bench::RunRequest request;
    request.ticked[1] = true;
    bench::RunResults results;
    std::atomic<int> cancelFlag{0};

    bench::RunResults threaded;
    bench::Rounds rounds;
    bench::runRounds(request, {}, 1, results, threaded, rounds, cancelFlag, watch); // the terminal's
    bench::runTestsLive(request, results, cancelFlag, watch);                       // the windows
    EXPECT_EQ(watch.precision, (std::vector<unsigned short>{Precision64, Precision64}));
    EXPECT_EQ(control(), at53);
}

TEST_F(At53Bits, Test2UnderTheRunsSettingGivesTheValuesOfAFullPrecisionThread)
{
    std::vector<double> scoped;
    {
        const platform::ComputeThreadScope computeScope;
        scoped = test2Values();
    }
    EXPECT_EQ(control(), at53);
    EXPECT_NE(test2Values(), scoped); // what 53 bits alone would give

    setControl(original);
    EXPECT_EQ(scoped, test2Values());
}
