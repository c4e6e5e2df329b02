// The two-channels-per-multiplication blend against the blend written channel by channel, for
// every pair of channel values and every fraction.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "SourceSampler.h"

namespace {

// a + floor((b - a) x f / 256), the per-channel rule with an arithmetic shift.
uint32_t channelBlend(uint32_t a, uint32_t b, uint32_t f)
{
    return uint32_t(int32_t(a) +
                    int32_t(std::floor((int32_t(b) - int32_t(a)) * int32_t(f) / 256.0)));
}

TEST(BilinearBlend, EqualsTheChannelByChannelResultForEveryInput)
{
    int64_t wrong = 0;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) {
            // Each channel sees another pair of values; the top byte must not matter.
            const uint32_t first = 0xFF000000u | (a ^ 0x5Au) << 16 | (255 - a) << 8 | a;
            const uint32_t second = 0x7F000000u | (255 - b) << 16 | (b ^ 0xA5u) << 8 | b;
            for (uint32_t f = 0; f < 256; ++f) {
                uint32_t want = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    want |= channelBlend(first >> shift & 255, second >> shift & 255, f) << shift;
                wrong += kernel::blend(first, second, f) != want;
            }
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
