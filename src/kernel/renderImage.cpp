// The projection kernel's entry: one rectilinear view of a cylindrical or equirectangular
// panorama, projected exactly on a grid of every step-th column of every step-th row and
// interpolated in between.

#include <algorithm>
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

constexpr int32_t kGridStep = 8;
constexpr int32_t kMaxDestinationSide = 1 << 24;
constexpr int32_t kMaxSourceSide = kCoordinateLimit >> 8;

bool sideFits(int32_t side, int32_t limit)
{
    return side >= 1 && side <= limit;
}

// What the caller must keep; any other record or call is refused before anything is touched.
// The fixed-point source sizes must agree with the pixel sizes, since the unchecked path of the
// band fill trusts them.
bool callIsSound(int32_t step, int32_t firstRow, int32_t endRow, const _renderImageParams& p)
{
    const bool rows = (step == 1 || (step == kGridStep && firstRow == 0)) && firstRow >= 0 &&
                      endRow <= p.destHeight;
    const bool destination = sideFits(p.destWidth, kMaxDestinationSide) &&
                             sideFits(p.destHeight, kMaxDestinationSide) &&
                             sideFits(p.seamCheckWidth, p.destWidth);
    const bool source =
        sideFits(p.srcWidth, kMaxSourceSide) && sideFits(p.srcHeight, kMaxSourceSide) &&
        p.srcWidthFixed == p.srcWidth * 256 && p.srcHeightFixed == p.srcHeight * 256;
    const bool memory = p.coordTable0 && p.coordTable1 && p.destPixels && p.srcPixels;
    return rows && destination && source && memory && anglesAreSound(p.pan, p.tilt);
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

// Grid rows firstRow, firstRow + step, ... while the band above the row starts above endRow,
// so that every destination row above endRow is covered. Returns the last grid row whose band
// the jump test rejected (left unwritten), or -1.
int32_t renderGridRows(const Implementation& implementation, int32_t step, int32_t firstRow,
                       int32_t endRow, const _renderImageParams& p)
{
    const int32_t shift = step == 1 ? 0 : 3;
    int32_t rejected = -1;
    for (int32_t y = firstRow; y < endRow + step; y += step) {
        coordEntry* current = (y & step) ? p.coordTable0 : p.coordTable1;
        const coordEntry* previous = (y & step) ? p.coordTable1 : p.coordTable0;
        projectGridRow(p, rowGeometry(p, y), step, shift, current, implementation.vectorProjection);
        if (y == 0) continue;  // no band above the first grid row
        if (step > 1 && coordinatesJump(p)) {
            rejected = y;
            continue;
        }
        // A step-1 band is the single row above y, sampled at y's own coordinates.
        fillBand(p,
                 Band{.from = step == 1 ? current : previous,
                      .to = current,
                      .shift = shift,
                      .firstRow = y - step,
                      .rowCount = y < p.destHeight ? step : p.destHeight - y + step},
                 implementation.vectorFill);
    }
    return rejected;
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
    const int32_t rejected = renderGridRows(implementation, step, firstRow, endRow, *params);
    if (rejected != -1) {
        // The band where rows switch over the pole, rendered again with every row exact.
        renderGridRows(implementation, 1, std::max(rejected - 12, 0),
                       std::min(rejected + 5, params->destHeight), *params);
    }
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
