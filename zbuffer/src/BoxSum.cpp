// The resolve's box filter, red and green in one SSE2 register and blue in another.
//
// Assumptions of the fast path:
// - No fragment store: a sub-pixel's colour is the three floats of the colour buffer.
// - Each channel goes through the same operations in the same order as the plain path (float
//   to double, times the weight, added to the sum starting at zero), so the sums and the image
//   are the same bit for bit; SSE2 only does two channels at once.
#include "BoxSum.h"
#include <emmintrin.h>

void BoxSumPlain(const float* first, int l, int subWidth, double weight, double sum[3]) {
    sum[0] = sum[1] = sum[2] = 0;
    for (int sy = 0; sy < l; ++sy) {
        const float* c = first + 3 * static_cast<size_t>(sy) * subWidth;
        for (int sx = 0; sx < l; ++sx, c += 3)
            for (int i = 0; i < 3; ++i) sum[i] += static_cast<double>(c[i]) * weight;
    }
}

void BoxSum(const float* first, int l, int subWidth, double weight, double sum[3]) {
    const __m128d w = _mm_set1_pd(weight);
    __m128d redGreen = _mm_setzero_pd(), blue = _mm_setzero_pd();
    for (int sy = 0; sy < l; ++sy) {
        const float* c = first + 3 * static_cast<size_t>(sy) * subWidth;
        for (int sx = 0; sx < l; ++sx, c += 3) {
            const __m128 rg = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
            redGreen = _mm_add_pd(redGreen, _mm_mul_pd(_mm_cvtps_pd(rg), w));
            blue = _mm_add_sd(blue, _mm_mul_sd(_mm_cvtss_sd(blue, _mm_load_ss(c + 2)), w));
        }
    }
    _mm_storeu_pd(sum, redGreen);
    _mm_store_sd(sum + 2, blue);
}
