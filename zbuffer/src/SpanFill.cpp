// The span loops of the depth and shadow passes, two samples per SSE2 instruction.
//
// Assumptions of the fast paths:
// - Only the depth is kept: no fragment store (a transparent polygon's samples insert fragments
//   instead, and an opaque one drops the fragments behind it) and no visibility query (which
//   tallies the hidden samples too); those go through PlotSubPixel.
// - The columns are clipped to the sub-row already, and z(j) is finite for every j of the span.
// - z(j) is computed with the same operations in the same order as the plain path and the
//   colour pass (zLeft + (j - xLeft) * dzdx, no fused multiply-add on this target), so every
//   pass of a band sees the same depths bit for bit.
// - min(stored, z) answers z when both are equal (MINPD returns its second operand unless the
//   first is smaller), which is the test z <= stored of the plain path. Writing an unchanged
//   depth back is harmless: nothing else reads the row meanwhile.
// - Shadow pass: no fragment store either (whose lists take the winding sum too), and a counter
//   buffer; the comparison z <= stored (CMPLEPD) gives a mask per sample that selects w.
#include "SpanFill.h"
#include <emmintrin.h>

void DepthSpanPlain(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx) {
    for (int j = j0; j <= j1; ++j) {
        double z = zLeft + (j - xLeft) * dzdx;
        if (z <= row[j]) row[j] = z;
    }
}

void DepthSpan(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx) {
    const __m128d x0 = _mm_set1_pd(xLeft), z0 = _mm_set1_pd(zLeft), slope = _mm_set1_pd(dzdx);
    const __m128d two = _mm_set1_pd(2);
    __m128d columns = _mm_set_pd(j0 + 1, j0);
    int j = j0;
    for (; j < j1; j += 2) {
        __m128d z = _mm_add_pd(z0, _mm_mul_pd(_mm_sub_pd(columns, x0), slope));
        _mm_storeu_pd(row + j, _mm_min_pd(_mm_loadu_pd(row + j), z));
        columns = _mm_add_pd(columns, two);
    }
    if (j == j1) DepthSpanPlain(row, j, j, zLeft, xLeft, dzdx);
}

void ShadowSpanPlain(const double* depth, int32_t* counter, int j0, int j1, double zLeft, double xLeft, double dzdx,
                     int w) {
    for (int j = j0; j <= j1; ++j) {
        double z = zLeft + (j - xLeft) * dzdx;
        if (z <= depth[j]) counter[j] += w;
    }
}

void ShadowSpan(const double* depth, int32_t* counter, int j0, int j1, double zLeft, double xLeft, double dzdx, int w) {
    const __m128d x0 = _mm_set1_pd(xLeft), z0 = _mm_set1_pd(zLeft), slope = _mm_set1_pd(dzdx);
    const __m128d two = _mm_set1_pd(2);
    const __m128i winding = _mm_set1_epi32(w);
    __m128d columns = _mm_set_pd(j0 + 1, j0);
    int j = j0;
    for (; j < j1; j += 2) {
        __m128d z = _mm_add_pd(z0, _mm_mul_pd(_mm_sub_pd(columns, x0), slope));
        __m128i reached = _mm_castpd_si128(_mm_cmple_pd(z, _mm_loadu_pd(depth + j)));
        reached = _mm_shuffle_epi32(reached, _MM_SHUFFLE(2, 0, 2, 0));  // one 32-bit mask per sample
        __m128i* at = reinterpret_cast<__m128i*>(counter + j);
        _mm_storel_epi64(at, _mm_add_epi32(_mm_loadl_epi64(at), _mm_and_si128(reached, winding)));
        columns = _mm_add_pd(columns, two);
    }
    if (j == j1) ShadowSpanPlain(depth, counter, j, j, zLeft, xLeft, dzdx, w);
}
