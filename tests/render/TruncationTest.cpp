// Saturating truncation: toward zero inside the range, the range's ends beyond it, 0 for NaN.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Truncation.h"

// Feeds a table of doubles through truncToInt32 and compares each result exactly, going on to the
// remaining rows after a mismatch.
TEST(Truncation, TowardZeroSaturatingNaNAsZero)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr int32_t least = std::numeric_limits<int32_t>::min();
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    // A double holds halves exactly at this size, so the rows sit right at the edges: 2147483646.5
    // drops to most - 1, 2147483648.0 is one past most.
    const struct {
        double value;
        int32_t want;
    } cases[] = {
        {0.0, 0},           {2.9, 2},           {-2.9, -2},
        {2147483646.5, most - 1},               {-2147483647.5, least + 1},
        {2147483648.0, most},                   {-2147483649.0, least},
        {1e300, most},      {-1e300, least},    {inf, most},
        {-inf, least},      {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncToInt32(c.value), c.want) << c.value;
}
