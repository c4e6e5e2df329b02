#pragma once
// A fast arctangent of four doubles, for the projection's certified shortcut.

#include <immintrin.h>

// Functions that use AVX2 and FMA; they only run where the processor has both.
#define KERNEL_AVX2_FMA __attribute__((target("avx2,fma")))

namespace kernel {

// The coefficients of the series after t^19, from t^17 down to t^3.
constexpr double kTaylor[] = {1.0 / 17, -1.0 / 15, 1.0 / 13, -1.0 / 11,
                              1.0 / 9,  -1.0 / 7,  1.0 / 5,  -1.0 / 3};

// atan(x) to a relative error below 1e-13 (the tests measure it). For m = |x|, atan(m) = base +
// sign x atan(t) with one division: t = m below tan(pi/12); (m sqrt3 - 1) / (m + sqrt3) and base
// pi/6 up to 1; (sqrt3 - m) / (1 + m sqrt3), base pi/3 and sign -1 up to 1 / tan(pi/12); 1 / m,
// base pi/2 and sign -1 beyond. Then |t| <= tan(pi/12), where the odd Taylor series to the 19th
// power leaves a remainder below t^21 / 21.
KERNEL_AVX2_FMA inline __m256d approximateAtan(__m256d x)
{
    const __m256d sign = _mm256_set1_pd(-0.0), one = _mm256_set1_pd(1.0);
    const __m256d sqrt3 = _mm256_set1_pd(1.7320508075688772);
    const __m256d m = _mm256_andnot_pd(sign, x);
    const __m256d aboveLow = _mm256_cmp_pd(m, _mm256_set1_pd(0.2679491924311227), _CMP_GT_OQ);
    const __m256d aboveOne = _mm256_cmp_pd(m, one, _CMP_GT_OQ);
    const __m256d aboveHigh = _mm256_cmp_pd(m, _mm256_set1_pd(3.7320508075688772), _CMP_GT_OQ);
    __m256d numerator = _mm256_blendv_pd(m, _mm256_fmsub_pd(m, sqrt3, one), aboveLow);
    numerator = _mm256_blendv_pd(numerator, _mm256_sub_pd(sqrt3, m), aboveOne);
    numerator = _mm256_blendv_pd(numerator, one, aboveHigh);
    __m256d denominator = _mm256_blendv_pd(one, _mm256_add_pd(m, sqrt3), aboveLow);
    denominator = _mm256_blendv_pd(denominator, _mm256_fmadd_pd(m, sqrt3, one), aboveOne);
    denominator = _mm256_blendv_pd(denominator, m, aboveHigh);
    const __m256d t = _mm256_div_pd(numerator, denominator);

    const __m256d z = _mm256_mul_pd(t, t);
    __m256d p = _mm256_set1_pd(-1.0 / 19);
    for (const double c : kTaylor) p = _mm256_fmadd_pd(p, z, _mm256_set1_pd(c));
    __m256d r = _mm256_fmadd_pd(_mm256_mul_pd(t, z), p, t);  // atan(t)

    __m256d base = _mm256_and_pd(aboveLow, _mm256_set1_pd(0.5235987755982989));
    base = _mm256_blendv_pd(base, _mm256_set1_pd(1.0471975511965979), aboveOne);
    base = _mm256_blendv_pd(base, _mm256_set1_pd(1.5707963267948966), aboveHigh);
    r = _mm256_add_pd(base, _mm256_xor_pd(r, _mm256_and_pd(aboveOne, sign)));
    return _mm256_or_pd(r, _mm256_and_pd(sign, x));
}

}  // namespace kernel
