// The scanline rasteriser (Rasteriser.cpp, conventions at its top): the traversal sets up the
// current polygon's edges through the element's edge cache, then scans it into the band.
#pragma once
#include <algorithm>
#include <cstdint>
#include "RenderJobRecord.h"

// Element extents (image mode): the depth pass notes each element's, which the later passes
// test against the depth tiles to skip an element hidden whole before any of its polygons.
// Begin forgets the band's extents; Note takes the current element's from its edge cache, once
// the depth pass has drawn it, and touches the depth tiles under it; Hidden answers whether the
// depth test would turn away every sample of the current element.
void BeginElementExtents(RenderJob& job);
void NoteElementExtent(RenderJob& job);
bool ElementHidden(const RenderJob& job);
// Empties the edge cache for a new element of `edges` edges, and finds the element's projected
// vertices kept for the job, or starts them afresh (kept from now on when `keepVertices` and
// the store has room); false when there is no room for them.
bool BeginElementEdges(RenderJob& job, int64_t edges, bool keepVertices);
// Adds edge reference r (signed, sign = direction) of the current polygon to its edge list,
// setting the edge up in the cache first when this element has not met it yet in this pass.
void SetUpEdge(RenderJob& job, int32_t r);
// Scan-converts the current polygon's edge list into the band: each sub-row's spans go to the
// pass's span sink (depths alone, shadow counters alone, the pixel rule per sample, or the
// colour pass's shading), chosen once per polygon. Nothing when the depth tiles hide it whole.
void ScanPolygon(RenderJob& job);
// Whether the depth tiles hide the current polygon whole (then ScanPolygon scans nothing).
bool HiddenWhole(const RenderJob& job);
// The scan of the polygon's edge list `edges` (n entries, in the order SetUpEdge gave them;
// sorted here) on sub-rows first..last alone, the rows of one slice of the band (SlicedPass.h):
// what ScanPolygon does on those rows, sample for sample. Reads the polygon's state in
// job.pass (minRow, maxRow, edgeEntries, smoothPolygon) and calls no host function in image mode.
void ScanPolygonRows(RenderJob& job, PolygonEdge* edges, int n, int first, int last);

// v within lo..hi (lo <= hi), NaN as it is: v < lo ? lo : v > hi ? hi : v, in two instructions
// (a maximum and a minimum) instead of branches.
inline double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// floor for values well inside the int range (every caller clamps first), without the call.
inline int FloorOf(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i);
}
