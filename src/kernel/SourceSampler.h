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
};

// The source word at column sx >> 8, row sy >> 8, copied whole.
struct NearestSampler {
    const SourceImage& source;

    uint32_t operator()(int32_t sx, int32_t sy) const
    {
        return source.pixels[static_cast<ptrdiff_t>(sy >> 8) * source.width + (sx >> 8)];
    }
};

// a + ((b - a) x f >> 8) for each of the three channels, two channels per multiplication:
// channels 0 and 2 under 0x00FF00FF, channel 1 under 0x0000FF00. The product is formed modulo
// 2^32; its bits 0 to 23 are those of the exact product with an arithmetic shift, and the mask
// keeps only those, so every channel gets exactly a + floor((b - a) x f / 256).
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t f)
{
    const uint32_t aRB = a & 0x00FF00FFu, aG = a & 0x0000FF00u;
    const uint32_t rb = (aRB + (((b & 0x00FF00FFu) - aRB) * f >> 8)) & 0x00FF00FFu;
    const uint32_t g = (aG + (((b & 0x0000FF00u) - aG) * f >> 8)) & 0x0000FF00u;
    return rb | g;
}

// Bilinear blend of the pixel at (sx >> 8, sy >> 8) with its right and lower neighbours, by the
// fractions sx & 255 and sy & 255. The last column and the last row are their own neighbours,
// so the last column is never blended with column 0. Bits 24-31 of the result are 0.
struct BilinearSampler {
    const SourceImage& source;

    uint32_t operator()(int32_t sx, int32_t sy) const
    {
        const int32_t x0 = sx >> 8, y0 = sy >> 8;
        const int32_t right = x0 + 1 < source.width ? 1 : 0;
        const ptrdiff_t down = y0 + 1 < source.height ? source.width : 0;
        const uint32_t* upper = source.pixels + static_cast<ptrdiff_t>(y0) * source.width + x0;
        const uint32_t fx = static_cast<uint32_t>(sx) & 255u, fy = static_cast<uint32_t>(sy) & 255u;
        const uint32_t top = blend(upper[0], upper[right], fx);
        const uint32_t bottom = blend(upper[down], upper[down + right], fx);
        return blend(top, bottom, fy);
    }
};

}  // namespace kernel
