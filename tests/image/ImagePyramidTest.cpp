// The picture's pyramid: each level the rounded 2 x 2 means of the one above, odd sizes rounded
// up with the last column or row standing for its missing neighbour, or column 0 where the
// panorama closes; no pyramid when it is cancelled or memory cannot be had.

#include "ImagePyramid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "FailingArrayAllocator.h"

// The levels' pixels are asked for with array new, which the failing allocator can refuse.
using failingAllocator::allocationsBeforeFailure;
using failingAllocator::liveBlocks;

namespace {

struct Size {
    int32_t width, height;
    bool operator==(const Size&) const = default;
};

std::vector<Size> levelSizes(const ImagePyramid& pyramid)
{
    std::vector<Size> sizes;
    for (const ImagePyramid::Level& level : pyramid.levels())
        sizes.push_back({level.width, level.height});
    return sizes;
}

std::vector<uint32_t> pixelsOf(const ImagePyramid::Level& level)
{
    return {level.pixels.get(), level.pixels.get() + level.width * level.height};
}

const std::atomic<bool> notCancelled{false};

TEST(ImagePyramid, LevelsHalveRoundingUpToOnePixel)
{
    const struct {
        Size picture;
        std::vector<Size> levels;
    } cases[] = {
        {{8, 4}, {{4, 2}, {2, 1}, {1, 1}}},
        {{5, 3}, {{3, 2}, {2, 1}, {1, 1}}},
        {{1, 6}, {{1, 3}, {1, 2}, {1, 1}}},
        {{1, 1}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<uint32_t> picture(size_t(c.picture.width) * c.picture.height, 0);
        const auto pyramid = ImagePyramid::build(picture.data(), c.picture.width,
                                                 c.picture.height, false, notCancelled);
        ASSERT_TRUE(pyramid);
        EXPECT_EQ(pyramid->source(), picture.data());
        EXPECT_EQ(levelSizes(*pyramid), c.levels) << c.picture.width << "x" << c.picture.height;
    }
}

// A 3 x 3 picture: its first level's pixels are the means of the blocks, each channel rounded
// halves up; the last column (and row) of the odd size pairs with itself, or, where the panorama
// closes, the last column with column 0.
TEST(ImagePyramid, EachPixelIsTheRoundedMeanOfItsBlock)
{
    const std::vector<uint32_t> picture = {
        0x000000, 0x010203, 0xFFFFFF,  //
        0x020406, 0x03070B, 0x102030,  //
        0x808080, 0x818181, 0x404040,  //
    };
    const struct {
        bool closes;
        std::vector<uint32_t> level;
    } cases[] = {
        // Red (0 + 1 + 2 + 3 + 2) >> 2 = 2: the mean 1.5 rounded up; blue (0 + 3 + 6 + 11 + 2)
        // >> 2 = 5. The last block of the first row pairs columns 2 and 2: blue (0xFF + 0xFF +
        // 0x30 + 0x30 + 2) >> 2 = 0x98.
        {false, {0x020305, 0x889098, 0x818181, 0x404040}},
        // Columns 2 and 0: blue (0xFF + 0 + 0x30 + 6 + 2) >> 2 = 0x4D.
        {true, {0x020305, 0x44494D, 0x818181, 0x606060}},
    };
    for (const auto& c : cases) {
        const auto pyramid = ImagePyramid::build(picture.data(), 3, 3, c.closes, notCancelled);
        ASSERT_TRUE(pyramid);
        EXPECT_EQ(pixelsOf(pyramid->levels()[0]), c.level) << "closes " << c.closes;
    }
}

// No pyramid, and no level left behind, when it is cancelled or when any level's memory cannot
// be had (8 x 4: levels 4 x 2, 2 x 1 and 1 x 1).
TEST(ImagePyramid, NoneWhenCancelledOrWithoutMemory)
{
    const std::vector<uint32_t> picture(8 * 4, 0x123456);
    const std::atomic<bool> cancelled{true};
    liveBlocks = 0;
    EXPECT_FALSE(ImagePyramid::build(picture.data(), 8, 4, true, cancelled));
    EXPECT_EQ(liveBlocks, 0);
    for (const int failAt : {0, 1, 2}) {
        allocationsBeforeFailure = failAt;
        EXPECT_FALSE(ImagePyramid::build(picture.data(), 8, 4, true, notCancelled)) << failAt;
        allocationsBeforeFailure = -1;
        EXPECT_EQ(liveBlocks, 0) << failAt;
    }
}

}  // namespace
