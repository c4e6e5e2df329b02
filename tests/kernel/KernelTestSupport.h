#pragma once
// Sources and checks shared by the kernel's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ExactProjection.h"
#include "Implementation.h"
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

// The plain implementation and the one the processor runs.
inline const kernel::Implementation kImplementations[] = {{false, false},
                                                          kernel::processorImplementation()};

// One frame call with a given implementation.
inline void renderFrameWith(KernelFrame& frame, const kernel::Implementation& implementation)
{
    int32_t status = 0;
    EXPECT_EQ(kernel::renderImageWith(implementation, 8, 0, frame.params.destHeight, &status,
                                      &frame.params),
              0);
}

// The largest difference of two pixels in any of their three colour channels.
inline int32_t channelDifference(uint32_t a, uint32_t b)
{
    int32_t largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        largest =
            std::max(largest, std::abs(int32_t(a >> shift & 255) - int32_t(b >> shift & 255)));
    return largest;
}

inline constexpr uint32_t kUnwritten = 0x5A5A5A5Au;

inline int64_t countUnwritten(const KernelFrame& frame)
{
    return std::count(frame.destination.begin(), frame.destination.end(), kUnwritten);
}

// How far, in source rows, a source position is from where the picture ends (its top and bottom
// edges), beyond which either sampling shows the outside colour.
inline double rowsFromOutsideBoundary(const _renderImageParams& p, const exact::SourcePoint& point)
{
    return std::min(std::fabs(point.row), std::fabs(point.row - p.srcHeight));
}
