#include "SmoothFill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "FixedPoint.h"

namespace kernel {
namespace {

constexpr int32_t kMaxTaps = 4;
// A level is taken once the footprint's shorter axis times kLevelBias reaches the level's pixel,
// and a tap serves up to kTapSpan of its pixels along the longer axis: a little more smoothing
// than the footprint's own, which keeps a pan as steady as the supersampled view, with fewer taps.
constexpr double kLevelBias = 1.2;
constexpr double kTapSpan = 1.4;
// Taps are at most this far apart (24.8 source pixels), so that their offsets fit int32.
constexpr double kMaxStep = 1 << 28;
// A run of cells sampled alike is filled in one go, tap by tap, up to this many cells.
constexpr int32_t kRunCells = 32;
constexpr int32_t kRunColumns = kRunCells * GRID_STEP;
// The most rows of a band: those of a grid cell.
constexpr int32_t kMaxBandRows = 8;

// A coordinate difference across the panorama's columns taken the short way round.
double acrossColumns(int64_t difference, int32_t widthFixed)
{
    if (difference > widthFixed / 2) return double(difference - widthFixed);
    if (difference < -(widthFixed / 2)) return double(difference + widthFixed);
    return double(difference);
}

// How the source position changes per column and per row in columns begin .. end - 1 of the
// band, from its first row's points at the ends and the band's step at the first. A band of one
// row projected on its own has no row step: it is taken as the column step turned by a right
// angle, as the view's pixels are square.
Jacobian cellJacobian(const Band& band, int32_t begin, int32_t end, int32_t widthFixed)
{
    const coordEntry first = band.from[begin], last = band.from[end - 1];
    const double columns = std::max(end - 1 - begin, 1);
    const double columnX = acrossColumns(int64_t{last.sx} - first.sx, widthFixed) / columns;
    const double columnY = double(int64_t{last.sy} - first.sy) / columns;
    if (band.from == band.to) return {columnX, columnY, -columnY, columnX};
    const coordEntry below = band.to[begin];
    const double rows = double(1 << band.shift);
    return {columnX, columnY, acrossColumns(int64_t{below.sx} - first.sx, widthFixed) / rows,
            double(int64_t{below.sy} - first.sy) / rows};
}

// Level n of the source as an image to sample (level 0 the source).
SourceImage levelImage(const SourceImage& source, const _renderImageParams& params, int32_t n)
{
    if (n == 0) return source;
    const pyramidLevel& level = params.levels[n - 1];
    return {level.pixels, level.width, level.height, level.width * 256, level.height * 256,
            source.closes};
}

// floor(numerator / denominator), denominator positive.
int64_t floorDivide(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// A source position (24.8) on a level of `levelSide` pixels where the source has `side`: the
// level spans the source exactly, so that a full turn of a panorama that closes is a full turn
// of every level, and pixel centres map onto pixel centres ((x + 1/2) levelSide / side - 1/2).
// Level n of a side that halves evenly is found by a shift, which gives the same.
int64_t ontoLevel(int64_t position, int32_t side, int32_t levelSide, int32_t n)
{
    if (int64_t{levelSide} << n == side) return ((position + 128) >> n) - 128;
    return floorDivide((position + 128) * levelSide, side) - 128;
}

// A band point moved by a tap's offset, then in the level's coordinates. A point inside the
// source's rows stays inside them (and the level's), so that no tap reaches past the picture's
// top or bottom; one outside stays outside, above or below.
inline coordEntry tapOnLevel(coordEntry point, int32_t dx, int32_t dy, int32_t n,
                             const SourceImage& source, const SourceImage& level)
{
    const int64_t x = std::clamp<int64_t>(int64_t{point.sx} + dx, -kCoordinateLimit,
                                          kCoordinateLimit);
    int64_t y = point.sy;
    if (inRange(point.sy, source.heightFixed))
        y = std::clamp<int64_t>(y + dy, 0, source.heightFixed - 1);
    if (n == 0) return {int32_t(x), int32_t(y)};
    const int64_t below = y - source.heightFixed;
    const int64_t row =
        y < 0       ? floorDivide(y * level.height, source.height)
        : below < 0 ? std::max<int64_t>(ontoLevel(y, source.height, level.height, n), 0)
                    : level.heightFixed + floorDivide(below * level.height, source.height);
    return {int32_t(ontoLevel(x, source.width, level.width, n)), int32_t(row)};
}

// Pixels begin .. count - 1 of meanOfTaps, one at a time.
void meanOfTapsPlain(const uint32_t* const* rows, int32_t taps, int32_t begin, int32_t count,
                     uint32_t* out)
{
    const int32_t shift = taps == 2 ? 1 : 2;
    const uint32_t half = uint32_t(taps / 2);
    for (int32_t i = begin; i < count; ++i) {
        uint32_t redBlue = half * 0x00010001u, green = half << 8;
        bool outside = false;
        for (int32_t t = 0; t < taps; ++t) {
            redBlue += rows[t][i] & 0x00FF00FFu;
            green += rows[t][i] & 0x0000FF00u;
            outside |= rows[t][i] == OUTSIDE_COLOUR;
        }
        const uint32_t mean = (redBlue >> shift & 0x00FF00FFu) | (green >> shift & 0x0000FF00u);
        out[i] = outside ? OUTSIDE_COLOUR : mean;
    }
}

// Cells next to each other sampled alike: on one level with as many taps.
struct Run {
    int32_t begin, end;  // columns
    int32_t cells;
    Footprint footprints[kRunCells];
};

// The run's columns: each tap filled by the band fill on the level, from the band's points moved
// and brought onto it; with more than one tap their mean.
void fillRun(const BandTarget& target, const _renderImageParams& params, const Run& run,
             bool vector)
{
    const Band& band = target.band;
    const int32_t n = run.footprints[0].level, taps = run.footprints[0].taps;
    const int32_t count = run.end - run.begin;
    const SourceImage level = levelImage(target.source, params, n);
    coordEntry from[kRunColumns], to[kRunColumns];
    const bool oneRow = band.from == band.to;  // a row projected on its own
    alignas(32) uint32_t tapPixels[kMaxTaps][kMaxBandRows * kRunColumns];
    for (int32_t t = 0; t < taps; ++t) {
        for (int32_t i = 0; i < count; ++i) {
            const Footprint& f = run.footprints[i / GRID_STEP];
            const int32_t halfSteps = 2 * t - (taps - 1);
            const int32_t dx = halfSteps * (f.stepX / 2), dy = halfSteps * (f.stepY / 2);
            from[i] = tapOnLevel(band.from[run.begin + i], dx, dy, n, target.source, level);
            if (!oneRow) to[i] = tapOnLevel(band.to[run.begin + i], dx, dy, n, target.source, level);
        }
        const Band tapBand{.from = from,
                           .to = oneRow ? from : to,
                           .shift = band.shift,
                           .firstRow = band.firstRow,
                           .rowCount = band.rowCount,
                           .xBegin = 0,
                           .xEnd = count};
        const bool direct = taps == 1;
        fillColumns(BandTarget{level, tapBand, true,
                               direct ? target.out + run.begin : tapPixels[t],
                               direct ? target.stride : kRunColumns},
                    0, count, vector);
    }
    if (taps == 1) return;
    const int32_t vectorEnd = vector ? count & ~7 : 0;
    for (int32_t k = 0; k < band.rowCount; ++k) {
        const uint32_t* rows[kMaxTaps];
        for (int32_t t = 0; t < taps; ++t) rows[t] = tapPixels[t] + k * kRunColumns;
        uint32_t* out = target.out + ptrdiff_t(k) * target.stride + run.begin;
        if (vectorEnd > 0) meanOfTapsAvx2(rows, taps, vectorEnd, out);
        meanOfTapsPlain(rows, taps, vectorEnd, count, out);
    }
}

}  // namespace

// The coarsest level whose pixel is not longer than the footprint's shorter axis (by the bias), or
// a coarser one where four taps on it do not span the longer axis; then as many taps as the
// longer axis spans tap spans on that level, rounded up to 1, 2 or 4.
Footprint footprintFor(const Jacobian& j, int32_t levelCount)
{
    // Squares of lengths in source pixels, against squares of level pixels (4^level).
    const double column = (j.columnX * j.columnX + j.columnY * j.columnY) / (256.0 * 256.0);
    const double row = (j.rowX * j.rowX + j.rowY * j.rowY) / (256.0 * 256.0);
    const bool alongColumns = column >= row;
    const double longer = alongColumns ? column : row;
    const double shorter = (alongColumns ? row : column) * (kLevelBias * kLevelBias);
    constexpr double longestSpan = (kMaxTaps * kTapSpan) * (kMaxTaps * kTapSpan);
    int32_t level = 0;
    double pixel = 1;  // the level's pixel, squared
    while (level < levelCount && (4 * pixel <= shorter || longestSpan * pixel < longer)) {
        ++level;
        pixel *= 4;
    }
    const int32_t taps = longer <= kTapSpan * kTapSpan * pixel         ? 1
                         : longer <= 4 * kTapSpan * kTapSpan * pixel ? 2
                                                                     : kMaxTaps;
    const auto step = [taps](double change) {
        return int32_t(std::clamp(change / taps, -kMaxStep, kMaxStep));
    };
    return {level, taps, step(alongColumns ? j.columnX : j.rowX),
            step(alongColumns ? j.columnY : j.rowY)};
}

// A test without divisions, kept a percent inside the bound of footprintFor's bilinear cells.
// Most views are zoomed in: their bands are filled without a footprint per cell.
bool bandIsSurelyBilinear(const Band& band, int32_t widthFixed)
{
    constexpr double bound = 0.99 * kTapSpan * kTapSpan * 256.0 * 256.0;
    const double rowBound = bound * double(1 << band.shift) * double(1 << band.shift);
    const auto squared = [](double x, double y) { return x * x + y * y; };
    for (int32_t cell = band.xBegin; cell < band.xEnd; cell += GRID_STEP) {
        const int32_t end = std::min(cell + GRID_STEP, band.xEnd);
        const coordEntry first = band.from[cell], last = band.from[end - 1];
        const double columns = std::max(end - 1 - cell, 1);
        if (squared(acrossColumns(int64_t{last.sx} - first.sx, widthFixed),
                    double(int64_t{last.sy} - first.sy)) > bound * columns * columns)
            return false;
        const coordEntry below = band.to[cell];
        if (band.from != band.to &&
            squared(acrossColumns(int64_t{below.sx} - first.sx, widthFixed),
                    double(int64_t{below.sy} - first.sy)) > rowBound)
            return false;
    }
    return true;
}

// Cell by cell, runs of cells sampled alike filled together: bilinear ones as without levels.
void fillBandSmoothly(const BandTarget& target, const _renderImageParams& params, bool vector)
{
    const Band& band = target.band;
    if (bandIsSurelyBilinear(band, target.source.widthFixed)) {
        fillColumns(target, band.xBegin, band.xEnd, vector);
        return;
    }
    Run run{};
    const auto flush = [&] {
        if (run.footprints[0].isBilinear())
            fillColumns(target, run.begin, run.end, vector);
        else
            fillRun(target, params, run, vector);
        run.cells = 0;
    };
    for (int32_t cell = band.xBegin; cell < band.xEnd; cell += GRID_STEP) {
        const int32_t cellEnd = std::min(cell + GRID_STEP, band.xEnd);
        const Footprint footprint = footprintFor(
            cellJacobian(band, cell, cellEnd, target.source.widthFixed), params.levelCount);
        if (run.cells > 0) {
            const Footprint& first = run.footprints[0];
            const bool alike = footprint.level == first.level && footprint.taps == first.taps;
            if (!alike || (run.cells == kRunCells && !first.isBilinear())) flush();
        }
        if (run.cells == 0) {
            run.begin = cell;
            run.footprints[0] = footprint;
        }
        if (!footprint.isBilinear()) run.footprints[run.cells] = footprint;
        ++run.cells;
        run.end = cellEnd;
    }
    if (run.cells > 0) flush();
}

}  // namespace kernel
