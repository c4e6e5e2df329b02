#pragma once
// The 2 x 2 box pyramid of a picture: each level half the one above it (rounded up), each pixel
// the rounded mean of a block of four, down to a single pixel. Together the levels hold about a
// third of the picture's pixels. The renderer samples a view zoomed out from the level that
// matches the footprint of its pixels.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ImagePyramid {
public:
    struct Level {
        std::unique_ptr<uint32_t[]> pixels;
        int32_t width;  // also the row stride
        int32_t height;
    };

    // The levels of a width x height picture (at least 1 x 1, stride width): where closes, the
    // block of the last column of an odd width takes column 0 as its right half, so that the
    // levels close too; elsewhere a last column or row of an odd size stands for its own missing
    // neighbour. Null when memory cannot be had, or when cancel is set before the work is done
    // (it is looked at once per row). Any thread; the picture must not change meanwhile.
    static std::unique_ptr<ImagePyramid> build(const uint32_t* pixels, int32_t width,
                                               int32_t height, bool closes,
                                               const std::atomic<bool>& cancel);

    // The picture the pyramid was built from.
    const uint32_t* source() const { return sourcePixels; }
    // Level 1 (half the picture) first.
    const std::vector<Level>& levels() const { return halvings; }

private:
    ImagePyramid() = default;

    const uint32_t* sourcePixels = nullptr;
    std::vector<Level> halvings;
};
