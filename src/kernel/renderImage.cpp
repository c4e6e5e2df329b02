// The projection kernel's entry: one rectilinear view of a cylindrical or equirectangular
// panorama, projected exactly on a grid of every step-th column of every step-th row and
// interpolated in between.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "BandFill.h"
#include "FixedPoint.h"
#include "GridRow.h"
#include "Implementation.h"
#include "ViewAngles.h"
#include "renderImageParams.h"

namespace kernel {
namespace {

// The rows rendered exactly around a grid row whose band the jump test rejects: this many above
// it and below it.
constexpr int32_t kExactBandAbove = 13;
constexpr int32_t kExactBandBelow = 4;
// Near a pole the grid's straight lines stray furthest from the projection's curves: the pixels
// within kFineReach pixels of the pole are filled on a grid of every other column of every
// other row.
constexpr int32_t kFineReach = 128;
constexpr int32_t kFineStep = 2;
constexpr int32_t kFineShift = 1;
constexpr int32_t kMaxDestinationSide = 1 << 24;
constexpr int32_t kMaxSourceSide = kCoordinateLimit >> 8;
// A source side of kMaxSourceSide halves to one pixel in 22 levels.
constexpr int32_t kMaxLevels = 22;

bool sideFits(int32_t side, int32_t limit)
{
    return side >= 1 && side <= limit;
}

// Each level present and half the one above it, rounded up, the first half the source.
bool levelsAreSound(const _renderImageParams& p)
{
    if (p.levelCount == 0) return true;
    if (p.levelCount < 0 || p.levelCount > kMaxLevels || !p.levels) return false;
    int32_t width = p.srcWidth, height = p.srcHeight;
    for (int32_t n = 0; n < p.levelCount; ++n) {
        const pyramidLevel& level = p.levels[n];
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        if (!level.pixels || level.width != width || level.height != height) return false;
    }
    return true;
}

// What the caller must keep; any other record or call is refused before anything is touched.
// The fixed-point source sizes must agree with the pixel sizes, since the unchecked path of the
// band fill trusts them; so must the levels' sizes, which smooth sampling trusts.
bool callIsSound(int32_t step, int32_t firstRow, int32_t endRow, const _renderImageParams& p)
{
    const bool rows = (step == 1 || (step == GRID_STEP && firstRow % GRID_STEP == 0)) &&
                      firstRow >= 0 && endRow <= p.destHeight;
    const bool destination = sideFits(p.destWidth, kMaxDestinationSide) &&
                             sideFits(p.destHeight, kMaxDestinationSide) &&
                             sideFits(p.seamCheckWidth, p.destWidth);
    const bool source =
        sideFits(p.srcWidth, kMaxSourceSide) && sideFits(p.srcHeight, kMaxSourceSide) &&
        p.srcWidthFixed == p.srcWidth * 256 && p.srcHeightFixed == p.srcHeight * 256;
    const bool memory = p.coordTable0 && p.coordTable1 && p.coordTable2 && p.coordTable3 &&
                        p.destPixels && p.srcPixels;
    const bool verticalScale = std::isfinite(p.verticalScale) && p.verticalScale > 0;
    return rows && destination && source && memory && verticalScale && levelsAreSound(p) &&
           anglesAreSound(p.pan, p.tilt);
}

// The horizontal source coordinate jumps by more than half the panorama between the two grid
// rows at the first or the last checked column, as it does where rows switch over the pole.
bool coordinatesJump(const _renderImageParams& p)
{
    const int64_t half = p.srcWidthFixed / 2;
    const auto jumps = [&](int32_t x) {
        return std::llabs(int64_t{p.coordTable1[x].sx} - p.coordTable0[x].sx) > half;
    };
    return jumps(0) || jumps(p.seamCheckWidth - 1);
}

// The entries of the grid row y that the jump test reads (columns 0 and seamCheckWidth - 1),
// each with the bits that the projection of the whole row gives it.
void projectJumpColumns(const Implementation& implementation, const _renderImageParams& p,
                        int32_t y, coordEntry* table)
{
    const RowGeometry row = rowGeometry(p, y);
    const int32_t lastCell = (p.seamCheckWidth - 1) & ~(GRID_STEP - 1);
    projectGridRow(p, row, GRID_STEP, 3, 0, 1, table, implementation.vectorProjection);
    projectGridRow(p, row, GRID_STEP, 3, lastCell, p.seamCheckWidth, table,
                   implementation.vectorProjection);
}

// The tables of the grid row y in a pass of the given step: the two tables alternate.
coordEntry* tableOf(const _renderImageParams& p, int32_t y, int32_t step)
{
    return (y & step) ? p.coordTable0 : p.coordTable1;
}

// Rows from .. end - 1, each projected exactly and filled from its own coordinates.
void renderRowsExactly(const Implementation& implementation, int32_t from, int32_t end,
                       const _renderImageParams& p)
{
    for (int32_t y = from; y < end; ++y) {
        coordEntry* table = tableOf(p, y, 1);
        projectGridRow(p, rowGeometry(p, y), 1, 0, 0, p.destWidth, table,
                       implementation.vectorProjection);
        fillBand(p,
                 Band{.from = table,
                      .to = table,
                      .shift = 0,
                      .firstRow = y,
                      .rowCount = 1,
                      .xBegin = 0,
                      .xEnd = p.destWidth},
                 implementation.vectorFill);
    }
}

// The destination row through which the zenith or the nadir is seen (at the centre column): far
// outside the view, or not a number, when the view looks nowhere near a pole.
double poleRow(const _renderImageParams& p)
{
    return p.destHeight * 0.5 + p.pixelsPerRadian / (p.planeScale * std::tan(p.tilt));
}

struct Columns {
    int32_t begin, end;
};

// The columns of rows top .. bottom that the fine grid fills, given the pole's row (within
// kFineReach of it): those within kFineReach of the pole, from a grid column on.
Columns fineColumns(const _renderImageParams& p, double pole, int32_t top, int32_t bottom)
{
    const double rows = std::max({top - pole, pole - bottom, 0.0});
    const double reach = std::sqrt(std::max(double(kFineReach) * kFineReach - rows * rows, 0.0));
    const double centre = p.centerColumn, width = p.destWidth;
    const int32_t begin = int32_t(std::clamp(std::floor(centre - reach), 0.0, width)) & ~7;
    return {begin, int32_t(std::clamp(std::ceil(centre + reach) + 1, double(begin), width))};
}

// The band's columns filled between the grid rows above and below it, but for the fine columns,
// which are filled between the rows of the fine grid (on the tables of fine).
void fillBandNearPole(const Implementation& implementation, const Band& band, Columns columns,
                      const _renderImageParams& p, const _renderImageParams& fine)
{
    Band outer = band;
    outer.xEnd = columns.begin;
    fillBand(p, outer, implementation.vectorFill);
    outer.xBegin = columns.end;
    outer.xEnd = band.xEnd;
    fillBand(p, outer, implementation.vectorFill);

    const auto project = [&](int32_t y) {
        coordEntry* table = tableOf(fine, y, kFineStep);
        projectGridRow(fine, rowGeometry(fine, y), kFineStep, kFineShift, columns.begin,
                       columns.end, table, implementation.vectorProjection);
        return table;
    };
    const int32_t bandEnd = band.firstRow + band.rowCount;
    const coordEntry* above = project(band.firstRow);
    for (int32_t top = band.firstRow; top < bandEnd; top += kFineStep) {
        const coordEntry* below = project(top + kFineStep);
        fillBand(fine,
                 Band{.from = above,
                      .to = below,
                      .shift = kFineShift,
                      .firstRow = top,
                      .rowCount = std::min(kFineStep, bandEnd - top),
                      .xBegin = columns.begin,
                      .xEnd = columns.end},
                 implementation.vectorFill);
        above = below;
    }
}

// Rows firstRow .. endRow - 1 of the frame (firstRow a multiple of 8): every band of eight rows
// filled between the grid rows above and below it, but for its pixels near a pole, which are
// filled on the fine grid (on the third and fourth tables). Where the jump test rejects a band
// (rows switch over the pole there), the rows from 13 above its lower grid row to 4 below it are
// rendered exactly instead, on the third and fourth tables too. A call over part of the frame gives
// its rows the same bits as a call over the whole frame: it projects the grid row above its rows
// and those below them whose exact band reaches into them (beyond its last band, only where the
// jump test reads), and it redoes a band once the fills that overlap it are done.
void renderFrameRows(const Implementation& implementation, int32_t firstRow, int32_t endRow,
                     const _renderImageParams& p)
{
    // The frame's grid rows end with the first one at or below its last row.
    const int32_t frameEnd = p.destHeight + GRID_STEP;
    const int32_t gridFrom = std::max(firstRow - GRID_STEP, 0);
    const int32_t gridEnd = std::min(endRow + kExactBandAbove, frameEnd);
    _renderImageParams exact = p;
    exact.coordTable0 = p.coordTable2;
    exact.coordTable1 = p.coordTable3;
    const auto redo = [&](int32_t y) {
        renderRowsExactly(implementation, std::max(y - kExactBandAbove, firstRow),
                          std::min(y + kExactBandBelow + 1, endRow), exact);
    };

    const double pole = poleRow(p);
    bool previousJumped = false;
    int32_t y = gridFrom;
    for (; y < gridEnd; y += GRID_STEP) {
        coordEntry* current = tableOf(p, y, GRID_STEP);
        const coordEntry* previous = tableOf(p, y + GRID_STEP, GRID_STEP);
        const int32_t bandTop = y - GRID_STEP;
        // A grid row below the last band is projected only for the jump test.
        if (bandTop < endRow)
            projectGridRow(p, rowGeometry(p, y), GRID_STEP, 3, 0, p.destWidth, current,
                           implementation.vectorProjection);
        else
            projectJumpColumns(implementation, p, y, current);
        if (y == gridFrom) continue;  // no band above the first grid row
        const bool jumped = coordinatesJump(p);
        if (!jumped && bandTop >= firstRow && bandTop < endRow) {
            const Band band{.from = previous,
                            .to = current,
                            .shift = 3,
                            .firstRow = bandTop,
                            .rowCount = std::min(y, p.destHeight) - bandTop,
                            .xBegin = 0,
                            .xEnd = p.destWidth};
            if (y > pole - kFineReach && bandTop <= pole + kFineReach)
                fillBandNearPole(implementation, band, fineColumns(p, pole, bandTop, y - 1), p,
                                 exact);
            else
                fillBand(p, band, implementation.vectorFill);
        }
        // The band below a rejected one was the last fill to reach into its exact rows.
        if (previousJumped) redo(bandTop);
        previousJumped = jumped;
    }
    if (previousJumped) redo(y - GRID_STEP);
}

}  // namespace

Implementation processorImplementation()
{
    const bool avx2 = __builtin_cpu_supports("avx2");
    return {.vectorProjection = avx2 && __builtin_cpu_supports("fma"), .vectorFill = avx2};
}

int32_t renderImageWith(const Implementation& implementation, int32_t step, int32_t firstRow,
                        int32_t endRow, int32_t* status, const _renderImageParams* params)
{
    if (status) *status = -1;
    if (!params || !callIsSound(step, firstRow, endRow, *params)) return 0;
    if (step == 1)
        renderRowsExactly(implementation, std::max(firstRow - 1, 0), endRow, *params);
    else
        renderFrameRows(implementation, firstRow, endRow, *params);
    return 0;
}

}  // namespace kernel

// The module's only export: the rest of the kernel stays hidden on every system (a DLL exports
// what is marked, a shared object what has default visibility).
#ifdef _WIN32
#define KERNEL_EXPORT __declspec(dllexport)
#else
#define KERNEL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KERNEL_EXPORT int32_t renderImage(
    int32_t step, int32_t firstRow, int32_t endRow, int32_t* status,
    const _renderImageParams* params)
{
    return kernel::renderImageWith(kernel::processorImplementation(), step, firstRow, endRow,
                                   status, params);
}
