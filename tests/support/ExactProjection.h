#pragma once
// The projection of the kernel record's view done the plain way, every destination pixel on its
// own: the ray through the pixel, turned by tilt and pan, and the source position it meets.
// Sampling follows the kernel's integer rules, written out channel by channel. It is the
// reference the kernel is checked and timed against.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "renderImageParams.h"

namespace exact {

struct SourcePoint {
    double column;  // in [0, srcWidth): wrapped around the panorama
    double row;
};

// The source position seen by destination pixel (x, y).
inline SourcePoint project(const _renderImageParams& p, double x, double y)
{
    const double f = p.pixelsPerRadian;
    // The ray of the untilted eye towards the pixel on the image plane at distance f...
    const double right = (x - p.centerColumn) * p.planeScale;
    const double below = (y - p.destHeight * 0.5) * p.planeScale;
    // ...turned by the tilt about the horizontal axis (positive tilt looks down).
    const double down = below * std::cos(p.tilt) + f * std::sin(p.tilt);
    const double ahead = f * std::cos(p.tilt) - below * std::sin(p.tilt);
    const double azimuth = p.pan + std::atan2(right, ahead);
    const double elevation = std::atan2(down, std::hypot(right, ahead));

    double column = std::fmod(azimuth * f, double(p.srcWidth));
    if (column < 0) column += p.srcWidth;
    const double height = p.spherical ? f * elevation : f * std::tan(elevation);
    return {column, p.horizonRow + height * p.verticalScale};
}

inline int64_t fixed(double real)
{
    return static_cast<int64_t>(std::trunc(256.0 * real));
}

// The pixel the kernel's sampling gives at a source position: the outside colour where the
// position lies above the first or below the last row (a sphere that reaches a pole reads the
// edge row towards it instead); the nearest pixel (rounded, columns
// wrapping around, rows kept inside); or the
// bilinear blend with the right and lower neighbours, channel by channel, exact and rounded once
// to the nearest level (halves up): the right neighbour of the last column is column 0 where the
// panorama closes, else the last column itself, and the last row is its own lower neighbour.
inline uint32_t sample(const _renderImageParams& p, SourcePoint point)
{
    const int64_t rounding = p.interpolate ? 0 : 128;
    const int64_t widthFixed = int64_t{p.srcWidth} * 256;
    int64_t sx = fixed(point.column) + rounding;
    const RowRange readable = readableRows(p);
    const int64_t row = std::clamp<int64_t>(fixed(point.row), readable.first, readable.last);
    if (row < 0 || row >= int64_t{p.srcHeight} * 256) return OUTSIDE_COLOUR;
    const int64_t sy = row + rounding;
    sx = ((sx % widthFixed) + widthFixed) % widthFixed;

    const int64_t x0 = sx / 256, y0 = std::min<int64_t>(sy / 256, p.srcHeight - 1);
    const auto at = [&](int64_t x, int64_t y) { return p.srcPixels[y * p.srcWidth + x]; };
    if (!p.interpolate) return at(x0, y0);

    const int64_t x1 = x0 + 1 < p.srcWidth ? x0 + 1 : panoramaCloses(p) ? 0 : x0;
    const int64_t y1 = y0 + 1 < p.srcHeight ? y0 + 1 : y0;
    const double fx = double(sx % 256) / 256, fy = double(sy % 256) / 256;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const auto channel = [&](int64_t x, int64_t y) { return double(at(x, y) >> shift & 255); };
        const double top = channel(x0, y0) * (1 - fx) + channel(x1, y0) * fx;
        const double bottom = channel(x0, y1) * (1 - fx) + channel(x1, y1) * fx;
        result |= uint32_t(std::floor(top * (1 - fy) + bottom * fy + 0.5)) << shift;
    }
    return result;
}

// The whole destination image of the record's view, pixel by pixel.
inline void render(const _renderImageParams& p)
{
    for (int32_t y = 0; y < p.destHeight; ++y)
        for (int32_t x = 0; x < p.destWidth; ++x)
            p.destPixels[ptrdiff_t(y) * p.destWidth + x] = sample(p, project(p, x, y));
}

}  // namespace exact
