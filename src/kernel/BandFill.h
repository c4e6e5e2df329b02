#pragma once
// Filling one band of destination rows from the coordinate tables of the grid rows above and
// below it.

#include <cstdint>

#include "SourceSampler.h"
#include "renderImageParams.h"

namespace kernel {

// A band: columns xBegin .. xEnd - 1 of rowCount destination rows from firstRow down.
// Destination column x takes the point from[x] in the band's first row and advances by
// (to[x] >> shift) - (from[x] >> shift) per row. A column whose two end points both lie inside
// the source is sampled without tests; in any other column each point is brought into the
// source horizontally (wrapColumn) and gets OUTSIDE_COLOUR when its exact position (the point
// less the rounding of nearest sampling) lies above the first or below the last source row;
// nearest sampling reads a point whose exact position lies in the last row but whose rounded
// one does not from the last row.
struct Band {
    const coordEntry* from;
    const coordEntry* to;
    int32_t shift;
    int32_t firstRow;
    int32_t rowCount;
    int32_t xBegin;
    int32_t xEnd;
};

// Writes every pixel of the band; with vector true (AVX2) eight columns at a time where the
// source suits (the same bits). With interpolate and the record's pyramid levels, smoothly
// (SmoothFill.h).
void fillBand(const _renderImageParams& params, const Band& band, bool vector);

// The pieces that the plain and the vector fill share.
struct BandTarget {
    const SourceImage& source;
    const Band& band;
    bool interpolate;
    uint32_t* out;  // the band's first row
    int32_t stride;
};

// Columns xBegin .. xEnd - 1 of the band, bilinear or nearest: with vector true eight at a time
// where the source suits, the rest one by one.
void fillColumns(const BandTarget& target, int32_t xBegin, int32_t xEnd, bool vector);

// Columns xBegin .. xEnd - 1 of the band's row k, one pixel at a time.
void fillPixels(const BandTarget& target, int32_t k, int32_t xBegin, int32_t xEnd);

// Whether the vector fill serves the source: at least 2 x 2 pixels, fewer than 2^31 of them.
bool vectorFillSuits(const SourceImage& source);

// Columns xBegin .. xEnd - 1 (xEnd - xBegin a multiple of 8) of the band, eight at a time.
void fillBandAvx2(const BandTarget& target, int32_t xBegin, int32_t xEnd);

}  // namespace kernel
