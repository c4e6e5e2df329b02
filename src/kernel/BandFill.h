#pragma once
// Filling one band of destination rows from the coordinate tables of the grid rows above and
// below it.

#include <cstdint>

#include "renderImageParams.h"

namespace kernel {

// A band: rowCount destination rows from firstRow down. Destination column x takes the point
// from[x] in the band's first row and advances by (to[x] >> shift) - (from[x] >> shift) per
// row. A column whose two end points both lie inside the source is sampled without tests; in
// any other column each point is brought into the source horizontally (wrapColumn) and gets
// OUTSIDE_COLOUR when it lies above the first or below the last source row.
struct Band {
    const coordEntry* from;
    const coordEntry* to;
    int32_t shift;
    int32_t firstRow;
    int32_t rowCount;
};

void fillBand(const _renderImageParams& params, const Band& band);

}  // namespace kernel
