#include <gtest/gtest.h>

#include "bench/burnin.h"

// The burn-in takes any other value for a wrong result, so a healthy
// processor must give exactly this one, from the start value and ever after.
TEST(BurnStep, GivesTheDoubleNearest121FromOneAndFromItself)
{
    EXPECT_EQ(bench::burnStep(1.0), bench::BurnValue);
    EXPECT_EQ(bench::burnStep(bench::BurnValue), bench::BurnValue);
}
