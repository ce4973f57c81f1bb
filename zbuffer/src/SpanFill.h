// The span loops of the depth and shadow passes: the nearer of the stored depth and the
// polygon's depth into every sample of a span of one sub-row, or the winding sum into the
// shadow counter of every sample the polygon reaches.
#pragma once
#include <cstdint>

// Columns j0..j1 of `row` (one sub-row of the depth buffer): z(j) = zLeft + (j - xLeft) * dzdx,
// stored where z(j) <= row[j] (equal depth passes, as in PlotSubPixel).
void DepthSpan(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx);

// The same, one sample at a time: the reference that the fast path must equal bit for bit.
void DepthSpanPlain(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx);

// Columns j0..j1: counter[j] += w wherever z(j) <= depth[j] (the shadow pass without fragments).
void ShadowSpan(const double* depth, int32_t* counter, int j0, int j1, double zLeft, double xLeft, double dzdx, int w);
void ShadowSpanPlain(const double* depth, int32_t* counter, int j0, int j1, double zLeft, double xLeft, double dzdx,
                     int w);
