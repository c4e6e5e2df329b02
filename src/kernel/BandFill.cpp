#include "BandFill.h"

#include <cstddef>

#include "FixedPoint.h"

namespace kernel {
namespace {

bool insideSource(const coordEntry& point, const SourceImage& source)
{
    return inRange(point.sx, source.widthFixed) && inRange(point.sy, source.heightFixed);
}

template <class Sampler>
void fillPixelsWith(const Sampler& sample, const BandTarget& target, int32_t k, int32_t xBegin,
                    int32_t xEnd)
{
    const SourceImage& source = target.source;
    const Band& band = target.band;
    uint32_t* out = target.out + ptrdiff_t(k) * target.stride;
    for (int32_t x = xBegin; x < xEnd; ++x) {
        const coordEntry p = band.from[x], q = band.to[x];
        const int32_t sx = p.sx + k * ((q.sx >> band.shift) - (p.sx >> band.shift));
        const int32_t sy = p.sy + k * ((q.sy >> band.shift) - (p.sy >> band.shift));
        if (insideSource(p, source) && insideSource(q, source))
            out[x] = sample(sx, sy);  // coordinates are linear down the column: all inside
        else
            out[x] = inRange(sy, source.heightFixed) ? sample(wrapColumn(sx, source.widthFixed), sy)
                                                     : OUTSIDE_COLOUR;
    }
}

}  // namespace

void fillPixels(const BandTarget& target, int32_t k, int32_t xBegin, int32_t xEnd)
{
    if (target.interpolate)
        fillPixelsWith(BilinearSampler{target.source}, target, k, xBegin, xEnd);
    else
        fillPixelsWith(NearestSampler{target.source}, target, k, xBegin, xEnd);
}

// The band's columns are independent, so any order of its pixels gives each the same value;
// filling it row by row reads the source and writes the destination along their rows.
void fillBand(const _renderImageParams& params, const Band& band, bool vector)
{
    const SourceImage source{params.srcPixels, params.srcWidth, params.srcHeight,
                             params.srcWidthFixed, params.srcHeightFixed};
    const BandTarget target{source, band, params.interpolate != 0,
                            params.destPixels + ptrdiff_t(band.firstRow) * params.destWidth,
                            params.destWidth};
    const int32_t vectorEnd = vector && vectorFillSuits(source) ? params.destWidth & ~7 : 0;
    if (vectorEnd > 0) fillBandAvx2(target, vectorEnd);
    for (int32_t k = 0; k < band.rowCount; ++k) fillPixels(target, k, vectorEnd, params.destWidth);
}

}  // namespace kernel
