// The packed bilinear blend against the blend worked out channel by channel in real numbers and
// rounded once, for every pair of fractions (up to 256, as the vector fill uses at the last
// column and row) and a spread of pixels: extremes in every corner and random ones.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "SourceSampler.h"

namespace {

// The exact blend of one channel, rounded to the nearest level, halves up.
uint32_t channelBlend(const uint32_t (&corner)[4], int shift, uint32_t fx, uint32_t fy)
{
    const auto channel = [&](int i) { return double(corner[i] >> shift & 255); };
    const double x = fx / 256.0, y = fy / 256.0;
    const double top = channel(0) * (1 - x) + channel(1) * x;
    const double bottom = channel(2) * (1 - x) + channel(3) * x;
    return uint32_t(std::floor(top * (1 - y) + bottom * y + 0.5));
}

TEST(BilinearBlend, EqualsTheExactBlendRoundedOnce)
{
    std::vector<std::array<uint32_t, 4>> corners;
    for (uint32_t mask = 0; mask < 16; ++mask)  // each corner black or white
        corners.push_back({mask & 1 ? 0xFFFFFFu : 0, mask & 2 ? 0xFFFFFFu : 0,
                           mask & 4 ? 0xFFFFFFu : 0, mask & 8 ? 0xFFFFFFu : 0});
    std::mt19937 random(5);
    for (int i = 0; i < 48; ++i)  // the top byte must not matter
        corners.push_back({uint32_t(random()), uint32_t(random()), uint32_t(random()),
                           uint32_t(random())});

    int64_t wrong = 0;
    for (const auto& four : corners) {
        const uint32_t corner[4] = {four[0], four[1], four[2], four[3]};
        for (uint32_t fx = 0; fx <= 256; ++fx)
            for (uint32_t fy = 0; fy <= 256; ++fy) {
                uint32_t want = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    want |= channelBlend(corner, shift, fx, fy) << shift;
                wrong += kernel::bilinearBlend(corner[0], corner[1], corner[2], corner[3], fx,
                                               fy) != want;
            }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
