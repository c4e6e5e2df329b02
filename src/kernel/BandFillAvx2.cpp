// The band fill eight columns at a time with AVX2: coordinates, tests and blends in vector
// registers, source pixels read one by one (gathers are no faster on the processors that
// matter). Every pixel gets the value of the plain fill.

#include <immintrin.h>

#include <climits>
#include <cstddef>

#include "BandFill.h"
#include "FixedPoint.h"

// Functions that use AVX2; they only run where the processor has it.
#define KERNEL_AVX2 __attribute__((target("avx2")))

namespace kernel {
namespace {

struct Points {
    __m256i sx, sy;  // eight columns, in order
};

// sx and sy of entries 0 .. 7.
KERNEL_AVX2 inline Points loadEntries(const coordEntry* entries)
{
    const __m256 a =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries)));
    const __m256 b =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + 4)));
    // The shuffles leave the columns in the order 0 1 4 5 2 3 6 7; the permute restores it.
    return {_mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8),
            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8)};
}

// Constants of one band.
struct BandConstants {
    __m256i widthFixed, widthFixedLast, widthFixedFlipped, heightFixedFlipped;
    // The sampling's rounding, and heightFixed less it: the rows where both a point's pixel and
    // its exact position lie inside the source (less the rounding).
    __m256i rounding, insideRowsFlipped;
    __m256i heightFixedLast;  // heightFixed - 1
    __m256i width, widthMinusOne, widthLast, heightLast;  // srcWidth, - 1, - 2; srcHeight - 2
    __m256i lastAboveRow;  // offset of the last pixel of the last row but one
};

KERNEL_AVX2 inline BandConstants bandConstants(const SourceImage& s, int32_t rounding)
{
    return {_mm256_set1_epi32(s.widthFixed),
            _mm256_set1_epi32(s.widthFixed - 1),
            _mm256_set1_epi32(s.widthFixed ^ INT32_MIN),
            _mm256_set1_epi32(s.heightFixed ^ INT32_MIN),
            _mm256_set1_epi32(rounding),
            _mm256_set1_epi32((s.heightFixed - rounding) ^ INT32_MIN),
            _mm256_set1_epi32(s.heightFixed - 1),
            _mm256_set1_epi32(s.width),
            _mm256_set1_epi32(s.width - 1),
            _mm256_set1_epi32(s.width - 2),
            _mm256_set1_epi32(s.height - 2),
            _mm256_set1_epi32((s.height - 1) * s.width - 1)};
}

// All-ones in the lanes where 0 <= v < limit, given limit ^ INT32_MIN.
KERNEL_AVX2 inline __m256i inRange(__m256i v, __m256i limitFlipped)
{
    return _mm256_cmpgt_epi32(limitFlipped, _mm256_xor_si256(v, _mm256_set1_epi32(INT32_MIN)));
}

KERNEL_AVX2 inline bool allLanes(__m256i mask)
{
    return _mm256_movemask_epi8(mask) == -1;
}

// x 256 + (y - x) f in each 16-bit lane, exact modulo 2^16: the horizontal blends, whose
// results fit.
KERNEL_AVX2 inline __m256i lerpExact16(__m256i x, __m256i y, __m256i f)
{
    return _mm256_add_epi16(_mm256_slli_epi16(x, 8),
                            _mm256_mullo_epi16(_mm256_sub_epi16(y, x), f));
}

// Channel 1 of the upper pixels in bits 0-7 and of the lower ones in bits 16-23.
KERNEL_AVX2 inline __m256i greens(__m256i upper, __m256i lower)
{
    const __m256i fromUpper = _mm256_setr_epi8(
        1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1,
        1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
    const __m256i fromLower = _mm256_setr_epi8(
        -1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1,
        -1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1);
    return _mm256_or_si256(_mm256_shuffle_epi8(upper, fromUpper),
                           _mm256_shuffle_epi8(lower, fromLower));
}

// upper (256 - fy) + lower fy for pairs of 16-bit values (upper, lower) in each lane, given the
// weights (256 - fy, fy) as 16-bit pairs: one multiply-add, whose pairs are signed, so each
// value goes in less 2^15, which takes 2^15 x 256 off the sum.
KERNEL_AVX2 inline __m256i verticalBlend(__m256i pairs, __m256i weights)
{
    return _mm256_madd_epi16(_mm256_xor_si256(pairs, _mm256_set1_epi16(int16_t(0x8000))), weights);
}

// bilinearBlend() of eight pixels: the same steps, lane by lane (the horizontal ones in 16-bit
// lanes, with the fraction in both halves of each pixel's lane).
KERNEL_AVX2 inline __m256i bilinearBlend(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                         __m256i fy)
{
    const __m256i redBlue = _mm256_set1_epi32(0x00FF00FF);
    const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i topRB =
        lerpExact16(_mm256_and_si256(a, redBlue), _mm256_and_si256(b, redBlue), fx2);
    const __m256i bottomRB =
        lerpExact16(_mm256_and_si256(c, redBlue), _mm256_and_si256(d, redBlue), fx2);
    const __m256i green = lerpExact16(greens(a, c), greens(b, d), fx2);

    // The vertical blend of each channel, from pairs (upper, lower) in 16-bit lanes.
    const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fy),
                                            _mm256_slli_epi32(fy, 16));
    const __m256i red = verticalBlend(
        _mm256_blend_epi16(topRB, _mm256_slli_epi32(bottomRB, 16), 0xAA), weights);
    const __m256i blue = verticalBlend(
        _mm256_blend_epi16(_mm256_srli_epi32(topRB, 16), bottomRB, 0xAA), weights);
    const __m256i g = verticalBlend(green, weights);
    // The 2^15 x 256 back, and half a level to round.
    const __m256i half = _mm256_set1_epi32((1 << 23) + (1 << 15));
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_srli_epi32(_mm256_add_epi32(red, half), 16),
                        _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(g, half), 8),
                                         _mm256_set1_epi32(0xFF00))),
        _mm256_and_si256(_mm256_add_epi32(blue, half), _mm256_set1_epi32(int32_t(0xFFFF0000u))));
}

KERNEL_AVX2 inline __m128i loadPair(const uint32_t* source, uint32_t offset)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + offset));
}

// Pixel pairs (column x, x + 1) at the source offsets of points i, i + 1 and i + 4, i + 5:
// ai bi ai+1 bi+1 | ai+4 bi+4 ai+5 bi+5. The pairs of points 0 and 2 shuffled together give the
// left and the right pixels of eight points in column order.
KERNEL_AVX2 inline __m256i loadPairs(const uint32_t* source, const uint32_t* offsets, int i)
{
    const __m128i low =
        _mm_unpacklo_epi64(loadPair(source, offsets[i]), loadPair(source, offsets[i + 1]));
    const __m128i high =
        _mm_unpacklo_epi64(loadPair(source, offsets[i + 4]), loadPair(source, offsets[i + 5]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Eight lanes of an aligned array of 32-bit words from index i.
template <class Word>
KERNEL_AVX2 inline __m256i loadAt(const Word* array, int32_t i)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(array + i));
}

template <class Word>
KERNEL_AVX2 inline void storeAt(Word* array, int32_t i, __m256i v)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(array + i), v);
}

// A block of up to kBlockColumns columns of the band, filled row by row. Each row is worked in
// two passes: the first finds for every pixel what to read (in vector registers), the second
// reads it; the reads then take their offsets from memory written long before.
constexpr int32_t kBlockColumns = 512;
struct ColumnBlock {
    // The points of the current row and how they advance per row.
    alignas(32) int32_t sx[kBlockColumns], sy[kBlockColumns], dx[kBlockColumns], dy[kBlockColumns];
    // The source offset to read: the pixel (nearest) or the upper left of the four (bilinear).
    // For nearest sampling kOutside stands for the outside colour. Unsigned, so that the reads
    // need no sign extension.
    alignas(32) uint32_t offset[kBlockColumns];
    // Bilinear fractions, 256 in the last column or row; fy -1 stands for the outside colour.
    alignas(32) int32_t fx[kBlockColumns], fy[kBlockColumns];
    bool checked[kBlockColumns / 8];  // an end point of a column of the group leaves the source
    bool anyChecked;
    // In this row the group is left to the plain fill: a point lies more than a width outside,
    // or (bilinear, in a panorama that closes) in the last column, whose right neighbour is
    // column 0 and not the pixel beside it in memory.
    bool plain[kBlockColumns / 8];
    bool anyPlain;
};

KERNEL_AVX2 inline void prepareBlock(const BandTarget& target, const BandConstants& c,
                                     int32_t xBegin, int32_t count, ColumnBlock& block)
{
    const Band& band = target.band;
    const __m128i shift = _mm_cvtsi32_si128(band.shift);
    block.anyChecked = false;
    for (int32_t i = 0; i < count; i += 8) {
        const Points p = loadEntries(band.from + xBegin + i), q = loadEntries(band.to + xBegin + i);
        storeAt(block.sx, i, p.sx);
        storeAt(block.sy, i, p.sy);
        storeAt(block.dx, i,
                _mm256_sub_epi32(_mm256_sra_epi32(q.sx, shift), _mm256_sra_epi32(p.sx, shift)));
        storeAt(block.dy, i,
                _mm256_sub_epi32(_mm256_sra_epi32(q.sy, shift), _mm256_sra_epi32(p.sy, shift)));
        const __m256i endsInside =
            _mm256_and_si256(_mm256_and_si256(inRange(p.sx, c.widthFixedFlipped),
                                              inRange(q.sx, c.widthFixedFlipped)),
                             _mm256_and_si256(
                                 inRange(_mm256_sub_epi32(p.sy, c.rounding), c.insideRowsFlipped),
                                 inRange(_mm256_sub_epi32(q.sy, c.rounding), c.insideRowsFlipped)));
        block.checked[i / 8] = !allLanes(endsInside);
        block.anyChecked |= block.checked[i / 8];
    }
}

// The source lines that a group of eight columns reads kPrefetchRows rows further down, asked
// for ahead: along a view's rows the source is read along curves that the processor's own
// prefetching does not follow. One line at the first and one at the fifth column; bilinear
// sampling also reads the row below.
// Inlined by force: taken alone, a function of prefetches only counts as one without effects and
// its calls are dropped.
constexpr int32_t kPrefetchRowsShift = 2;  // 4 rows

template <bool bilinear, bool wrap>
KERNEL_AVX2 __attribute__((always_inline)) inline void prefetchAhead(const SourceImage& source,
                                                                     const BandConstants& c,
                                                                     __m256i sx, __m256i sy,
                                                                     __m256i dx, __m256i dy)
{
    __m256i x =
        _mm256_srai_epi32(_mm256_add_epi32(sx, _mm256_slli_epi32(dx, kPrefetchRowsShift)), 8);
    const __m256i y =
        _mm256_srai_epi32(_mm256_add_epi32(sy, _mm256_slli_epi32(dy, kPrefetchRowsShift)), 8);
    if constexpr (wrap) {  // across the seam, by one source width
        x = _mm256_add_epi32(
            x, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), x), c.width));
        x = _mm256_sub_epi32(x, _mm256_and_si256(_mm256_cmpgt_epi32(x, c.widthMinusOne), c.width));
    }
    // Points may leave the source: the offsets are kept inside it.
    const __m256i offset =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(_mm256_mullo_epi32(y, c.width), x),
                                          _mm256_setzero_si256()),
                         c.lastAboveRow);
    const int32_t first = _mm256_cvtsi256_si32(offset);
    const int32_t fifth = _mm_cvtsi128_si32(_mm256_extracti128_si256(offset, 1));
    __builtin_prefetch(source.pixels + first);
    __builtin_prefetch(source.pixels + fifth);
    if constexpr (bilinear) {
        __builtin_prefetch(source.pixels + first + source.width);
        __builtin_prefetch(source.pixels + fifth + source.width);
    }
}

// First pass over a row of the block: what each pixel reads, then the points of the next row.
// In a group whose end points lie inside the source every point does; in the others each point
// is brought in horizontally by one source width and marked outside above the first or below the
// last row, and a point further out leaves the group to the plain fill; so does a bilinear point
// in the last column of a panorama that closes.
template <bool bilinear, bool checking>
KERNEL_AVX2 inline void resolveRow(const SourceImage& source, const BandConstants& c, int32_t count,
                                   ColumnBlock& block)
{
    bool anyPlain = false;  // kept out of the block, which the vector stores may alias
    for (int32_t i = 0; i < count; i += 8) {
        __m256i sx = loadAt(block.sx, i), sy = loadAt(block.sy, i);
        const __m256i dx = loadAt(block.dx, i), dy = loadAt(block.dy, i);
        storeAt(block.sx, i, _mm256_add_epi32(sx, dx));
        storeAt(block.sy, i, _mm256_add_epi32(sy, dy));
        // Groups whose points lie inside read mostly the lines of their neighbours: one group in
        // two asks for them, which saves more than the misses it leaves.
        if (checking && block.checked[i / 8])
            prefetchAhead<bilinear, true>(source, c, sx, sy, dx, dy);
        else if (i % 16 == 0)
            prefetchAhead<bilinear, false>(source, c, sx, sy, dx, dy);

        __m256i outside = _mm256_setzero_si256();
        bool plain = false;
        if (checking && block.checked[i / 8]) {
            const __m256i below = _mm256_cmpgt_epi32(_mm256_setzero_si256(), sx);
            const __m256i beyond = _mm256_cmpgt_epi32(sx, c.widthFixedLast);
            sx = _mm256_add_epi32(sx, _mm256_and_si256(below, c.widthFixed));
            sx = _mm256_sub_epi32(sx, _mm256_and_si256(beyond, c.widthFixed));
            plain = !allLanes(inRange(sx, c.widthFixedFlipped));
            const __m256i inside = inRange(_mm256_sub_epi32(sy, c.rounding), c.heightFixedFlipped);
            outside = plain ? _mm256_set1_epi32(-1)
                            : _mm256_xor_si256(inside, _mm256_set1_epi32(-1));
            sx = _mm256_andnot_si256(outside, sx);  // such points read pixel 0
            // A point whose exact position lies in the last row but whose rounded one does not
            // reads the last row.
            sy = _mm256_min_epi32(_mm256_andnot_si256(outside, sy), c.heightFixedLast);
        }
        __m256i x0 = _mm256_srai_epi32(sx, 8), y0 = _mm256_srai_epi32(sy, 8);
        if constexpr (bilinear) {
            // A point in the last column reads the pair (last but one, last) at fraction 256,
            // which gives the last column exactly; likewise in the last row. So every pixel read
            // lies inside the source.
            const __m256i fraction = _mm256_set1_epi32(255), whole = _mm256_set1_epi32(256);
            const __m256i lastColumn = _mm256_cmpgt_epi32(x0, c.widthLast);
            const __m256i lastRow = _mm256_cmpgt_epi32(y0, c.heightLast);
            plain |= source.closes && _mm256_movemask_epi8(lastColumn) != 0;
            x0 = _mm256_add_epi32(x0, lastColumn);  // the mask is -1
            y0 = _mm256_add_epi32(y0, lastRow);
            storeAt(block.fx, i,
                    _mm256_blendv_epi8(_mm256_and_si256(sx, fraction), whole, lastColumn));
            storeAt(
                block.fy, i,
                _mm256_or_si256(_mm256_blendv_epi8(_mm256_and_si256(sy, fraction), whole, lastRow),
                                outside));
            storeAt(block.offset, i, _mm256_add_epi32(_mm256_mullo_epi32(y0, c.width), x0));
        } else {
            storeAt(
                block.offset, i,
                _mm256_or_si256(_mm256_add_epi32(_mm256_mullo_epi32(y0, c.width), x0), outside));
        }
        block.plain[i / 8] = plain;
        anyPlain |= plain;
    }
    block.anyPlain = anyPlain;
}

constexpr uint32_t kOutside = 0xFFFFFFFFu;

// Second pass, nearest sampling: the pixel at each offset, whole.
template <bool checking>
KERNEL_AVX2 inline void readNearest(const uint32_t* source, const ColumnBlock& block, int32_t count,
                                    uint32_t* out)
{
    const uint32_t* offsets = block.offset;
    if constexpr (!checking) {
#pragma GCC unroll 8
        for (int32_t i = 0; i < count; ++i) out[i] = source[offsets[i]];
    } else {
        for (int32_t i = 0; i < count; ++i)
            out[i] = offsets[i] == kOutside ? OUTSIDE_COLOUR : source[offsets[i]];
    }
}

// Second pass, bilinear sampling: the four pixels at each offset blended; where checking, fy -1
// stands for the outside colour.
template <bool checking>
KERNEL_AVX2 inline void readBilinear(const uint32_t* source, int32_t width,
                                     const ColumnBlock& block, int32_t count, uint32_t* out)
{
    const uint32_t* below = source + width;  // the lower pairs at the same offsets
    for (int32_t i = 0; i < count; i += 8) {
        const uint32_t* offsets = block.offset + i;
        const __m256 top0 = _mm256_castsi256_ps(loadPairs(source, offsets, 0));
        const __m256 top1 = _mm256_castsi256_ps(loadPairs(source, offsets, 2));
        const __m256 bottom0 = _mm256_castsi256_ps(loadPairs(below, offsets, 0));
        const __m256 bottom1 = _mm256_castsi256_ps(loadPairs(below, offsets, 2));
        const __m256i fy = loadAt(block.fy, i);
        __m256i pixels = bilinearBlend(_mm256_castps_si256(_mm256_shuffle_ps(top0, top1, 0x88)),
                                       _mm256_castps_si256(_mm256_shuffle_ps(top0, top1, 0xDD)),
                                       _mm256_castps_si256(_mm256_shuffle_ps(bottom0, bottom1, 0x88)),
                                       _mm256_castps_si256(_mm256_shuffle_ps(bottom0, bottom1, 0xDD)),
                                       loadAt(block.fx, i), fy);
        if constexpr (checking)
            pixels = _mm256_blendv_epi8(pixels, _mm256_set1_epi32(int32_t(OUTSIDE_COLOUR)),
                                        _mm256_cmpgt_epi32(_mm256_setzero_si256(), fy));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
}

// One row of the block, both passes.
template <bool bilinear, bool checking>
KERNEL_AVX2 inline void fillBlockRow(const SourceImage& source, const BandConstants& c,
                                     int32_t count, ColumnBlock& block, uint32_t* out)
{
    resolveRow<bilinear, checking>(source, c, count, block);
    if constexpr (bilinear)
        readBilinear<checking>(source.pixels, source.width, block, count, out);
    else
        readNearest<checking>(source.pixels, block, count, out);
}

}  // namespace

bool vectorFillSuits(const SourceImage& source)
{
    return source.width >= 2 && source.height >= 2 &&
           int64_t{source.width} * source.height <= INT32_MAX;
}

KERNEL_AVX2 void fillBandAvx2(const BandTarget& target, int32_t xFrom, int32_t xEnd)
{
    const BandConstants c = bandConstants(target.source, samplingRounding(target.interpolate));
    ColumnBlock block;
    for (int32_t xBegin = xFrom; xBegin < xEnd; xBegin += kBlockColumns) {
        const int32_t count = xEnd - xBegin < kBlockColumns ? xEnd - xBegin : kBlockColumns;
        prepareBlock(target, c, xBegin, count, block);
        for (int32_t k = 0; k < target.band.rowCount; ++k) {
            uint32_t* out = target.out + ptrdiff_t(k) * target.stride + xBegin;
            const SourceImage& s = target.source;
            if (target.interpolate)
                block.anyChecked ? fillBlockRow<true, true>(s, c, count, block, out)
                                 : fillBlockRow<true, false>(s, c, count, block, out);
            else
                block.anyChecked ? fillBlockRow<false, true>(s, c, count, block, out)
                                 : fillBlockRow<false, false>(s, c, count, block, out);
            if (block.anyPlain)
                for (int32_t i = 0; i < count; i += 8)
                    if (block.plain[i / 8]) fillPixels(target, k, xBegin + i, xBegin + i + 8);
        }
    }
}

}  // namespace kernel
