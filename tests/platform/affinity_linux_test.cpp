/*
 * Checks pinning threads to processors against the real machine, with the processors the runner
 * may use as the baseline. Linux keeps the mask per thread, so each test changes it only inside a
 * thread it joins, then compares the runner's own mask with the baseline.
 */
#include "platform/core/affinity.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// On a thread of its own, so the test runner's mask stays whole.
TEST(Affinity, PinnedThreadRunsThereAndOnlyThere)
{
    const std::vector<int> allowed = platform::allowedProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end()));
    std::thread([&] {
        for (const int processor : allowed) {
            // A failed ASSERT leaves only this lambda; the thread is still joined and the runner's
            // mask still compared.
            ASSERT_TRUE(platform::runOnlyOn({processor}));
            EXPECT_EQ(platform::currentProcessor(), processor);
            EXPECT_EQ(platform::allowedProcessors(), std::vector<int>{processor});
        }
        EXPECT_FALSE(platform::runOnlyOn({-1}));
        // Widening from one processor back to the full list must work too.
        EXPECT_TRUE(platform::runOnlyOn(allowed));
    }).join();
    EXPECT_EQ(platform::allowedProcessors(), allowed);
}

// As taskset: a thread started after the choice inherits it.
TEST(Affinity, ChosenProcessorsReachLaterThreads)
{
    const std::vector<int> allowed = platform::allowedProcessors();
    std::thread([&] {
        platform::chooseProcessors({allowed.back()});
        std::vector<int> inherited;
        // Started after the choice, because a thread copies its creator's mask when it is made.
        // The join comes before inherited is read.
        std::thread([&] { inherited = platform::allowedProcessors(); }).join();
        EXPECT_EQ(inherited, std::vector<int>{allowed.back()});
        EXPECT_TRUE(platform::processorsChoosable());
        // A refused choice throws here, where runOnlyOn returns false.
        EXPECT_THROW(platform::chooseProcessors({-1}), platform::Error);
    }).join();
    EXPECT_EQ(platform::allowedProcessors(), allowed);
}

} // namespace
