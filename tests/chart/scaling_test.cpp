/*
 * Checks how four values become bar percentages and how a percentage becomes a width in pixels.
 * One table drives the scaling test, with largest values of 100 and more, between 1 and 99, and at
 * or below zero, and with ties. The width test starts from percentages of its own.
 */
#include "chart/scaling.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using chart::RowValues;

// Times 100 this leaves the 32-bit range; the table expects Min32 back, not a wrapped number.
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// Rows: user, reference 1, 2, 3.
struct Case {
    const char* what;
    RowValues values;
    // Empty where the user's value shares the top with a reference. Ties among references alone
    // still give percentages, and a largest value of 0 or less without the user's tie gives four
    // zeros.
    std::optional<RowValues> percents; // nothing: the "error" outcome
};

// With 2767 largest the divisor is 2767 / 100 = 27: 1905 / 27 gives 70, and 2767 / 27 = 102 is
// capped at 100. Below 100 that divisor would be 0, so the figures are value * 100 / largest, as
// 50 * 100 / 99 = 50. Fractions drop towards zero: -500 / 27 gives -18.
const Case cases[] = {
    {"reference 1 largest, divisor 27 truncated", {0, 2767, 1905, 1203}, RowValues{0, 100, 70, 44}},
    {"value below the largest capped at 100", {2760, 2767, 1905, 1203}, RowValues{100, 100, 70, 44}},
    {"reference 2 largest", {500, 1000, 3000, 2000}, RowValues{16, 33, 100, 66}},
    {"reference 3 largest", {100, 200, 300, 1234}, RowValues{8, 16, 25, 100}},
    {"user largest", {5000, 2767, 1905, 1203}, RowValues{100, 55, 38, 24}},
    {"three references tie above the user", {0, 3200, 3200, 3200}, RowValues{0, 100, 100, 100}},
    {"references 1 and 3 tie", {1000, 3000, 1500, 3000}, RowValues{33, 100, 50, 100}},
    {"references 1 and 2 tie, divisor 35", {3000, 3554, 3554, 2000}, RowValues{85, 100, 100, 57}},
    {"references 2 and 3 tie", {1000, 2000, 4000, 4000}, RowValues{25, 50, 100, 100}},
    {"largest 199: divisor 1, 100..198 all full", {99, 199, 100, 198}, RowValues{99, 100, 100, 100}},
    {"largest exactly 100: each its own percentage", {100, 50, 99, 0}, RowValues{100, 50, 99, 0}},
    {"negative reference not raised", {0, 2767, -500, 1203}, RowValues{0, 100, -18, 44}},
    {"largest 99: in proportion", {50, 99, 33, 0}, RowValues{50, 100, 33, 0}},
    {"largest 1", {0, 1, -1, 0}, RowValues{0, 100, -100, 0}},
    {"largest 0, user below it: all empty", {-5, 0, -3, -10}, RowValues{0, 0, 0, 0}},
    {"largest negative: all empty", {-10, -3, -3, -20}, RowValues{0, 0, 0, 0}},
    {"most negative value below a small largest", {Min32, 1, 0, 0}, RowValues{Min32, 100, 0, 0}},
    {"user ties reference 1 at the top", {3200, 3200, 1000, 500}, std::nullopt},
    {"user ties reference 3 at the top", {3200, 100, 200, 3200}, std::nullopt},
    {"all four equal", {0, 0, 0, 0}, std::nullopt},
    {"user ties a reference below 100", {-3, -3, -5, -5}, std::nullopt},
};

TEST(ScaleBars, CasesOfTheLargestValue)
{
    for (const Case& c : cases)
        EXPECT_EQ(chart::scaleBars(c.values), c.percents) << c.what;
}

TEST(ScaleBars, WidthsInPixels)
{
    EXPECT_EQ(chart::barWidth(100), 200);
    EXPECT_EQ(chart::pictureWidth(chart::barWidth(100)), 198);
    EXPECT_EQ(chart::barWidth(44), 88);
    // The picture is 2 pixels narrower than its bar with no floor at zero, so an empty bar gives
    // -2.
    EXPECT_EQ(chart::pictureWidth(chart::barWidth(0)), -2);
    // The doubled value does not fit 32 bits, so the expected product is formed in 64.
    EXPECT_EQ(chart::barWidth(Min32), 2 * std::int64_t{Min32});
}

} // namespace
