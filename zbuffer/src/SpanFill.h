// The depth pass's span loop: the nearer of the stored depth and the polygon's depth into
// every sample of a span of one sub-row.
#pragma once

// Columns j0..j1 of `row` (one sub-row of the depth buffer): z(j) = zLeft + (j - xLeft) * dzdx,
// stored where z(j) <= row[j] (equal depth passes, as in PlotSubPixel).
void DepthSpan(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx);

// The same, one sample at a time: the reference that the fast path must equal bit for bit.
void DepthSpanPlain(double* row, int j0, int j1, double zLeft, double xLeft, double dzdx);
