#include <gtest/gtest.h>

#include "bench/burnin.h"
#include "platform/core/affinity.h"

#include <map>
#include <set>
#include <thread>

// The burn-in takes any other value for a wrong result, so a healthy
// processor must give exactly this one, from the start value and ever after.
TEST(BurnStep, GivesTheDoubleNearest121FromOneAndFromItself)
{
    EXPECT_EQ(bench::burnStep(1.0), bench::BurnValue);
    EXPECT_EQ(bench::burnStep(bench::BurnValue), bench::BurnValue);
}

// One processor at a time, each in turn, cycling: the step runs where the
// burn-in says, each processor's steps are counted as its own, and a wrong
// result names the processor and the cycle.
TEST(BurnInEach, LoadsEachProcessorInTurnAndNamesTheWrongOne)
{
    const std::vector<int> processors = platform::allowedProcessors();
    const int count = static_cast<int>(processors.size());
    std::map<int, std::set<int>> ranOn; // place: processors the step saw
    std::map<int, std::uint64_t> steps; // place: steps made
    bench::setBurnStepHook([&](int place, double x) {
        ++steps[place];
        ranOn[place].insert(platform::currentProcessor().value_or(0)); // 0: anywhere, where none is told
        const auto loaded = bench::loadedProcessor();
        if (place == count && loaded && loaded->cycle == 2)
            return 1.5;
        return bench::burnStep(x);
    });
    std::atomic<int> stopFlag{bench::StopCleared};
    std::thread([&] { // on a thread of its own: the runner's mask stays whole
        const bench::ProcessorBurn burn = bench::runBurnInEach(stopFlag, processors, std::chrono::milliseconds(20));
        bench::setBurnStepHook({});
        ASSERT_TRUE(burn.fault);
        EXPECT_EQ(burn.fault->processor, processors.back());
        EXPECT_EQ(burn.fault->cycle, 2);
        EXPECT_EQ(burn.fault->thread, count);
        EXPECT_EQ(burn.fault->value, 1.5);
        EXPECT_EQ(burn.loaded.size(), processors.size());
        ASSERT_EQ(burn.steps.size(), processors.size());
        for (int place = 1; place <= count; ++place)
            EXPECT_EQ(burn.steps[static_cast<std::size_t>(place - 1)], steps[place]) << place;
        EXPECT_EQ(platform::allowedProcessors(), processors); // given back
    }).join();
    EXPECT_EQ(stopFlag.load(), bench::StopRequested);
    EXPECT_FALSE(bench::loadedProcessor());
    for (int place = 1; place <= count; ++place)
        EXPECT_EQ(ranOn[place], std::set<int>{processors[static_cast<std::size_t>(place - 1)]}) << place;
}
