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

namespace {

// The sums of `pixels` (1 or 2) neighbouring pixels, the first at `first`. Each pixel's two
// chains of additions are its own; doing two pixels in one loop gives the processor four
// independent chains to overlap.
template <int L>
inline void PixelSums(const float* first, int l, int subWidth, __m128d w, int pixels, double* sums) {
    const int n = L > 0 ? L : l;
    __m128d redGreen[2] = {_mm_setzero_pd(), _mm_setzero_pd()}, blue[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
    for (int sy = 0; sy < n; ++sy) {
        const float* row = first + 3 * static_cast<size_t>(sy) * subWidth;
        for (int sx = 0; sx < n; ++sx)
            for (int p = 0; p < pixels; ++p) {
                const float* c = row + 3 * (p * n + sx);
                const __m128 rg = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
                redGreen[p] = _mm_add_pd(redGreen[p], _mm_mul_pd(_mm_cvtps_pd(rg), w));
                blue[p] = _mm_add_sd(blue[p], _mm_mul_sd(_mm_cvtss_sd(blue[p], _mm_load_ss(c + 2)), w));
            }
    }
    for (int p = 0; p < pixels; ++p) {
        _mm_storeu_pd(sums + 3 * p, redGreen[p]);
        _mm_store_sd(sums + 3 * p + 2, blue[p]);
    }
}

// L > 0: the supersampling is L, known here; 0: it is l.
template <int L>
void RowSums(const float* first, int l, int subWidth, double weight, int count, double* sums) {
    const __m128d w = _mm_set1_pd(weight);
    int k = 0;
    for (; k + 1 < count; k += 2) PixelSums<L>(first + 3 * static_cast<size_t>(k) * l, l, subWidth, w, 2, sums + 3 * k);
    if (k < count) PixelSums<L>(first + 3 * static_cast<size_t>(k) * l, l, subWidth, w, 1, sums + 3 * k);
}

}  // namespace

void BoxSumRow(const float* first, int l, int subWidth, double weight, int count, double* sums) {
    switch (l) {
        case 1: return RowSums<1>(first, l, subWidth, weight, count, sums);
        case 2: return RowSums<2>(first, l, subWidth, weight, count, sums);
        case 3: return RowSums<3>(first, l, subWidth, weight, count, sums);
        case 4: return RowSums<4>(first, l, subWidth, weight, count, sums);
        default: return RowSums<0>(first, l, subWidth, weight, count, sums);
    }
}
