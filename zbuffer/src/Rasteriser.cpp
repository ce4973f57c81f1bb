// The scanline rasteriser: a polygon's edges, set up once per element through the edge cache,
// are scanned one sub-row at a time with a sorted active list, and the spans inside the
// polygon go to the pass's span sink (the sinks below ScanRow's helpers).
//
// Conventions
// - Coordinates: X is the sub-pixel column, Y the sub-row (growing downwards), Z the depth. In
//   image mode X and Y come from the host's projected x and y, in strip mode X from projected y
//   and Y from projected x (the strip is transposed). Z is the host's projected depth negated:
//   a smaller Z is nearer. The depth test passes for Z <= stored depth, so of two coplanar
//   polygons the later one wins.
// - Samples: column k and sub-row k are sampled at the integer coordinate k. A sample is
//   covered when start < k <= end along both axes: the left and top end of a span or edge is
//   exclusive, the right and bottom end inclusive. An edge exactly on a sample column thus
//   covers it from the right and not from the left, and two polygons sharing an edge cover
//   every sample along it exactly once. Horizontal edges cover no sub-row.
// - Fill rule: non-zero winding. Edges whose loop runs downwards count +1, upwards -1; a sample
//   is inside when the sum of the edges left of it is not 0. Loops that overlap with the same
//   winding fill the overlap once; loops of opposite winding leave a hole. The sum is what the
//   shadow pass adds to its counters.
// - Precision: positions, depths, slopes and normals are doubles; only the host's projected
//   boxes (culling) and the colours are floats. An edge's column and depth on a sub-row are
//   computed from its upper end for every row, never accumulated, so a sample's coverage and
//   depth don't depend on where the band starts, and every pass of a band computes the same
//   depths bit for bit.
// - Bands: edges are set up per band. Their sub-row range is clamped to the band's sub-rows
//   and columns to 0..subWidth-1 before any conversion to an integer; an edge with a NaN or
//   infinite X, Y or Z is left out. Rows outside the band are never touched.
// - Normals (smooth polygons in the colour pass) are interpolated linearly in 3D along edges
//   and spans: in a parallel view that is linear on the screen; in perspective and strip mode
//   the screen fraction is turned into the 3D fraction with the ends' distances along the
//   view axis (w), so the normal of a sample is that of the surface point it shows. In image
//   mode the colour pass interpolates that surface point itself the same way, from the edges'
//   ends unprojected once, so that the shading needs no unprojection per sample.
#include "Rasteriser.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <xmmintrin.h>
#include "EyeFrame.h"
#include "HostFetch.h"
#include "Interpolation.h"
#include "PixelPass.h"
#include "Shading.h"
#include "SpanFill.h"

namespace {

constexpr double kFlat = 1e-10;  // below this a difference is taken as zero
constexpr int kRowsAhead = 2;     // rows between a depth span and the one prefetched for
constexpr double kRoundingMargin = 1e-9;  // of the depth tests against the tiles, relative to
                                          // the largest depth
constexpr int64_t kMaxExtents = 1 << 20;  // elements whose extents a band keeps (24 MiB)

bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// The vertex normal of element vertex `vertex`, in the frame of the shading (zero when it is
// not one of the element's).
Point3D VertexNormal(const RenderJob& job, int32_t vertex) {
    const PassState& s = job.pass;
    if (vertex < 1 || vertex > s.vertexCount) return Point3D{0, 0, 0};
    return s.elementNormals[vertex - 1];
}

void Project(const RenderJob& job, int32_t vertex, VertexEnd& out) {
    const PassState& s = job.pass;
    out.flags |= kEndProjected;
    int64_t number = static_cast<int64_t>(vertex) + s.bounds.vertexOffset;
    const Point3D* p =
        SumFits(number) ? FetchRecord<kFetchProjectedVertex, Point3D>(job, static_cast<int32_t>(number), s.transform)
                        : nullptr;
    if (!p) return;
    const Projection& m = job.projection;
    if (job.request.stripMode) {
        out.X = m.colOffset + m.colScale * p->y;
        out.Y = m.rowOffset + m.rowScale * p->x;
    } else {
        out.X = m.colOffset + m.colScale * p->x;
        out.Y = m.rowOffset + m.rowScale * p->y;
    }
    out.Z = -p->z;
    if (Finite(out.X, out.Y, out.Z)) out.flags |= kEndPlaced;
}

// Element vertex `vertex`, projected through the host the first time the element's edges meet
// it; one that is not the element's goes into `spare`, projected for this call alone.
VertexEnd& EndOfVertex(RenderJob& job, int32_t vertex, VertexEnd& spare) {
    PassState& s = job.pass;
    VertexEnd& end = vertex >= 1 && vertex <= s.endCount ? s.vertexEnds[vertex - 1] : (spare.flags = 0, spare);
    if (!(end.flags & kEndProjected)) Project(job, vertex, end);
    return end;
}

// The point a sample stands for, in the frame of the view's unprojection (eye coordinates in
// perspective and strip mode, model coordinates in a parallel view); false when the host can't
// say.
bool Unproject(const JobSetup& job, double X, double Y, double Z, Point3D& out) {
    const Projection& m = job.projection;
    double column = (X - m.colOffset) / m.colScale, row = (Y - m.rowOffset) / m.rowScale;
    out = job.request.stripMode ? Point3D{row, column, -Z} : Point3D{column, row, -Z};
    if (job.request.stripMode) {
        auto unproject = HostFunction<kUnprojectPanorama>(*job.host);
        return unproject && unproject(&job.view, &out.x, &out.y, &out.z) == 0 && Finite(out.x, out.y, out.z);
    }
    if (!job.perspective) {
        auto unproject = HostFunction<kUnprojectParallel>(*job.host);
        const uint8_t* record = reinterpret_cast<const uint8_t*>(&job.view) + offsetof(ViewRecord, lightPointX);
        return unproject && unproject(record, &out.x, &out.y, &out.z) == 0 && Finite(out.x, out.y, out.z);
    }
    auto unproject = HostFunction<kUnprojectPerspective>(*job.host);
    return unproject && unproject(&job.view, &out.x, &out.y, &out.z) == 0 && Finite(out.x, out.y, out.z);
}

// The placed end's unprojected point, asked of the host the first time; false when it can't say.
bool PointOfEnd(const JobSetup& job, VertexEnd& end) {
    if (!(end.flags & kEndUnprojected)) {
        end.flags |= kEndUnprojected;
        if (Unproject(job, end.X, end.Y, end.Z, end.point)) end.flags |= kEndPoint;
    }
    return (end.flags & kEndPoint) != 0;
}

// Distance of an eye-frame point along the view axis: from the eye plane in perspective, from
// the strip's axis in strip mode.
double ViewAxisDistance(const JobSetup& job, const Point3D& p) {
    return job.request.stripMode ? std::sqrt(p.x * p.x + p.z * p.z) : p.z + job.view.eyeDistance;
}

// Fills cache entry c for edge e of the element; leaves kEdgeUsable clear when the edge covers
// no sub-row of the band or can't be placed.
void SetUpCacheEntry(RenderJob& job, EdgeCacheEntry& c, int32_t e) {
    const PassState& s = job.pass;
    c.flags = kEdgeSetUp;
    job.stats.Count(job.stats.figures.edgesSetUp);
    int64_t number = static_cast<int64_t>(s.elementRecord.firstEdge) + e;
    const EdgeRecord* record = SumFits(number) ? FetchRecord<kFetchEdge, EdgeRecord>(job, static_cast<int32_t>(number)) : nullptr;
    if (!record) return;
    const EdgeRecord edge = *record;
    VertexEnd spareBegin, spareEnd;
    VertexEnd& begin = EndOfVertex(job, edge.beginVertex, spareBegin);
    if (!(begin.flags & kEndPlaced)) return;
    VertexEnd& end = EndOfVertex(job, edge.endVertex, spareEnd);
    if (!(end.flags & kEndPlaced)) return;
    const bool downwards = begin.Y <= end.Y;
    VertexEnd& top = downwards ? begin : end;
    VertexEnd& bottom = downwards ? end : begin;
    const double first = job.band.subFirstRow, last = job.band.subLastRow;
    c.firstRow = std::max(FloorOf(Clamp(top.Y, first - 1, last + 1)) + 1, job.band.subFirstRow);
    c.lastRow = std::min(FloorOf(Clamp(bottom.Y, first - 1, last + 1)), job.band.subLastRow);
    if (c.lastRow < c.firstRow) return;
    if (downwards) c.flags |= kEdgeDownwards;
    c.topX = top.X, c.topY = top.Y, c.topZ = top.Z;
    c.dy = bottom.Y - top.Y;
    c.dxdy = c.dy >= kFlat ? (bottom.X - top.X) / c.dy : 0;
    c.dzdy = c.dy >= kFlat ? (bottom.Z - top.Z) / c.dy : 0;
    const bool smooth = s.smoothElement;
    if (job.request.stripMode || job.passKind == PassKind::kColour) {
        Point3D a{0, 0, 0}, b{0, 0, 0};
        if (PointOfEnd(job, top) && PointOfEnd(job, bottom)) {
            a = top.point, b = bottom.point;
            if (!job.request.stripMode) c.flags |= kEdgePoints;
        } else if (job.request.stripMode) {
            return;  // a strip edge is placed through its 3D line
        }
        c.top3D = a;
        c.delta3D = Point3D{b.x - a.x, b.y - a.y, b.z - a.z};
        c.wTop = ViewAxisDistance(job, a);
        c.wBottom = ViewAxisDistance(job, b);
    }
    if (smooth) {
        c.normalTop = VertexNormal(job, downwards ? edge.beginVertex : edge.endVertex);
        c.normalBottom = VertexNormal(job, downwards ? edge.endVertex : edge.beginVertex);
        c.flags |= kEdgeNormals;
    }
    c.flags |= kEdgeUsable;
}

// Strip mode: where the edge's 3D line meets the plane through the strip's axis at the angle
// of sub-row y, as a fraction of the edge.
double StripFraction(const RenderJob& job, const EdgeCacheEntry& c, int y) {
    const Projection& m = job.projection;
    double angle = (y - m.rowOffset) / m.rowScale / job.view.eyeDistance;
    double sa = std::sin(angle), ca = std::cos(angle);
    double denominator = sa * c.delta3D.z + ca * c.delta3D.x;
    if (std::fabs(denominator) < kFlat) return 0;
    return Clamp(-(sa * c.top3D.z + ca * c.top3D.x) / denominator, 0, 1);
}

// The edge's column and depth on sub-row y, and in strip mode also its view-axis distance and
// (smooth) normal; false when the host's projection gives no finite point there. In image mode
// the colour pass's interpolation ends wait for PlaceEndOnRow: only a row's outermost edges
// need them, and only when the row shows a sample.
bool PlaceOnRow(const RenderJob& job, const EdgeCacheEntry& c, int y, bool normals, bool points, PolygonEdge& entry) {
    entry.flags &= ~kPointKnown;
    if (job.request.stripMode) {
        const double t = StripFraction(job, c, y);
        Point3D p = Along(c.top3D, c.delta3D, t);
        entry.w = ViewAxisDistance(job, p);
        auto project = HostFunction<kViewTransformPanorama>(*job.host);
        if (!project || project(&job.view, &p.x, &p.y, &p.z) != 0) return false;
        entry.x = job.projection.colOffset + job.projection.colScale * p.y;
        entry.z = -p.z;
        if (normals) entry.normal = Lerp(c.normalTop, c.normalBottom, t);
    } else {
        const double down = y - c.topY;
        entry.x = c.topX + c.dxdy * down;
        entry.z = c.topZ + c.dzdy * down;
        if (points && (c.flags & kEdgePoints)) entry.flags |= kPointKnown;
    }
    return std::isfinite(entry.x) && std::isfinite(entry.z);
}

// Image mode: the edge's view-axis distance, (smooth) normal and surface point (when known) on
// sub-row y, the ends a row's samples are interpolated between.
void PlaceEndOnRow(const RenderJob& job, const EdgeCacheEntry& c, int y, bool normals, PolygonEdge& entry) {
    const double down = y - c.topY;
    const double s = c.dy >= kFlat ? Clamp(down / c.dy, 0, 1) : 0;
    const double t = job.perspective ? PerspectiveFraction(s, c.wTop, c.wBottom) : s;
    entry.w = job.perspective ? c.wTop + (c.wBottom - c.wTop) * t : 1;
    if (entry.flags & kPointKnown) entry.point = Along(c.top3D, c.delta3D, t);
    if (normals) entry.normal = Lerp(c.normalTop, c.normalBottom, t);
}

// A polygon has a handful of edges: short lists are sorted by insertion, which gives the same
// (stable) order as the library's sort gives them, without its set-up per call.
template <class Less>
void SortEdges(PolygonEdge* edges, int n, Less less) {
    if (n > 16) {
        std::sort(edges, edges + n, less);
        return;
    }
    for (int i = 1; i < n; ++i) {
        if (!less(edges[i], edges[i - 1])) continue;
        PolygonEdge moving = edges[i];
        int k = i;
        for (; k > 0 && less(moving, edges[k - 1]); --k) edges[k] = edges[k - 1];
        edges[k] = moving;
    }
}

void SortByFirstRow(PolygonEdge* edges, int n) {
    SortEdges(edges, n, [](const PolygonEdge& a, const PolygonEdge& b) { return a.firstRow < b.firstRow; });
}

void SortByColumn(PolygonEdge* edges, int n) {
    SortEdges(edges, n, [](const PolygonEdge& a, const PolygonEdge& b) { return a.x < b.x; });
}

// Only depths to keep: the depth pass without a fragment store and without a visibility query
// (which tallies the hidden samples too).
bool DepthsOnly(const RenderJob& job) {
    return job.passKind == PassKind::kDepth && !job.buffers.fragmentHead && !job.visibility;
}

// Only counters to add to: the shadow pass with its counter and no fragment lists to walk.
bool CountersOnly(const RenderJob& job) {
    return job.passKind == PassKind::kShadow && job.buffers.counter && !job.buffers.fragmentHead;
}

// One sub-row between its sorted active edges, as every span sink sees it: the outermost edges,
// the depth slope across them and the row's place in the band's buffers.
struct SpanRow {
    RenderJob& job;
    PolygonEdge& left;
    PolygonEdge& right;
    int y;
    bool normals;                // smooth polygon in the colour pass
    double dzdx, inverseWidth;
    uint32_t rowBase;
    double* depthRow;

    SpanRow(RenderJob& j, PolygonEdge* active, int n, int row, bool smooth)
        : job(j), left(active[0]), right(active[n - 1]), y(row), normals(smooth) {
        const double width = right.x - left.x;
        dzdx = width > 1e-6 ? (right.z - left.z) / width : 0;
        inverseWidth = width > 1e-6 ? 1 / width : 0;
        rowBase = static_cast<uint32_t>(y - job.band.subFirstRow) * job.subWidth;
        depthRow = job.buffers.depth + rowBase;
    }
    double DepthAt(int j) const { return left.z + (j - left.x) * dzdx; }
};

// The span sinks: what a pass does with the samples j0..j1 of a row where the winding is
// `winding` (not zero). ScanPolygon picks the pass's sink once per polygon; Finish ends the row.

// The depth pass keeping depths alone.
struct DepthSink {
    SpanRow& row;
    void Span(int j0, int j1, int) { DepthSpan(row.depthRow, j0, j1, row.left.z, row.left.x, row.dzdx); }
    void Finish() {}
};

// The shadow pass counting into the counter alone.
struct CounterSink {
    SpanRow& row;
    void Span(int j0, int j1, int winding) {
        ShadowSpan(row.depthRow, row.job.buffers.counter + row.rowBase, j0, j1, row.left.z, row.left.x, row.dzdx,
                   winding);
    }
    void Finish() {}
};

// Every other depth or shadow pass (fragment lists, per-light masks, the visibility tallies):
// the pixel rule per sample.
struct PlotSink {
    SpanRow& row;
    void Span(int j0, int j1, int winding) {
        for (int j = j0; j <= j1; ++j) PlotSubPixel(row.job, j, row.y, row.DepthAt(j), nullptr, winding);
    }
    void Finish() {}
};

// The colour pass: visible samples are shaded, in image mode with the surface point known at
// both ends a run at a time (the shading's runs), else one at a time. The interpolation ends
// are placed at the row's first visible sample.
struct ColourSink {
    SpanRow& row;
    bool points, endsPlaced;
    RunRow ends;
    RunSample run[kRunLength];
    int runLength = 0;

    explicit ColourSink(SpanRow& r)
        : row(r), points((r.left.flags & kPointKnown) && (r.right.flags & kPointKnown)),
          endsPlaced(r.job.request.stripMode || !(r.normals || points)) {}

    void PlaceEnds() {
        if (endsPlaced) return;
        RenderJob& job = row.job;
        PlaceEndOnRow(job, job.pass.edgeEntries[row.left.edge], row.y, row.normals, row.left);
        PlaceEndOnRow(job, job.pass.edgeEntries[row.right.edge], row.y, row.normals, row.right);
        ends = RunRow{row.y, EyeSpaceJob(job), row.left.w, row.right.w, row.left.normal, row.right.normal,
                      row.left.point, row.right.point};
        endsPlaced = true;
    }
    void ShadeRunSoFar() {
        PlaceEnds();
        row.job.stages.shading->shadeRun(row.job, ends, run, runLength, row.normals, ShadeSampleOnRow);
        runLength = 0;
    }
    void Span(int j0, int j1, int) {
        if (points) {
            // Every sample of the span is written to the run's next place, which only a visible
            // one keeps: no branch on the depth test.
            for (int j = j0; j <= j1; ++j) {
                const double z = row.DepthAt(j);
                run[runLength] = RunSample{row.rowBase + j, j, z, Clamp((j - row.left.x) * row.inverseWidth, 0, 1)};
                runLength += !(z > row.depthRow[j]);
                if (runLength == kRunLength) ShadeRunSoFar();
            }
            return;
        }
        for (int j = j0; j <= j1; ++j) {
            const double z = row.DepthAt(j);
            if (z > row.depthRow[j]) continue;
            PlaceEnds();
            if (!row.normals) {
                ShadeSample(row.job, row.rowBase + j, j, row.y, z, nullptr, nullptr);
                continue;
            }
            // The shading unprojects the sample.
            const double s = Clamp((j - row.left.x) * row.inverseWidth, 0, 1);
            const double t = EyeSpaceJob(row.job) ? PerspectiveFraction(s, row.left.w, row.right.w) : s;
            const Point3D n = Lerp(row.left.normal, row.right.normal, t);
            ShadeSample(row.job, row.rowBase + j, j, row.y, z, &n, nullptr);
        }
    }
    void Finish() {
        if (runLength > 0) ShadeRunSoFar();
    }
};

// The spans of sub-row y between the sorted active edges where the winding is not zero, each
// handed to the pass's sink.
template <class Sink>
void ScanRow(RenderJob& job, PolygonEdge* active, int n, int y, bool normals) {
    SpanRow row(job, active, n, y, normals);
    Sink sink{row};
    const double lastColumn = job.subWidth - 1;
    int winding = 0;
    for (int i = 0; i + 1 < n; ++i) {
        winding += (active[i].flags & kWindingPlus) ? 1 : -1;
        if (job.nonZeroWinding ? winding == 0 : (winding & 1) == 0) continue;
        const int j0 = std::max(FloorOf(Clamp(active[i].x, -1, job.subWidth)) + 1, 0);
        const int j1 = FloorOf(Clamp(active[i + 1].x, -1, lastColumn));
        sink.Span(j0, j1, winding);
    }
    sink.Finish();
}

// The pass's row scan, by its sink.
using RowScan = void (*)(RenderJob& job, PolygonEdge* active, int n, int y, bool normals);
RowScan RowScanOfPass(const RenderJob& job) {
    if (job.passKind == PassKind::kColour) return ScanRow<ColourSink>;
    if (DepthsOnly(job)) return ScanRow<DepthSink>;
    if (CountersOnly(job)) return ScanRow<CounterSink>;
    return ScanRow<PlotSink>;
}

// The polygon's span kRowsAhead sub-rows below y lies about between the columns of its
// outermost edges on y: the depth lines at its ends are asked for now, so that they have come
// from the outer caches when the row is scanned (a span rarely spans more than two lines).
// Always inline: as a call of its own, the compiler takes it for one without effects and drops
// it, prefetches and all.
inline __attribute__((always_inline)) void PrefetchRowAhead(const RenderJob& job, int y, double left, double right) {
    if (y + kRowsAhead > job.band.subLastRow) return;
    // The columns are finite and clamped to 0 and up: truncation is their floor.
    const int j0 = static_cast<int>(Clamp(left, 0, job.subWidth - 1));
    const int j1 = static_cast<int>(Clamp(right, 0, job.subWidth - 1));
    const double* ahead = job.buffers.depth + static_cast<uint32_t>(y + kRowsAhead - job.band.subFirstRow) * job.subWidth;
    _mm_prefetch(reinterpret_cast<const char*>(ahead + j0), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + j1), _MM_HINT_T0);
}

// A row of the depth pass with two active edges (every row of a triangle but the one through
// its middle vertex), without the general row's set-up: PlaceOnRow, SortByColumn and ScanRow for
// that case, operation for operation. With one edge left of them, the winding is +1 or -1, so
// the one span is inside under either fill rule.
// Unless `scanned`, only the edges' order is kept up (ScanPolygonRows).
void DepthRowOfTwo(RenderJob& job, PolygonEdge* edges, int y, bool scanned) {
    for (int i = 0; i < 2; ++i) {
        const EdgeCacheEntry& c = job.pass.edgeEntries[edges[i].edge];
        const double down = y - c.topY;
        edges[i].flags &= ~kPointKnown;
        edges[i].x = c.topX + c.dxdy * down;
        edges[i].z = c.topZ + c.dzdy * down;
        if (!std::isfinite(edges[i].x) || !std::isfinite(edges[i].z)) return;
    }
    if (edges[1].x < edges[0].x) std::swap(edges[0], edges[1]);
    if (!scanned) return;
    const PolygonEdge& left = edges[0];
    const PolygonEdge& right = edges[1];
    const double width = right.x - left.x;
    const double dzdx = width > 1e-6 ? (right.z - left.z) / width : 0;
    const int j0 = std::max(FloorOf(Clamp(left.x, -1, job.subWidth)) + 1, 0);
    const int j1 = FloorOf(Clamp(right.x, -1, job.subWidth - 1));
    double* const depthRow = job.buffers.depth + static_cast<uint32_t>(y - job.band.subFirstRow) * job.subWidth;
    DepthSpan(depthRow, j0, j1, left.z, left.x, dzdx);
    PrefetchRowAhead(job, y, left.x, right.x);
}

// Image mode, once the depth pass is done: whether the depth test would turn away every sample
// of the polygon, because none of the tiles under its box stores a depth as far as the
// polygon's nearest. A sample's depth is interpolated between its row's outermost edges, each
// between its ends, so it is at least the least depth of the ends, less what the rounding of
// the interpolation loses: a few units in the last place, far below the margin taken here.
bool TilesApply(const RenderJob& job) {
    return !job.request.stripMode && (job.passKind != PassKind::kDepth || job.tilesInDepthPass) && !job.visibility;
}

// The least depth and the columns and sub-rows of a set of edges' ends, as the tiles take them.
struct EndsExtent {
    double nearest = INFINITY, largest = 0, left = INFINITY, right = -INFINITY;
    int32_t firstRow = INT32_MAX, lastRow = -1;

    // False when an end is not finite: nothing can then be said.
    bool Add(const EdgeCacheEntry& c) {
        const double zEnd = c.topZ + c.dzdy * c.dy, xEnd = c.topX + c.dxdy * c.dy;
        if (!Finite(c.topZ, zEnd, xEnd) || !std::isfinite(c.topX)) return false;
        nearest = std::min({nearest, c.topZ, zEnd});
        largest = std::max({largest, std::fabs(c.topZ), std::fabs(zEnd)});
        left = std::min({left, c.topX, xEnd});
        right = std::max({right, c.topX, xEnd});
        firstRow = std::min(firstRow, c.firstRow), lastRow = std::max(lastRow, c.lastRow);
        return true;
    }
    ElementExtent Taken(const RenderJob& job) const {
        return ElementExtent{nearest - kRoundingMargin * largest, FloorOf(Clamp(left, -1, job.subWidth)),
                             FloorOf(Clamp(right, -1, job.subWidth)) + 1, firstRow - job.band.subFirstRow,
                             lastRow - job.band.subFirstRow};
    }
};

bool BehindTheTiles(const RenderJob& job, const ElementExtent& x) {
    return job.buffers.tiles.AllNearerThan(x.nearest, x.j0, x.j1, x.y0, x.y1);
}

// HiddenWhole for sub-row y alone, between the row's sorted active edges: every sample of the
// row is interpolated between the outermost edges' depths, so none lies nearer than the nearer
// of the two, less the same margin.
bool RowHidden(const RenderJob& job, const PolygonEdge& left, const PolygonEdge& right, int y) {
    const double nearest = std::min(left.z, right.z), largest = std::max(std::fabs(left.z), std::fabs(right.z));
    const int j0 = FloorOf(Clamp(left.x, -1, job.subWidth)), j1 = FloorOf(Clamp(right.x, -1, job.subWidth)) + 1;
    const int row = y - job.band.subFirstRow;
    return job.buffers.tiles.AllNearerThan(nearest - kRoundingMargin * largest, j0, j1, row, row);
}

// Whether more than two of the edges cover one sub-row: only then does the order of equal
// columns on a row (which the row before decides) choose a span's ends. With two, equal
// columns enclose no sample.
bool ThreeEdgesMeet(const PolygonEdge* edges, int n) {
    if (n < 3) return false;
    for (int i = 0; i < n; ++i) {  // the most edges meet at the first row of one of them
        int meeting = 0;
        for (int j = 0; j < n; ++j)
            meeting += edges[j].firstRow <= edges[i].firstRow && edges[i].firstRow <= edges[j].lastRow;
        if (meeting > 2) return true;
    }
    return false;
}

}  // namespace

bool HiddenWhole(const RenderJob& job) {
    const PassState& s = job.pass;
    if (!TilesApply(job)) return false;
    EndsExtent ends;
    for (int i = 0; i < s.polygonEdges; ++i)
        if (!ends.Add(s.edgeEntries[s.edges[i].edge])) return false;
    return BehindTheTiles(job, ends.Taken(job));
}

void BeginElementExtents(RenderJob& job) {
    PassState& s = job.pass;
    const int64_t wanted = std::min<int64_t>(job.elementCount, kMaxExtents);
    s.extentCount = 0;
    if (job.request.stripMode || job.visibility || !s.extents.Reserve(wanted, 1024)) return;
    s.extentCount = static_cast<int32_t>(wanted);
    std::fill(s.extents.data, s.extents.data + wanted, ElementExtent{NAN, 0, -1, 0, -1});
    if (wanted > s.seenCount && s.nearestSeen.Reserve(wanted, 1024)) {
        std::fill(s.nearestSeen.data + s.seenCount, s.nearestSeen.data + wanted, INFINITY);
        s.seenCount = static_cast<int32_t>(wanted);
    }
}

void NoteElementExtent(RenderJob& job) {
    PassState& s = job.pass;
    EndsExtent ends;
    bool known = !s.extentBroken && s.element >= 1 && s.element <= s.extentCount;
    for (int32_t e = 0; e < s.edgeCount && known; ++e)
        if (s.edgeEntries[e].flags & kEdgeUsable) known = ends.Add(s.edgeEntries[e]);
    if (!known) {
        job.buffers.tiles.TouchAll();  // it may have written anywhere
        return;
    }
    const ElementExtent& x = s.extents[s.element - 1] = ends.Taken(job);
    job.buffers.tiles.Touch(x.j0, x.j1, x.y0, x.y1);
    if (s.element <= s.seenCount) s.nearestSeen[s.element - 1] = std::min(s.nearestSeen[s.element - 1], x.nearest);
}

bool ElementHidden(const RenderJob& job) {
    const PassState& s = job.pass;
    return TilesApply(job) && s.element >= 1 && s.element <= s.extentCount &&
           BehindTheTiles(job, s.extents[s.element - 1]);
}

bool BeginElementEdges(RenderJob& job, int64_t edges, bool keepVertices) {
    PassState& s = job.pass;
    s.edgeCount = 0, s.endCount = 0;
    if (edges < 0) edges = 0;
    if (!s.edgeCache.Reserve(edges, 100)) return false;
    s.edgeCount = static_cast<int32_t>(edges);
    s.edgeEntries = s.edgeCache.data;
    for (int32_t e = 0; e < s.edgeCount; ++e) s.edgeEntries[e].flags = 0;
    const ElementRecord& element = s.elementRecord;
    const int64_t vertices = static_cast<int64_t>(element.lastVertex) - element.firstVertex + 1;
    if (vertices < 1 || vertices > INT32_MAX) return true;  // every edge end is then a spare
    bool built = false;
    s.vertexEnds = ElementRecords(s.keptEnds, s.endScratch, s.element, vertices, keepVertices, built);
    if (!s.vertexEnds) return false;
    s.endCount = static_cast<int32_t>(vertices);
    if (built) std::memset(s.vertexEnds, 0, sizeof(VertexEnd) * s.endCount);
    return true;
}

void SetUpEdge(RenderJob& job, int32_t r) {
    PassState& s = job.pass;
    if (r == 0 || r == INT32_MIN) return;
    const int32_t e = std::abs(r) - 1;
    if (e >= s.edgeCount || s.polygonEdges >= s.edges.capacity) return;
    EdgeCacheEntry& c = s.edgeEntries[e];
    if (!(c.flags & kEdgeSetUp)) SetUpCacheEntry(job, c, e);
    if (!(c.flags & kEdgeUsable)) return;
    PolygonEdge& entry = s.edges[s.polygonEdges++];
    bool plus = (c.flags & kEdgeDownwards) != 0;
    if (r < 0) plus = !plus;  // the polygon runs along the edge backwards
    entry.flags = plus ? kWindingPlus : 0;
    entry.edge = e;
    entry.firstRow = c.firstRow;
    entry.lastRow = c.lastRow;
    s.minRow = std::min(s.minRow, c.firstRow);
    s.maxRow = std::max(s.maxRow, c.lastRow);
}

void ScanPolygon(RenderJob& job) {
    PassState& s = job.pass;
    if (HiddenWhole(job)) {
        job.stats.Count(job.stats.figures.polygonsHidden);
        return;
    }
    ScanPolygonRows(job, s.edges.data, s.polygonEdges, s.minRow, s.maxRow);
}

// The edge list is kept as [active | free | pending]: pending edges sorted by first row join
// the active part as the rows reach them, finished ones leave it. Where more than two edges
// meet, the rows above `first` are walked too, without a span, so that the active edges come
// to `first` in the order a scan from the polygon's top gives them (equal columns keep the
// order of the row before), and every slice of a band sees the same ends of every row.
void ScanPolygonRows(RenderJob& job, PolygonEdge* edges, int n, int first, int last) {
    const PassState& s = job.pass;
    const bool normals = s.smoothPolygon && job.passKind == PassKind::kColour;
    const bool points = !job.request.stripMode && job.passKind == PassKind::kColour;
    const bool shading = job.stats.on && job.passKind == PassKind::kColour;
    SortByFirstRow(edges, n);
    const bool depthsOnly = DepthsOnly(job) && !job.request.stripMode;  // the case DepthRowOfTwo takes
    const bool rowTiles = TilesApply(job);
    const RowScan scanRow = RowScanOfPass(job);
    int active = 0, pending = 0;
    const int top = first > s.minRow && !ThreeEdgesMeet(edges, n) ? first : s.minRow;
    for (int y = top; y <= std::min(s.maxRow, last); ++y) {
        // An edge moves only when one before it has left or a free place lies between: most
        // rows keep the list as it is, and an entry is too large to copy for nothing.
        int kept = 0;
        for (int i = 0; i < active; ++i) {
            if (edges[i].lastRow < y) continue;
            if (kept != i) edges[kept] = edges[i];
            ++kept;
        }
        active = kept;
        // An edge that ended above the first row walked never joins.
        for (; pending < n && edges[pending].firstRow <= y; ++pending) {
            if (edges[pending].lastRow < y) continue;
            if (active != pending) edges[active] = edges[pending];
            ++active;
        }
        if (active == 0 && pending == n) break;
        if (active < 2) continue;
        const bool scanned = y >= first;
        if (active == 2 && depthsOnly) {
            DepthRowOfTwo(job, edges, y, scanned);
            continue;
        }
        bool placed = true;
        for (int i = 0; i < active && placed; ++i)
            placed = PlaceOnRow(job, s.edgeEntries[edges[i].edge], y, normals, points, edges[i]);
        if (!placed) continue;
        SortByColumn(edges, active);
        if (!scanned) continue;
        if (!job.request.stripMode) PrefetchRowAhead(job, y, edges[0].x, edges[active - 1].x);
        if (rowTiles && RowHidden(job, edges[0], edges[active - 1], y)) continue;
        if (!shading) {
            scanRow(job, edges, active, y, normals);
            continue;
        }
        // The colour pass's spans count as shading (depth test, normals and ShadePixel).
        double start = job.stats.Start();
        scanRow(job, edges, active, y, normals);
        double spent = StatsClock() - start;
        job.stats.figures.workSeconds[kWorkShading] += spent;
        job.stats.figures.workSeconds[kWorkSpanFill] -= spent;
    }
}
