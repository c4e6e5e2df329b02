#pragma once
// The exactly projected points of one grid row: the row's viewing geometry, and the coordinate
// table filled for all destination columns (grid columns projected, the columns between them
// interpolated).

#include <cstdint>

#include "renderImageParams.h"

namespace kernel {

// The row's central ray and horizontal step, after the switch to the far side of the pole when
// the row looks past the zenith or the nadir.
struct RowGeometry {
    double panColumn;    // row pan x pixelsPerRadian: source column of the row's central ray
    double stepTangent;  // change of the tangent of the horizontal angle per destination column
    double height;       // where the central ray meets the cylinder of radius pixelsPerRadian
    RowRange readable;   // the fixed-point rows the row's points are kept within
};

RowGeometry rowGeometry(const _renderImageParams& params, int32_t y);

// Fills entries xBegin .. the last grid column at or beyond xEnd - 1 of table (xBegin a multiple
// of step): the grid columns x = xBegin, xBegin + step, ... projected exactly, the entries
// between them interpolated backward from each grid column with increments shifted right by
// shift (log2 of step). With vector true the AVX2 and FMA functions below do the work (the same
// bits).
void projectGridRow(const _renderImageParams& params, const RowGeometry& row, int32_t step,
                    int32_t shift, int32_t xBegin, int32_t xEnd, coordEntry* table, bool vector);

// The projected entry of destination column x, with the standard library's functions.
coordEntry projectColumn(const _renderImageParams& params, const RowGeometry& row, int32_t x);

// Entries x = xBegin, xBegin + step, ... while x < end, the same as projectColumn gives; the
// arctangents are taken from a fast approximation wherever its error bound decides the truncated
// result, and from the standard library elsewhere.
void projectGridColumnsAvx2(const _renderImageParams& params, const RowGeometry& row, int32_t step,
                            int32_t xBegin, int32_t end, coordEntry* table);

// For step 8: entries x - 7 .. x - 1 of every grid column x > xBegin below end, interpolated as
// projectGridRow does.
void interpolateGridColumnsAvx2(int32_t xBegin, int32_t end, coordEntry* table);

}  // namespace kernel
