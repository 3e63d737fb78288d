#include "platform/core/affinity.h"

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
            ASSERT_TRUE(platform::runOnlyOn({processor}));
            EXPECT_EQ(platform::currentProcessor(), processor);
            EXPECT_EQ(platform::allowedProcessors(), std::vector<int>{processor});
        }
        EXPECT_FALSE(platform::runOnlyOn({-1}));
        EXPECT_TRUE(platform::runOnlyOn(allowed));
    }).join();
    EXPECT_EQ(platform::allowedProcessors(), allowed);
}

} // namespace
