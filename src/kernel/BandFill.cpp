#include "BandFill.h"

#include <algorithm>
#include <cstddef>

#include "FixedPoint.h"
#include "SmoothFill.h"

namespace kernel {
namespace {

// The point's pixel and its exact position (the point less the rounding) lie inside the source.
bool insideSource(const coordEntry& point, const SourceImage& source, int32_t rounding)
{
    return inRange(point.sx, source.widthFixed) &&
           inRange(point.sy - rounding, source.heightFixed - rounding);
}

template <class Sampler>
void fillPixelsWith(const Sampler& sample, const BandTarget& target, int32_t k, int32_t xBegin,
                    int32_t xEnd)
{
    const SourceImage& source = target.source;
    const Band& band = target.band;
    uint32_t* out = target.out + ptrdiff_t(k) * target.stride;
    const int32_t rounding = samplingRounding(target.interpolate);
    for (int32_t x = xBegin; x < xEnd; ++x) {
        const coordEntry p = band.from[x], q = band.to[x];
        const int32_t sx = p.sx + k * ((q.sx >> band.shift) - (p.sx >> band.shift));
        const int32_t sy = p.sy + k * ((q.sy >> band.shift) - (p.sy >> band.shift));
        if (insideSource(p, source, rounding) && insideSource(q, source, rounding))
            out[x] = sample(sx, sy);  // coordinates are linear down the column: all inside
        else if (inRange(sy - rounding, source.heightFixed))
            out[x] =
                sample(wrapColumn(sx, source.widthFixed), std::min(sy, source.heightFixed - 1));
        else
            out[x] = OUTSIDE_COLOUR;
    }
}

}  // namespace

void fillColumns(const BandTarget& target, int32_t xBegin, int32_t xEnd, bool vector)
{
    const int32_t vectorEnd =
        vector && vectorFillSuits(target.source) ? xBegin + ((xEnd - xBegin) & ~7) : xBegin;
    if (vectorEnd > xBegin) fillBandAvx2(target, xBegin, vectorEnd);
    for (int32_t k = 0; k < target.band.rowCount; ++k) fillPixels(target, k, vectorEnd, xEnd);
}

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
                             params.srcWidthFixed, params.srcHeightFixed,
                             panoramaCloses(params)};
    const BandTarget target{source, band, params.interpolate != 0,
                            params.destPixels + ptrdiff_t(band.firstRow) * params.destWidth,
                            params.destWidth};
    if (target.interpolate && params.levelCount > 0)
        fillBandSmoothly(target, params, vector);
    else
        fillColumns(target, band.xBegin, band.xEnd, vector);
}

}  // namespace kernel
