#pragma once
// Reading the source image at a fixed-point position that lies inside it: the nearest pixel, or
// the bilinear blend of the four around it.

#include <cstddef>
#include <cstdint>

namespace kernel {

struct SourceImage {
    const uint32_t* pixels;
    int32_t width;  // also the row stride
    int32_t height;
    int32_t widthFixed;
    int32_t heightFixed;
    bool closes;  // column 0 is the right neighbour of the last column (panoramaCloses)
};

// The source word at column sx >> 8, row sy >> 8, copied whole.
struct NearestSampler {
    const SourceImage& source;

    uint32_t operator()(int32_t sx, int32_t sy) const
    {
        return source.pixels[static_cast<ptrdiff_t>(sy >> 8) * source.width + (sx >> 8)];
    }
};

// The bilinear blend of the upper pair a, b and the lower pair c, d by the fractions fx and fy
// of 256 (up to 256 each), for each of the three channels exact and rounded once to the nearest
// level, halves up: ((a (256 - fx) + b fx) (256 - fy) + (c (256 - fx) + d fx) fy + 2^15) >> 16.
// The horizontal blends, each at most 255 x 256, take two channels at a time 16 bits apart:
// channels 0 and 2 of the upper pair, of the lower pair, and channel 1 of both pairs. The
// vertical one, below 2^24 per channel, takes channels 0 and 2 together 32 bits apart. Each
// blend is x 256 + (y - x) f, whose terms may be negative in a channel but whose sum, taken
// modulo the word, is exact. Bits 24-31 of the result are 0.
inline uint32_t bilinearBlend(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx,
                              uint32_t fy)
{
    const auto across = [fx](uint32_t left, uint32_t right) {
        return (left << 8) + (right - left) * fx;
    };
    const auto greens = [](uint32_t upper, uint32_t lower) {
        return (upper >> 8 & 255u) | (lower << 8 & 0x00FF0000u);
    };
    const uint32_t topRB = across(a & 0x00FF00FFu, b & 0x00FF00FFu);
    const uint32_t bottomRB = across(c & 0x00FF00FFu, d & 0x00FF00FFu);
    const uint32_t green = across(greens(a, c), greens(b, d));
    const auto apart = [](uint32_t rb) {
        return uint64_t{rb & 0xFFFFu} | uint64_t{rb >> 16} << 32;
    };
    const uint64_t top = apart(topRB);
    const uint64_t rb = (top << 8) + (apart(bottomRB) - top) * fy + 0x0000800000008000u;
    const uint32_t topG = green & 0xFFFFu;
    const uint32_t g = (topG << 8) + ((green >> 16) - topG) * fy + 0x8000u;
    return uint32_t(rb >> 16 & 255u) | uint32_t(rb >> 48 & 255u) << 16 | (g >> 16) << 8;
}

// Bilinear blend of the pixel at (sx >> 8, sy >> 8) with its right and lower neighbours, by the
// fractions sx & 255 and sy & 255. The right neighbour of the last column is column 0 where the
// panorama closes, else the last column itself; the last row is its own lower neighbour. Bits
// 24-31 of the result are 0.
struct BilinearSampler {
    const SourceImage& source;

    uint32_t operator()(int32_t sx, int32_t sy) const
    {
        const int32_t x0 = sx >> 8, y0 = sy >> 8;
        const int32_t right = x0 + 1 < source.width ? 1 : source.closes ? 1 - source.width : 0;
        const ptrdiff_t down = y0 + 1 < source.height ? source.width : 0;
        const uint32_t* upper = source.pixels + static_cast<ptrdiff_t>(y0) * source.width + x0;
        const uint32_t fx = static_cast<uint32_t>(sx) & 255u, fy = static_cast<uint32_t>(sy) & 255u;
        return bilinearBlend(upper[0], upper[right], upper[down], upper[down + right], fx, fy);
    }
};

}  // namespace kernel
