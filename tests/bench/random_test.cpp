/*
 * Pins the random generator's output from seed 0 and at chosen seeds, set by inverting its step.
 */
#include <gtest/gtest.h>

#include "bench/workloads.h"
#include "policies.h"

using benchtest::SeedGuard;

TEST(Random, FirstValuesFromProgramStart)
{
    SeedGuard guard;
    bench::randomSeed() = 0;
    // Seed 0 steps to 1, which scales to 0; the next step gives 134775814, hence 3137993.
    const std::int32_t expected[] = {0, 3137993, 86104846, 20258096, 27292126, 67165441};
    for (std::int32_t value : expected)
        EXPECT_EQ(bench::random(bench::RandomRange), value);
}

TEST(Random, EndsOfTheRangeNeedTheFull64BitProduct)
{
    SeedGuard guard;
    // The seed that steps to s is (s - 1) * K^-1 (mod 2^32).
    std::uint32_t inverse = 134775813u;
    // Newton's iteration doubles the correct low bits: an odd number is its own inverse modulo 8,
    // so 3 bits become 6, 12, 24, then over 32.
    for (int n = 0; n < 5; ++n)
        inverse *= 2u - 134775813u * inverse;
    ASSERT_EQ(134775813u * inverse, 1u);

    struct Case {
        std::uint32_t nextSeed;
        std::int32_t value;
    } cases[] = {
        {0u, 0},
        {0xFFFFFFFFu, 99'999'999},
        {0x80000000u, 50'000'000},
        {42u, 0}, // 42e8 / 2^32 < 1
        {43u, 1},
    };
    for (const Case& c : cases) {
        bench::randomSeed() = (c.nextSeed - 1u) * inverse;
        EXPECT_EQ(bench::random(bench::RandomRange), c.value) << "next seed " << c.nextSeed;
        EXPECT_EQ(bench::randomSeed(), c.nextSeed);
    }
}
