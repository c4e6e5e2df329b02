#pragma once
// Sources and checks shared by the kernel's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ExactProjection.h"
#include "KernelFrame.h"
#include "renderImageParams.h"

// A source whose pixel word is its own index row x width + column, so that a nearest-sampled
// destination pixel tells which source pixel it shows.
inline SourcePicture codedSource(int32_t width, int32_t height)
{
    SourcePicture source{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = uint32_t(i);
    return source;
}

// A smooth, deterministic colour picture, for bilinear comparisons.
inline SourcePicture colourSource(int32_t width, int32_t height)
{
    SourcePicture source{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            source.pixels[size_t(y) * width + x] = uint32_t(x * 255 / width) << 16 |
                                                   uint32_t(y * 255 / height) << 8 |
                                                   uint32_t((x ^ y) & 255);
    return source;
}

// One frame call as the host makes it; the status word must read -1 afterwards.
inline void renderFrame(KernelFrame& frame)
{
    int32_t status = 1234;
    EXPECT_EQ(renderImage(8, 0, frame.params.destHeight, &status, &frame.params), 0);
    EXPECT_EQ(status, -1);
}

inline constexpr uint32_t kUnwritten = 0x5A5A5A5Au;

inline int64_t countUnwritten(const KernelFrame& frame)
{
    return std::count(frame.destination.begin(), frame.destination.end(), kUnwritten);
}

// How far, in source rows, a source position is from where the kernel's sampling switches to
// the outside colour (the top and bottom edges, half a row earlier for nearest sampling).
inline double rowsFromOutsideBoundary(const _renderImageParams& p, const exact::SourcePoint& point)
{
    const double row = point.row + (p.interpolate ? 0.0 : 0.5);
    return std::min(std::fabs(row), std::fabs(row - p.srcHeight));
}
