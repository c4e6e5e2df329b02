/*
 * Builds successive halvings of a picture, each averaged from the level just before it. build
 * allocates a level, has halve fill it and appends it, until both sides are 1; a 1 x 1 picture
 * gets no levels. The source is referenced, not copied.
 */
#include "ImagePyramid.h"

#include <new>

namespace {

// The rounded mean of four pixels, each channel on its own: (a + b + c + d + 2) >> 2. Two
// channels 16 bits apart are summed at a time.
uint32_t boxMean(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const auto sum = [&](uint32_t mask) {
        return (a & mask) + (b & mask) + (c & mask) + (d & mask);
    };
    // Each even channel has eight clear bits above it, so its sum, at most 4 * 255 + 2 = 1022,
    // cannot carry into the other. The mask drops the bits shifted down from the upper one.
    const uint32_t evens = (sum(0x00FF00FFu) + 0x00020002u) >> 2 & 0x00FF00FFu;
    const uint32_t odds = ((sum(0xFF00FF00u) >> 8) + 0x00020002u) >> 2 & 0x00FF00FFu;
    return evens | odds << 8;
}

// The level below `above` (width x height) into `below`; false when cancelled.
bool halve(const uint32_t* above, int32_t width, int32_t height, bool closes, uint32_t* below,
           int32_t belowWidth, int32_t belowHeight, const std::atomic<bool>& cancel)
{
    for (int32_t y = 0; y < belowHeight; ++y) {
        if (cancel.load(std::memory_order_relaxed)) return false;
        const uint32_t* upper = above + ptrdiff_t(2 * y) * width;
        // With height 5 the last y is 2 and row 5 does not exist, so row 4 is averaged with
        // itself.
        const uint32_t* lower = 2 * y + 1 < height ? upper + width : upper;
        uint32_t* out = below + ptrdiff_t(y) * belowWidth;
        for (int32_t x = 0; x < belowWidth; ++x) {
            const int32_t left = 2 * x;
            const int32_t right = left + 1 < width ? left + 1 : closes ? 0 : left;
            out[x] = boxMean(upper[left], upper[right], lower[left], lower[right]);
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<ImagePyramid> ImagePyramid::build(const uint32_t* pixels, int32_t width,
                                                  int32_t height, bool closes,
                                                  const std::atomic<bool>& cancel)
{
    try {
        std::unique_ptr<ImagePyramid> pyramid(new ImagePyramid);
        pyramid->sourcePixels = pixels;
        const uint32_t* above = pixels;
        // Rounding up takes 5 to 3, 2 and 1, and a side already at 1 stays there while the other
        // shrinks.
        while (width > 1 || height > 1) {
            const int32_t belowWidth = (width + 1) / 2, belowHeight = (height + 1) / 2;
            Level level{std::make_unique_for_overwrite<uint32_t[]>(size_t(belowWidth) *
                                                                   size_t(belowHeight)),
                        belowWidth, belowHeight};
            if (!halve(above, width, height, closes, level.pixels.get(), belowWidth, belowHeight,
                       cancel))
                return nullptr;
            // Taken before the move empties level. The array itself stays in place, even when the
            // vector grows, so the next round can read it.
            above = level.pixels.get();
            width = belowWidth;
            height = belowHeight;
            pyramid->halvings.push_back(std::move(level));
        }
        return pyramid;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
