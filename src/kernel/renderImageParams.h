#pragma once
// The record the renderer hands the projection kernel for one frame, and the kernel's entry.
// One declaration serves the host and the module: fields in this order, each aligned to its size.

#include <cmath>
#include <cstdint>

#include "ViewAngles.h"

// One entry of a coordinate table: the fixed-point (24.8) source column and row seen by one
// destination column of one grid row.
struct coordEntry {
    int32_t sx;
    int32_t sy;
};

// A level of the source's pyramid: each pixel the rounded mean of a 2 x 2 block of the level
// above it (the source for the first level), so each level is half the one above, rounded up.
// Where the panorama closes, the block of the last column of an odd width takes column 0 as its
// right half; elsewhere the last column or row of an odd size stands for its own missing
// neighbour. A level spans the source exactly: its width is a full turn where the source's is.
struct pyramidLevel {
    const uint32_t* pixels;
    int32_t width;  // also the row stride in pixels
    int32_t height;
};

// A frame is projected exactly at every GRID_STEP-th column of every GRID_STEP-th row, from row
// and column 0 to the first at or beyond the last, and interpolated in between.
inline constexpr int32_t GRID_STEP = 8;

struct _renderImageParams {
    int32_t destHeight;
    int32_t destWidth;      // also the destination row stride in pixels
    int32_t centerColumn;
    double planeScale;
    double tilt;            // radians, within [-pi/2, pi/2]; positive looks down
    double pan;             // radians, finite: within [0, 2 pi), or a little outside where a
                            // partial panorama's limits leave it (source columns then wrap)
    double pixelsPerRadian;
    coordEntry* coordTable0;  // grid rows y with (y & step) != 0
    coordEntry* coordTable1;  // grid rows y with (y & step) == 0
    coordEntry* coordTable2;  // the rows rendered exactly and those of the finer grid around the
                              // poles: y odd, or y & 2 for the finer grid
    coordEntry* coordTable3;  // the others of those rows
    uint8_t spherical;
    double horizonRow;
    double verticalScale;   // source rows per unit of height (pixelsPerRadian units), so that the
                            // rows span exactly the picture's vertical extent; 1 for square pixels
    uint8_t interpolate;
    int32_t srcWidthFixed;
    int32_t srcHeightFixed;
    int32_t seamCheckWidth;
    uint32_t* destPixels;
    const uint32_t* srcPixels;
    int32_t srcWidth;       // also the source row stride in pixels
    int32_t srcHeight;
    // The source's pyramid, levels 1 .. levelCount (levels[0] is level 1, half the source): with
    // interpolate, the pixels whose footprint exceeds a source pixel are taken from the level
    // that matches it. 0 levels: bilinear everywhere.
    int32_t levelCount;
    const pyramidLevel* levels;
};

// Whether a full turn at pixelsPerRadian spans width pixels, to within the 1/256 pixel of the
// coordinates.
inline bool turnSpansWidth(double pixelsPerRadian, int32_t width)
{
    return std::fabs(kernel::kTwoPi * pixelsPerRadian - width) < 1.0 / 256;
}

// Whether the panorama closes horizontally: a full turn spans the source width. Then column 0 is
// the right neighbour of the last column.
inline bool panoramaCloses(const _renderImageParams& p)
{
    return turnSpansWidth(p.pixelsPerRadian, p.srcWidth);
}

// The rows per unit of height of a picture `height` rows tall whose edges lie `span` units of
// height apart: exactly 1 where the span matches the height to within the coordinates' 1/256
// pixel, so that square pixels keep their bits.
inline double verticalScaleFor(int32_t height, double span)
{
    return std::fabs(span - height) < 1.0 / 256 ? 1.0 : height / span;
}

// A sphere whose pole lies within half a row beyond its first or last row reaches that pole: the
// rays towards it read that row, never the outside.
inline constexpr double POLE_REACH_ROWS = 0.5;

// The fixed-point rows a ray of the record's source can be read from: its whole height, and
// beyond the first or last row of a sphere that reaches the zenith or the nadir nothing.
struct RowRange {
    int32_t first;
    int32_t last;
};

inline RowRange readableRows(const _renderImageParams& p)
{
    const double poleRows = p.pixelsPerRadian * p.verticalScale * kernel::kHalfPi;
    const bool zenith = p.spherical && p.horizonRow - poleRows >= -POLE_REACH_ROWS;
    const bool nadir = p.spherical && p.horizonRow + poleRows <= p.srcHeight + POLE_REACH_ROWS;
    return {zenith ? 0 : INT32_MIN, nadir ? p.srcHeightFixed - 1 : INT32_MAX};
}

// The colour given to destination pixels that look above the first or below the last source row.
inline constexpr uint32_t OUTSIDE_COLOUR = 0xFF808080u;

extern "C" {
// Step 8: renders destination rows firstRow .. endRow - 1 of the frame (firstRow a multiple of 8,
// endRow at most destHeight). Those rows get the same bits whether one call renders the whole
// frame (0, destHeight) or calls over consecutive parts of it do. Step 1: every row exact, rows
// firstRow - 1 .. endRow - 1 (none above row 0). Each table holds destWidth + 8 entries. A call or
// record outside the contract writes nothing. Sets *status to -1 on return; always returns 0.
// Any thread; calls at the same time need their own tables and status word and rows of the
// destination that no other call writes.
int32_t renderImage(int32_t step, int32_t firstRow, int32_t endRow, int32_t* status,
                    const _renderImageParams* params);
using renderImageFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, const _renderImageParams*);
}
