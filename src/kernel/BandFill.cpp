#include "BandFill.h"

#include <cstddef>

#include "FixedPoint.h"
#include "SourceSampler.h"

namespace kernel {
namespace {

bool insideSource(const coordEntry& point, const SourceImage& source)
{
    return inRange(point.sx, source.widthFixed) && inRange(point.sy, source.heightFixed);
}

// Column by column, each from the band's top row down.
template <class Sampler>
void fillColumns(const Sampler& sample, const SourceImage& source, const Band& band,
                 uint32_t* destination, int32_t destWidth)
{
    for (int32_t x = 0; x < destWidth; ++x) {
        const coordEntry p = band.from[x], q = band.to[x];
        const int32_t dx = (q.sx >> band.shift) - (p.sx >> band.shift);
        const int32_t dy = (q.sy >> band.shift) - (p.sy >> band.shift);
        uint32_t* out = destination + x;
        int32_t sx = p.sx, sy = p.sy;
        if (insideSource(p, source) && insideSource(q, source)) {
            // Coordinates are linear down the column, so all of its points lie between its ends.
            for (int32_t k = 0; k < band.rowCount; ++k, out += destWidth, sx += dx, sy += dy)
                *out = sample(sx, sy);
        } else {
            for (int32_t k = 0; k < band.rowCount; ++k, out += destWidth, sx += dx, sy += dy)
                *out = inRange(sy, source.heightFixed)
                           ? sample(wrapColumn(sx, source.widthFixed), sy)
                           : OUTSIDE_COLOUR;
        }
    }
}

}  // namespace

void fillBand(const _renderImageParams& params, const Band& band)
{
    const SourceImage source{params.srcPixels, params.srcWidth, params.srcHeight,
                             params.srcWidthFixed, params.srcHeightFixed};
    uint32_t* destination =
        params.destPixels + static_cast<ptrdiff_t>(band.firstRow) * params.destWidth;
    if (params.interpolate)
        fillColumns(BilinearSampler{source}, source, band, destination, params.destWidth);
    else
        fillColumns(NearestSampler{source}, source, band, destination, params.destWidth);
}

}  // namespace kernel
