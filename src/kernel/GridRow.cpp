/*
 * Turns one destination row into source coordinates. rowGeometry boils the row down to constants
 * shared by its columns, projectColumn maps a single column with them, and projectGridRow runs
 * that over every step-th column, then fills the entries between from their two projected
 * neighbours. The geometry must therefore be computed for the same params before either of the
 * others is called.
 */
#include "GridRow.h"

#include <algorithm>
#include <cmath>

#include "FixedPoint.h"
#include "ViewAngles.h"

namespace kernel {

RowGeometry rowGeometry(const _renderImageParams& params, int32_t y)
{
    const double ppr = params.pixelsPerRadian;
    const double invPpr = 1.0 / ppr;
    const double centreRow = params.destHeight * 0.5;

    double t = (y - centreRow) * params.planeScale;
    double phi = std::atan(t * invPpr);
    double rowPan = params.pan;
    double rowScale = params.planeScale;
    double rowTilt = params.tilt;
    if (std::fabs(phi + params.tilt) > kHalfPi) {
        // Past the pole: the same ray seen from the far side, where columns run the other way.
        rowPan = params.pan + kPi;
        if (rowPan >= kTwoPi) rowPan -= kTwoPi;
        t = (centreRow - y) * params.planeScale;
        if (t == 0.0) t = params.tilt > 0.0 ? -0.0001 : 0.0001;
        phi = std::atan(t * invPpr);
        rowScale = -params.planeScale;
        rowTilt = kPi - params.tilt;
    }
    double c = std::cos(phi + rowTilt);
    // stepTangent divides by c, so an exact zero becomes a tiny value.
    if (c == 0.0) c = 1e-8;
    const double tau = std::tan(rowTilt);
    // By the tangent addition rule the height equals ppr x tan(atan(t / ppr) + rowTilt); d is that
    // rule's denominator times ppr, and where it is zero the height is set to 0.
    const double d = ppr - t * tau;
    return RowGeometry{
        .panColumn = rowPan * ppr,
        .stepTangent = rowScale * std::cos(phi) / c * invPpr,
        .height = d == 0.0 ? 0.0 : ppr * (t + ppr * tau) / d,
        .readable = readableRows(params),
    };
}

coordEntry projectColumn(const _renderImageParams& params, const RowGeometry& row, int32_t x)
{
    const double ppr = params.pixelsPerRadian;
    const int32_t rounding = samplingRounding(params.interpolate);
    const double u = (static_cast<double>(x) - params.centerColumn) * row.stepTangent;
    // s is 1 / cos(atan(u)): a ray turned sideways meets the cylinder at the central height
    // divided by s.
    const double s = std::sqrt(u * u + 1.0);
    const double rows = params.spherical
                            ? ppr * params.verticalScale * std::atan(row.height / (s * ppr))
                            : row.height * params.verticalScale / s;
    // Rows are clamped before the rounding is added, so with nearest sampling sy may reach
    // readable.last + 128.
    return {toFixed(ppr * std::atan(u) + row.panColumn) + rounding,
            std::clamp(toFixed(params.horizonRow + rows), row.readable.first, row.readable.last) +
                rounding};
}

void projectGridRow(const _renderImageParams& params, const RowGeometry& row, int32_t step,
                    int32_t shift, int32_t xBegin, int32_t xEnd, coordEntry* table, bool vector)
{
    // With step 8, xBegin 0 and xEnd 20, end is 27 and columns 0, 8, 16 and 24 are projected; the
    // table needs room for that last one, past xEnd.
    const int32_t end = xEnd + step - 1;
    if (vector)
        projectGridColumnsAvx2(params, row, step, xBegin, end, table);
    else
        for (int32_t x = xBegin; x < end; x += step) table[x] = projectColumn(params, row, x);

    // The entries between two grid columns, backward from the right one. Step 1 has none, and
    // its neighbouring columns may lie at opposite coordinate limits, too far apart for int32.
    if (step == 1) return;
    if (vector && step == 8) return interpolateGridColumnsAvx2(xBegin, end, table);
    for (int32_t x = xBegin + step; x < end; x += step) {
        // Shifting before subtracting keeps the difference within int32. For sx 203 on the left
        // and 1000 on the right with shift 3, dx is 125 - 25 = 100, so entry x - 7 gets 300 and
        // the truncation error gathers beside the left column.
        const coordEntry right = table[x], left = table[x - step];
        const int32_t dx = (right.sx >> shift) - (left.sx >> shift);
        const int32_t dy = (right.sy >> shift) - (left.sy >> shift);
        for (int32_t j = 1; j < step; ++j) table[x - j] = {right.sx - j * dx, right.sy - j * dy};
    }
}

}  // namespace kernel
