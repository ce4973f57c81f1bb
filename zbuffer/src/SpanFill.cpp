// The depth pass's span loop, two samples per SSE2 instruction.
//
// Assumptions of the fast path:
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
