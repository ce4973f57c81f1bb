// The resolve's box filter and pixel writes: a pixel's red and green in one SSE2 register, the
// blues of two neighbouring pixels in another.
//
// Assumptions of the fast path:
// - No fragment store: a sub-pixel's colour is the three floats of the colour buffer.
// - Each channel goes through the same operations in the same order as the plain path (float
//   to double, times the weight, added to the sum starting at zero), so the sums and the image
//   are the same bit for bit; SSE2 only does two channels at once.
// - Quantising in registers (brightness 1, overflow modes 0-2) is WritePixel's arithmetic for
//   the pixels that the overflow rule leaves as they are; the others take the rule and
//   WritePixel themselves.
#include "BoxSum.h"
#include <emmintrin.h>
#include <algorithm>
#include <cstring>
#include "PixelRules.h"

void BoxSumPlain(const float* first, int l, int subWidth, double weight, double sum[3]) {
    sum[0] = sum[1] = sum[2] = 0;
    for (int sy = 0; sy < l; ++sy) {
        const float* c = first + 3 * static_cast<size_t>(sy) * subWidth;
        for (int sx = 0; sx < l; ++sx, c += 3)
            for (int i = 0; i < 3; ++i) sum[i] += static_cast<double>(c[i]) * weight;
    }
}

namespace {

// The sums of P (1, 2 or 4) neighbouring pixels, the first at `first`, left in registers:
// red and green of pixel p in redGreen[p], its blue in lane p % 2 of blues[p / 2]. Each
// accumulator is a chain of additions of its own; P pixels in one loop give the processor
// 3 P / 2 independent chains to overlap.
template <int L, int P>
inline void PixelSums(const float* first, int l, int subWidth, __m128d w, __m128d redGreen[P],
                      __m128d blues[(P + 1) / 2]) {
    const int n = L > 0 ? L : l;
    for (int p = 0; p < P; ++p) redGreen[p] = _mm_setzero_pd();
    for (int q = 0; q < (P + 1) / 2; ++q) blues[q] = _mm_setzero_pd();
    for (int sy = 0; sy < n; ++sy) {
        const float* row = first + 3 * static_cast<size_t>(sy) * subWidth;
        for (int sx = 0; sx < n; ++sx) {
            for (int p = 0; p < P; ++p) {
                const float* c = row + 3 * (p * n + sx);
                const __m128 rg = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
                redGreen[p] = _mm_add_pd(redGreen[p], _mm_mul_pd(_mm_cvtps_pd(rg), w));
            }
            for (int q = 0; q < (P + 1) / 2; ++q) {
                const float* c = row + 3 * (2 * q * n + sx) + 2;
                const __m128 second = P > 1 ? _mm_load_ss(c + 3 * n) : _mm_setzero_ps();
                const __m128 b = _mm_unpacklo_ps(_mm_load_ss(c), second);
                blues[q] = _mm_add_pd(blues[q], _mm_mul_pd(_mm_cvtps_pd(b), w));
            }
        }
    }
}

// Pixel p's blue in the low lane.
template <int P>
__m128d BlueOf(const __m128d blues[(P + 1) / 2], int p) {
    return p % 2 ? _mm_unpackhi_pd(blues[p / 2], blues[p / 2]) : blues[p / 2];
}

void StoreSums(__m128d redGreen, __m128d blue, double* sums) {
    _mm_storeu_pd(sums, redGreen);
    _mm_store_sd(sums + 2, blue);
}

// Whole rows of pixels, P at a time: each group's sums handed to `use(p, redGreen, blue)`.
template <int L, int P, typename Use>
inline int Groups(const float* first, int l, int subWidth, __m128d w, int k, int count, Use use) {
    __m128d redGreen[P], blues[(P + 1) / 2];
    for (; k + P <= count; k += P) {
        PixelSums<L, P>(first + 3 * static_cast<size_t>(k) * l, l, subWidth, w, redGreen, blues);
        for (int p = 0; p < P; ++p) use(k + p, redGreen[p], BlueOf<P>(blues, p));
    }
    return k;
}

// L > 0: the supersampling is L, known here; 0: it is l.
template <int L, typename Use>
void EachPixelSum(const float* first, int l, int subWidth, double weight, int count, Use use) {
    const __m128d w = _mm_set1_pd(weight);
    int k = Groups<L, 4>(first, l, subWidth, w, 0, count, use);
    k = Groups<L, 2>(first, l, subWidth, w, k, count, use);
    Groups<L, 1>(first, l, subWidth, w, k, count, use);
}

template <int L>
void RowSums(const float* first, int l, int subWidth, double weight, int count, double* sums) {
    EachPixelSum<L>(first, l, subWidth, weight, count,
                    [sums](int k, __m128d redGreen, __m128d blue) { StoreSums(redGreen, blue, sums + 3 * k); });
}

// A pixel's sums to its bytes at brightness 1 in overflow modes 0-2. With no channel above 1.0
// the rule leaves the sums as they are and WritePixel's quantising is done here, two channels
// at a time: max with 0 turns NaN into 0 as `!(v > 0)` does, and truncation takes the rest.
// A pixel with a channel above 1.0 goes through the rule and WritePixel.
inline void WriteQuantised(__m128d redGreen, __m128d blue, const PixelRules& rules, uint8_t* pixel,
                           double* maxChannel) {
    const __m128d one = _mm_set1_pd(1.0), scale = _mm_set1_pd(255.0), zero = _mm_setzero_pd();
    if (_mm_movemask_pd(_mm_cmpgt_pd(redGreen, one)) | (_mm_movemask_pd(_mm_cmpgt_sd(blue, one)) & 1)) {
        double sum[3];
        StoreSums(redGreen, blue, sum);
        ApplyOverflowRuleFully(rules, sum, maxChannel);
        WritePixel(pixel, sum, rules.overflowMode);
        return;
    }
    const __m128i rg = _mm_cvttpd_epi32(_mm_max_pd(_mm_mul_pd(redGreen, scale), zero));
    const int b = _mm_cvttsd_si32(_mm_max_sd(_mm_mul_sd(blue, scale), zero));
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(rg)) << 8 |
                           static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(rg, 4))) << 16 |
                           static_cast<uint32_t>(b) << 24;
    std::memcpy(pixel, &bytes, 4);
}

template <int L>
void QuantisedRow(const float* first, int l, int subWidth, double weight, int count, const PixelRules& rules,
                  uint8_t* pixels, double* maxChannel) {
    EachPixelSum<L>(first, l, subWidth, weight, count, [&](int k, __m128d redGreen, __m128d blue) {
        WriteQuantised(redGreen, blue, rules, pixels + 4 * k, maxChannel);
    });
}

// Any rule: the sums a chunk at a time, then the rule and the write per pixel.
void RuledRow(const float* first, int l, int subWidth, double weight, int count, const PixelRules& rules,
              uint8_t* pixels, double* maxChannel) {
    constexpr int kChunk = 256;
    double sums[3 * kChunk];
    for (int x0 = 0; x0 < count; x0 += kChunk) {
        const int n = std::min(kChunk, count - x0);
        BoxSumRow(first + 3 * static_cast<size_t>(x0) * l, l, subWidth, weight, n, sums);
        for (int k = 0; k < n; ++k) {
            ApplyOverflowRule(rules, sums + 3 * k, maxChannel);
            WritePixel(pixels + 4 * (x0 + k), sums + 3 * k, rules.overflowMode);
        }
    }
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

void ResolveRow(const float* first, int l, int subWidth, int count, const PixelRules& rules, uint8_t* pixels,
                double* maxChannel) {
    const double weight = 1.0 / (l * l);
    if (rules.brightness != 1.0 || rules.overflowMode == 3)
        return RuledRow(first, l, subWidth, weight, count, rules, pixels, maxChannel);
    switch (l) {
        case 1: return QuantisedRow<1>(first, l, subWidth, weight, count, rules, pixels, maxChannel);
        case 2: return QuantisedRow<2>(first, l, subWidth, weight, count, rules, pixels, maxChannel);
        case 3: return QuantisedRow<3>(first, l, subWidth, weight, count, rules, pixels, maxChannel);
        case 4: return QuantisedRow<4>(first, l, subWidth, weight, count, rules, pixels, maxChannel);
        default: return QuantisedRow<0>(first, l, subWidth, weight, count, rules, pixels, maxChannel);
    }
}
