#pragma once
// Smooth sampling of a band: each cell of eight columns whose footprint exceeds a source pixel
// is filled from the pyramid level that matches the footprint's shorter axis, as the mean of
// two or four taps along its longer one, so that a stretched footprint is not blurred across.
// The cells whose footprint is at most a source pixel get the bilinear blend, as without levels.

#include <cstdint>

#include "BandFill.h"

namespace kernel {

// How a cell is sampled: level 0 is the source, level n its n-th halving; taps points spaced by
// (stepX, stepY) (24.8 source pixels) centred on each pixel's position.
struct Footprint {
    int32_t level;
    int32_t taps;  // 1, 2 or 4
    int32_t stepX, stepY;

    bool isBilinear() const { return level == 0 && taps == 1; }
};

// The change of the source position (24.8 source pixels) per destination column and per
// destination row.
struct Jacobian {
    double columnX, columnY;
    double rowX, rowY;
};

// The sampling that matches a footprint, on levels 0 .. levelCount: bilinear where the footprint
// is at most one source pixel along both axes.
Footprint footprintFor(const Jacobian& jacobian, int32_t levelCount);

// Every cell of the band surely takes the bilinear blend (footprintFor of its changes would say
// so): false may also mean that one is close to the bound.
bool bandIsSurelyBilinear(const Band& band, int32_t widthFixed);

// Pixels 0 .. count - 1 (a multiple of 8) of the mean of taps (2 or 4) rows of pixels, eight at
// a time with AVX2: each channel's mean rounded to the nearest level, halves up; the outside
// colour where a tap shows it.
void meanOfTapsAvx2(const uint32_t* const* rows, int32_t taps, int32_t count, uint32_t* out);

// Every pixel of the target's band (interpolate set) sampled smoothly on the record's levels
// (levelCount at least 1); the same bits with vector true or false.
void fillBandSmoothly(const BandTarget& target, const _renderImageParams& params, bool vector);

}  // namespace kernel
