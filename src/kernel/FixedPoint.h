#pragma once
// Source positions in 24.8 fixed point: the pixel index is the value shifted right by 8, the
// fraction its low 8 bits.

#include <cstdint>

namespace kernel {

// Every fixed-point coordinate the kernel makes lies within +-kCoordinateLimit (4M source
// pixels), so that the difference of two coordinates shifted right by 3 (the per-row step of an
// 8-row band) taken up to 7 times, the +128 of nearest sampling and one source width added or
// taken away stay inside int32. The difference of two unshifted coordinates may not.
inline constexpr int32_t kCoordinateLimit = 1 << 30;

// trunc(256 x real), truncated toward zero; values beyond the coordinate limit (and NaN) saturate
// at the limit, where they are handled like any other point outside the source.
inline int32_t toFixed(double real)
{
    const double scaled = 256.0 * real;
    if (scaled >= kCoordinateLimit) return kCoordinateLimit;
    if (!(scaled > -kCoordinateLimit)) return -kCoordinateLimit;
    return static_cast<int32_t>(scaled);
}

// What nearest sampling adds to its coordinates, half a pixel, so that truncating them rounds.
inline int32_t samplingRounding(bool interpolate)
{
    return interpolate ? 0 : 128;
}

// The horizontal position brought into [0, widthFixed): by one source width when that suffices,
// as the host's views need, and by a true modulo for anything further out.
inline int32_t wrapColumn(int32_t sx, int32_t widthFixed)
{
    if (sx < 0)
        sx += widthFixed;
    else if (sx >= widthFixed)
        sx -= widthFixed;
    if (static_cast<uint32_t>(sx) >= static_cast<uint32_t>(widthFixed)) {
        sx %= widthFixed;
        if (sx < 0) sx += widthFixed;
    }
    return sx;
}

// 0 <= value < limit, for a limit that is positive.
inline bool inRange(int32_t value, int32_t limit)
{
    return static_cast<uint32_t>(value) < static_cast<uint32_t>(limit);
}

}  // namespace kernel
