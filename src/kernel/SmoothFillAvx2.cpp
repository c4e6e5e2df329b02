// The mean of smooth sampling's taps eight pixels at a time with AVX2, the same bits as the plain
// mean.

#include <immintrin.h>

#include "SmoothFill.h"

namespace kernel {

__attribute__((target("avx2"))) void meanOfTapsAvx2(const uint32_t* const* rows, int32_t taps,
                                                    int32_t count, uint32_t* out)
{
    // Red and blue are summed in one word 16 bits apart: four taps plus the bias reach at most 4 x
    // 255 + 2 = 1022, so neither sum spills into the other.
    const __m256i redBlueMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
    const __m256i outsideColour = _mm256_set1_epi32(int32_t(OUTSIDE_COLOUR));
    const __m128i shift = _mm_cvtsi32_si128(taps == 2 ? 1 : 2);
    const int32_t half = taps / 2;
    for (int32_t i = 0; i < count; i += 8) {
        // Half the divisor is added up front so that the shift rounds halves up: taps of 3 and 4
        // give (3 + 4 + 1) >> 1 = 4.
        __m256i redBlue = _mm256_set1_epi32(half * 0x00010001);
        __m256i green = _mm256_set1_epi32(half << 8);
        __m256i outside = _mm256_setzero_si256();
        for (int32_t t = 0; t < taps; ++t) {
            const __m256i pixels =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + i));
            redBlue = _mm256_add_epi32(redBlue, _mm256_and_si256(pixels, redBlueMask));
            green = _mm256_add_epi32(green, _mm256_and_si256(pixels, greenMask));
            // The whole word is compared, top byte included, and a single match marks the pixel.
            outside = _mm256_or_si256(outside, _mm256_cmpeq_epi32(pixels, outsideColour));
        }
        // The masks drop fraction bits that the shift moves down into the neighbouring channel's
        // field, and leave bits 24-31 zero.
        const __m256i mean =
            _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi32(redBlue, shift), redBlueMask),
                            _mm256_and_si256(_mm256_srl_epi32(green, shift), greenMask));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_blendv_epi8(mean, outsideColour, outside));
    }
}

}  // namespace kernel
