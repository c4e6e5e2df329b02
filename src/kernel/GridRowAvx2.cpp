// The grid columns of a row projected four at a time with AVX2. The result is the one the
// standard library's arctangent gives: a fast approximation A with a known error bound is used
// only where it decides the truncated coordinate. The chain from the arctangent to the
// fixed-point coordinate, trunc(256 x (ppr x a + c)), is monotone in a, so when the chain gives
// the same integer at A - d and A + d, with d above the combined error of A and of the library's
// arctangent, it gives that integer at the library's value too. Elsewhere the column is projected
// with the library.

#include <immintrin.h>

#include "ApproximateAtan.h"
#include "FixedPoint.h"
#include "GridRow.h"

namespace kernel {
namespace {

// The relative distance d kept around the approximation: far above its own error and that of
// any library arctangent (a few units in the last place).
constexpr double kAtanMargin = 0x1p-36;

// 256 x value truncated, and the bit mask of the lanes where that lies within the coordinate
// limit (none for NaN).
KERNEL_AVX2_FMA inline __m128i truncatedFixed(__m256d value, int& valid)
{
    const __m256d scaled = _mm256_mul_pd(_mm256_set1_pd(256.0), value);
    const __m256d limit = _mm256_set1_pd(kCoordinateLimit);
    valid = _mm256_movemask_pd(_mm256_and_pd(
        _mm256_cmp_pd(scaled, limit, _CMP_LT_OQ),
        _mm256_cmp_pd(scaled, _mm256_sub_pd(_mm256_setzero_pd(), limit), _CMP_GT_OQ)));
    return _mm256_cvttpd_epi32(scaled);
}

// trunc(256 x (scale x atan(x) + offset)) as the library's arctangent gives it, in the lanes of
// the bit mask decided; the other lanes need the library.
KERNEL_AVX2_FMA inline __m128i fixedOfAtan(__m256d x, __m256d scale, __m256d offset, int& decided)
{
    const __m256d a = approximateAtan(x);
    const __m256d d =
        _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), a), _mm256_set1_pd(kAtanMargin));
    int lowValid, highValid;
    const __m128i low =
        truncatedFixed(_mm256_add_pd(_mm256_mul_pd(scale, _mm256_sub_pd(a, d)), offset), lowValid);
    const __m128i high =
        truncatedFixed(_mm256_add_pd(_mm256_mul_pd(scale, _mm256_add_pd(a, d)), offset), highValid);
    decided = lowValid & highValid & _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, high)));
    return low;
}

}  // namespace

KERNEL_AVX2_FMA void projectGridColumnsAvx2(const _renderImageParams& params,
                                            const RowGeometry& row, int32_t step, int32_t xBegin,
                                            int32_t end, coordEntry* table)
{
    const __m256d ppr = _mm256_set1_pd(params.pixelsPerRadian);
    const __m256d centre = _mm256_set1_pd(params.centerColumn);
    const __m256d stepTangent = _mm256_set1_pd(row.stepTangent);
    const __m256d panColumn = _mm256_set1_pd(row.panColumn);
    const __m256d horizonRow = _mm256_set1_pd(params.horizonRow);
    const __m256d height = _mm256_set1_pd(row.height);
    const __m256d rowsPerRadian = _mm256_set1_pd(params.pixelsPerRadian * params.verticalScale);
    const __m256d heightRows = _mm256_set1_pd(row.height * params.verticalScale);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m128i rounding = _mm_set1_epi32(samplingRounding(params.interpolate));
    const __m128i firstRow = _mm_set1_epi32(row.readable.first);
    const __m128i lastRow = _mm_set1_epi32(row.readable.last);
    const __m256d laneColumns = _mm256_set_pd(3.0 * step, 2.0 * step, step, 0.0);

    int32_t x = xBegin;
    for (; x + 3 * step < end; x += 4 * step) {
        const __m256d columns = _mm256_add_pd(_mm256_set1_pd(x), laneColumns);
        const __m256d u = _mm256_mul_pd(_mm256_sub_pd(columns, centre), stepTangent);
        const __m256d s = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(u, u), one));
        int columnDecided, rowDecided;
        const __m128i sx = fixedOfAtan(u, ppr, panColumn, columnDecided);
        const __m128i projectedRow =
            params.spherical
                ? fixedOfAtan(_mm256_div_pd(height, _mm256_mul_pd(s, ppr)), rowsPerRadian,
                              horizonRow, rowDecided)
                : truncatedFixed(_mm256_add_pd(horizonRow, _mm256_div_pd(heightRows, s)),
                                 rowDecided);
        const __m128i sy = _mm_min_epi32(_mm_max_epi32(projectedRow, firstRow), lastRow);
        alignas(16) coordEntry entries[4];
        _mm_store_si128(
            reinterpret_cast<__m128i*>(entries),
            _mm_unpacklo_epi32(_mm_add_epi32(sx, rounding), _mm_add_epi32(sy, rounding)));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(entries + 2),
            _mm_unpackhi_epi32(_mm_add_epi32(sx, rounding), _mm_add_epi32(sy, rounding)));
        const int lanes = columnDecided & rowDecided;
        for (int i = 0; i < 4; ++i)
            table[x + i * step] =
                lanes >> i & 1 ? entries[i] : projectColumn(params, row, x + i * step);
    }
    for (; x < end; x += step) table[x] = projectColumn(params, row, x);
}

KERNEL_AVX2_FMA void interpolateGridColumnsAvx2(int32_t xBegin, int32_t end, coordEntry* table)
{
    const __m256i far = _mm256_setr_epi32(7, 7, 6, 6, 5, 5, 4, 4);
    const __m256i near = _mm256_setr_epi32(3, 3, 2, 2, 1, 1, 0, 0);
    for (int32_t x = xBegin + 8; x < end; x += 8) {
        const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + x));
        const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + x - 8));
        const __m256i step = _mm256_broadcastq_epi64(
            _mm_sub_epi32(_mm_srai_epi32(right, 3), _mm_srai_epi32(left, 3)));
        const __m256i base = _mm256_broadcastq_epi64(right);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + x - 7),
                            _mm256_sub_epi32(base, _mm256_mullo_epi32(far, step)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + x - 3),
                            _mm256_sub_epi32(base, _mm256_mullo_epi32(near, step)));
    }
}

}  // namespace kernel
