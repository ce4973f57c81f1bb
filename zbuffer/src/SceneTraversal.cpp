// Scene traversal: every pass walks the host's model element by element and polygon by polygon,
// rejects what can't reach a sample of the band, chooses per element and polygon what the
// rasteriser and the shading need (back-face culling, vertex normals, material, transparency,
// texture) and hands each surviving polygon's edges to the rasteriser.
//
// Numbers from the host are checked before they index anything: material numbers outside
// 0..materialCount take record 0, an element or polygon whose last number is below its first
// has nothing to draw, and sums of host numbers that leave int32 are skipped.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "ElementPass.h"
#include "EyeFrame.h"
#include "HostFetch.h"
#include "Rasteriser.h"
#include "SlicedPass.h"

namespace {

// Sub-pixel slack of the box tests: the host's boxes are floats, the vertices doubles, so a box
// may be a float's width too small.
constexpr double kBoxSlack = 0.01;

constexpr PolygonReach kNoRows{HUGE_VAL, -HUGE_VAL, 0};

// The projected box's sub-rows along the band, or none when it can hold no sample: when it is
// not finite, or in image mode lies beside the columns or holds no sample column. Strip mode
// maps projected x onto sub-rows and leaves columns to the span clipping. Nothing here depends
// on the band, so a polygon's reach serves every band of the job.
PolygonReach ReachOfBox(const JobSetup& job, float x0, float y0, float x1, float y1) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return kNoRows;
    const Projection& p = job.projection;
    double rowA, rowB;  // sub-rows of the box's two sides along the rows
    if (job.request.stripMode) {
        rowA = p.rowOffset + p.rowScale * x0, rowB = p.rowOffset + p.rowScale * x1;
    } else {
        double c0 = p.colOffset + p.colScale * x0, c1 = p.colOffset + p.colScale * x1;
        if (std::isnan(c0) || std::isnan(c1)) return kNoRows;
        double cLo = std::min(c0, c1), cHi = std::max(c0, c1);
        if (cLo > job.subWidth - 1 + kBoxSlack || cHi < -kBoxSlack) return kNoRows;
        cLo = Clamp(cLo - kBoxSlack, -1, job.subWidth), cHi = Clamp(cHi + kBoxSlack, -1, job.subWidth);
        if (FloorOf(cLo) >= FloorOf(cHi)) return kNoRows;  // no sample column inside
        rowA = p.rowOffset + p.rowScale * y0, rowB = p.rowOffset + p.rowScale * y1;
    }
    // Finite scales and boxes still overflow to infinities, whose sums may be NaN: no rows then,
    // so that only numbers reach the clamps and the conversions to int.
    if (std::isnan(rowA) || std::isnan(rowB)) return kNoRows;
    return PolygonReach{std::min(rowA, rowB), std::max(rowA, rowB), 0};
}

// True when a sample row of the band lies inside the reach's sub-rows.
bool ReachesBand(const RenderJob& job, const PolygonReach& reach) {
    const double first = job.band.subFirstRow, last = job.band.subLastRow;
    if (reach.rowLo > last + kBoxSlack || reach.rowHi < first - kBoxSlack) return false;
    const double lo = Clamp(reach.rowLo - kBoxSlack, first - 1, last + 1);
    const double hi = Clamp(reach.rowHi + kBoxSlack, first - 1, last + 1);
    return FloorOf(lo) < FloorOf(hi);
}

const MaterialRecord& MaterialOf(const JobSetup& job, int number) {
    return job.materials[number >= 0 && number <= job.materialCount ? number : 0];
}

int MaterialNumber(const JobSetup& job, int number) {
    return number >= 0 && number <= job.materialCount ? number : 0;
}

// Texture t when 1 <= t <= CountTextures, else null.
const TextureRecord* TextureOf(const RenderJob& job, int32_t t) {
    auto count = HostFunction<kCountTextures>(*job.host);
    if (t < 1 || !count || t > static_cast<int16_t>(count())) return nullptr;
    return FetchRecord<kFetchTexture, TextureRecord>(job, t);
}

// An alpha texture with the cut-out bit lets the surface behind it show.
bool SeeThroughTexture(const RenderJob& job, int32_t t) {
    const TextureRecord* texture = job.texturesOn ? TextureOf(job, t) : nullptr;
    return texture && (texture->flags & kTextureAlpha) && (texture->flags & kTextureCutOut);
}

bool SeeThroughMaterial(const RenderJob& job, const MaterialRecord& m) {
    return ((m.flags & kMaterialTransparent) && job.transparencyOn) || SeeThroughTexture(job, m.texture);
}

bool DrawnInThisPass(const RenderJob& job, const ElementRecord& e) {
    if ((e.flags & kElementHiddenMask) || e.typeCode == kElementNeverDrawn) return false;
    bool shadowBody = e.typeCode == kElementShadowBody;
    if (job.passKind != PassKind::kShadow) return !shadowBody;
    // Shadow bodies name their light; with no lights reported every body is the sun's.
    return shadowBody && (job.shadowBodyLights <= 0 || e.material == job.passLight);
}

Point3D Normalised(Point3D n) {
    double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.00001 ? Point3D{n.x / length, n.y / length, n.z / length} : n;
}

// The polygon normal of reference `ref` (sign = flip) in model coordinates; false when the host
// has none.
bool PolygonNormal(const RenderJob& job, int32_t ref, Point3D& n) {
    const PassState& s = job.pass;
    int64_t number = static_cast<int64_t>(s.elementRecord.firstNormal) + std::llabs(static_cast<int64_t>(ref)) - 1;
    const Point3D* found = ref != 0 && SumFits(number)
                               ? FetchRecord<kFetchPolygonNormal, Point3D>(job, static_cast<int32_t>(number))
                               : nullptr;
    if (!found) return false;
    n = *found;
    if (auto transform = HostFunction<kTransformVector>(*job.host)) transform(s.transform, &n.x, &n.y, &n.z);
    if (ref < 0) n = Point3D{-n.x, -n.y, -n.z};
    return true;
}

// The edge record of edge reference r of the current element, or null.
const EdgeRecord* EdgeOfReference(const RenderJob& job, int32_t r) {
    const PassState& s = job.pass;
    const int64_t magnitude = std::llabs(static_cast<int64_t>(r));
    if (r == 0 || magnitude > s.edgeCount) return nullptr;
    return FetchRecord<kFetchEdge, EdgeRecord>(job, static_cast<int32_t>(s.elementRecord.firstEdge + magnitude - 1));
}

const int32_t* EdgeReference(const RenderJob& job, int64_t j) {
    int64_t index = j + job.pass.elementRecord.edgeRefOffset;
    return SumFits(index) ? FetchRecord<kFetchEdgeRef, int32_t>(job, static_cast<int32_t>(index)) : nullptr;
}

// Vertex normals of a smooth element into `normals` (vertexCount entries): the sum of the
// normals of its smooth polygons at each of their corners (the begin vertex of each edge in the
// polygon's direction), then unit length, in the frame of the shading (EyeFrame.h).
void BuildVertexNormals(RenderJob& job, Point3D* normals) {
    PassState& s = job.pass;
    const ElementRecord& e = s.elementRecord;
    std::memset(normals, 0, sizeof(Point3D) * s.vertexCount);
    for (int64_t p = e.firstPolygon; p <= e.lastPolygon; ++p) {
        const PolygonRecord* polygon = FetchRecord<kFetchPolygon, PolygonRecord>(job, static_cast<int32_t>(p));
        if (!polygon || !(polygon->flags & kPolygonSmooth)) continue;
        const PolygonRecord copy = *polygon;
        Point3D n;
        if (!PolygonNormal(job, copy.normalRef, n)) continue;
        for (int64_t j = copy.firstEdgeRef; j <= copy.lastEdgeRef; ++j) {
            const int32_t* r = EdgeReference(job, j);
            const EdgeRecord* edge = r ? EdgeOfReference(job, *r) : nullptr;
            if (!edge) continue;
            int32_t vertex = *r > 0 ? edge->beginVertex : edge->endVertex;
            if (vertex < 1 || vertex > s.vertexCount) continue;  // not a vertex of this element
            Point3D& sum = normals[vertex - 1];
            sum.x += n.x, sum.y += n.y, sum.z += n.z;
        }
    }
    // Turned into the frame of the shading here, once per vertex, rather than at every edge end.
    for (int32_t v = 0; v < s.vertexCount; ++v) {
        normals[v] = Normalised(normals[v]);
        ToEyeFrame(job, normals[v]);
    }
}

// Whether the job draws the model more than once (in several bands or stripes), so that an
// element's records (KeptBlocks.h) are worth keeping.
bool DrawsTheModelAgain(const RenderJob& job) {
    return job.nBands > 1 || (job.stripeRows > 0 && job.stripeRows < job.bandRows);
}

// The smooth element's vertex normals: kept from an earlier stripe or band, else built now (and
// kept while the store has room, when the job will want them again); false when there is no
// room for them at all.
bool ElementNormals(RenderJob& job) {
    PassState& s = job.pass;
    const ElementRecord& e = s.elementRecord;
    const int64_t count = static_cast<int64_t>(e.lastVertex) - e.firstVertex + 1;
    if (count < 1 || count > INT32_MAX) return false;
    s.vertexCount = static_cast<int32_t>(count);
    bool built = false;
    Point3D* normals = ElementRecords(s.keptNormals, s.vertexNormals, s.element, count, DrawsTheModelAgain(job), built);
    if (!normals) return false;
    if (built) BuildVertexNormals(job, normals);
    s.elementNormals = normals;
    return true;
}

PolygonReach ReachOfPolygon(const RenderJob& job, int64_t p) {
    const int64_t id = p + job.pass.bounds.polygonOffset;
    const PolygonBounds* box =
        SumFits(id) ? FetchRecord<kFetchPolygonBounds, PolygonBounds>(job, static_cast<int32_t>(id)) : nullptr;
    if (!box) return PolygonReach{kNoRows.rowLo, kNoRows.rowHi, kReachNone};
    PolygonReach reach = ReachOfBox(job, box->x0, box->y0, box->x1, box->y1);
    if (box->flags & kPolygonFacesAway) reach.flags |= kReachFacesAway;
    return reach;
}

// The reaches of the element's polygons: kept from an earlier pass, stripe or band, else from
// the host's bounds now. Most polygons of an element that reaches the band are turned away by
// them (a back face, or a box beside the band) without a fetch of their record. Null when
// there is no room for them.
const PolygonReach* ElementReach(RenderJob& job) {
    PassState& s = job.pass;
    const ElementRecord& e = s.elementRecord;
    const int64_t count = static_cast<int64_t>(e.lastPolygon) - e.firstPolygon + 1;
    if (count < 1 || count > INT32_MAX) return nullptr;
    bool built = false;
    PolygonReach* reach = ElementRecords(s.keptReach, s.reachScratch, s.element, count, DrawsTheModelAgain(job), built);
    if (reach && built)
        for (int64_t i = 0; i < count; ++i) reach[i] = ReachOfPolygon(job, e.firstPolygon + i);
    return reach;
}

// Origin and axes of the engine texture: from the element's three mapping vertices when it maps
// by vertices, else the model's x and y axes at the origin.
TextureAxes AxesOfTexture(const RenderJob& job) {
    const PassState& s = job.pass;
    const ElementRecord& e = s.elementRecord;
    TextureAxes axes{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    if (e.mappingKind != kMappingVertices) return axes;
    Point3D corner[3];
    for (int i = 0; i < 3; ++i) {
        int64_t ref = e.mappingVertex[i];
        int64_t relative = (ref < 0 ? -ref : ref) - 1;
        if (ref == 0 || relative >= static_cast<int64_t>(e.lastVertex) - e.firstVertex + 1) return axes;
        const Point3D* p = FetchRecord<kFetchVertex3D, Point3D>(job, static_cast<int32_t>(e.firstVertex + relative));
        if (!p) return axes;
        corner[i] = *p;
        if (auto transform = HostFunction<kTransformPoint>(*job.host))
            transform(s.transform, &corner[i].x, &corner[i].y, &corner[i].z);
    }
    auto unit = [](Point3D a, Point3D b) { return Normalised(Point3D{b.x - a.x, b.y - a.y, b.z - a.z}); };
    return TextureAxes{corner[0], unit(corner[0], corner[1]), unit(corner[0], corner[2])};
}

// The polygon's own texture, sampled by the engine (not in the shadow pass).
void ChooseEngineTexture(RenderJob& job) {
    PassState& s = job.pass;
    s.engineTexture = s.alphaTexture = false;
    s.texture = nullptr;
    if (job.passKind == PassKind::kShadow || !job.texturesOn) return;
    const int32_t t = s.polygonRecord.texture;
    const TextureRecord* texture = TextureOf(job, t);
    if (texture && !texture->pixels) {
        if (auto load = HostFunction<kLoadTexture>(*job.host)) load(t, 0, 0);
        texture = TextureOf(job, t);
    }
    // A repeat that covers no length can't be laid on the surface: no engine texture then.
    if (!texture || !texture->pixels || !(texture->repeatWidth >= 1e-10f) || !(texture->repeatHeight >= 1e-10f)) return;
    s.texture = texture;
    s.textureAxes = AxesOfTexture(job);
    s.engineTexture = true;
    s.alphaTexture = (texture->flags & kTextureAlpha) != 0;
}

void ChooseMaterial(RenderJob& job) {
    PassState& s = job.pass;
    s.transparentPolygon = false;
    if (job.passKind == PassKind::kShadow) return;
    s.material = MaterialNumber(job, s.polygonRecord.material);
    s.materialRecord = &job.materials[s.material];
    s.transparentPolygon = job.transparencyOn && (s.materialRecord->flags & kMaterialTransparent);
    if (!s.transparentPolygon && SeeThroughTexture(job, s.materialRecord->texture)) s.alphaTexture = true;
}

// Polygon p, whose reach reaches the band.
void RenderPolygon(RenderJob& job, int32_t p, const PolygonReach& reach) {
    PassState& s = job.pass;
    double start = 0;
    s.polygon = p;
    s.polygonId = static_cast<int32_t>(p + s.bounds.polygonOffset);  // fits: else kReachNone
    s.reversed = (reach.flags & kReachFacesAway) != 0;
    const PolygonRecord* polygon = FetchRecord<kFetchPolygon, PolygonRecord>(job, p);
    if (!polygon) return;
    s.polygonRecord = *polygon;
    const int64_t first = s.polygonRecord.firstEdgeRef, last = s.polygonRecord.lastEdgeRef;
    if (last < first) return;
    if (!s.edges.Reserve(last - first + 1, 100)) {
        s.extentBroken = true;
        return;
    }
    s.polygonEdges = 0;
    s.minRow = job.subHeight, s.maxRow = -1;
    s.smoothPolygon = s.smoothElement && (s.polygonRecord.flags & kPolygonSmooth);
    s.flatNormalReady = false;
    s.shadeCache.Reset();
    ChooseEngineTexture(job);
    ChooseMaterial(job);
    start = job.stats.Start();
    for (int64_t j = first; j <= last; ++j) {
        const int32_t* r = EdgeReference(job, j);
        if (r && *r != 0) SetUpEdge(job, *r);
    }
    start = job.stats.Work(kWorkEdgeSetUp, start);
    if (s.polygonEdges == 0) return;
    job.stats.Count(job.stats.figures.polygons);
    if (!SlicePolygon(job)) ScanPolygon(job);
    job.stats.Work(kWorkSpanFill, start);
}

}  // namespace

void BeginBandPasses(RenderJob& job) { BeginElementExtents(job); }

const PassStage kScanlinePasses = {BeginBandPasses, RenderElement, EndSlicedPass};

void RenderElement(RenderJob& job, int32_t e) {
    PassState& s = job.pass;
    double start = job.stats.Start();
    const ElementRecord* record = FetchRecord<kFetchElement, ElementRecord>(job, e);
    if (!record || !DrawnInThisPass(job, *record)) return;
    s.element = e;
    s.elementRecord = *record;
    s.extentBroken = false;
    const ElementRecord& element = s.elementRecord;
    s.transform = nullptr;
    if (element.hasTransform > 0) {
        const ElementTransform* t = FetchRecord<kFetchElementTransform, ElementTransform>(job);
        if (t) s.transformRecord = *t, s.transform = &s.transformRecord;
    }
    const ElementBounds* bounds = FetchRecord<kFetchElementBounds, ElementBounds>(job, e);
    if (!bounds) return;
    s.bounds = *bounds;
    if (!ReachesBand(job, ReachOfBox(job, s.bounds.x0, s.bounds.y0, s.bounds.x1, s.bounds.y1))) return;
    if (element.lastPolygon < element.firstPolygon) return;
    if (ElementHidden(job)) {
        job.stats.Count(job.stats.figures.elementsHidden);
        return;
    }
    const int64_t edges = static_cast<int64_t>(element.lastEdge) - element.firstEdge + 1;
    if (!BeginElementEdges(job, edges, DrawsTheModelAgain(job))) return;

    const bool drawsSurfaces = job.passKind != PassKind::kShadow;
    s.cullBackFaces = drawsSurfaces && (element.flags & kElementClosed) &&
                      !SeeThroughMaterial(job, MaterialOf(job, element.material));
    s.smoothElement = job.passKind == PassKind::kColour && job.smoothOn && (element.flags & kElementSmooth);
    if (s.smoothElement && !ElementNormals(job)) s.smoothElement = false;
    if (!s.smoothElement) s.vertexCount = 0;
    const PolygonReach* reach = ElementReach(job);
    if (!reach) return;
    start = job.stats.Work(kWorkPolygonSetUp, start);
    const double inner = job.stats.figures.workSeconds[kWorkEdgeSetUp] + job.stats.figures.workSeconds[kWorkSpanFill] +
                         job.stats.figures.workSeconds[kWorkShading];
    for (int64_t p = element.firstPolygon; p <= element.lastPolygon; ++p) {
        const PolygonReach& r = reach[p - element.firstPolygon];
        if ((r.flags & kReachNone) || (s.cullBackFaces && (r.flags & kReachFacesAway)) || !ReachesBand(job, r)) continue;
        RenderPolygon(job, static_cast<int32_t>(p), r);
    }
    if (job.passKind == PassKind::kDepth) NoteElementExtent(job);
    if (!job.stats.on) return;
    // The polygons' own set-up and culling: what the loop took beyond edges, spans and shading.
    const double after = job.stats.figures.workSeconds[kWorkEdgeSetUp] + job.stats.figures.workSeconds[kWorkSpanFill] +
                         job.stats.figures.workSeconds[kWorkShading];
    job.stats.figures.workSeconds[kWorkPolygonSetUp] += StatsClock() - start - (after - inner);
}
