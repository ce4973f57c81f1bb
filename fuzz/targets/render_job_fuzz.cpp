// The render engine's job, traversal, rasteriser, pixel rules, fragment store and shading over
// a small fake host built from the input: elements, polygons, edge references and vertices
// with bad numbers among them (beyond the range, INT_MIN, counts that disagree with the
// model), coordinates that are NaN, infinite or huge, materials and textures out of range,
// lights, settings, the physical memory figure, slots that fail from their n-th call or are
// empty, and a refused block. Image jobs, strip jobs and the visibility query (also called
// from inside RowsDone while the render is open), at 1, 2, 3 or 8 threads.
//
// Properties: the result is 0 or -1111; every block is freed; only rows announced by RowsDone
// differ from the host's image, and a job that succeeds announces each of its rows once; the
// query reports each element at most once and never as both visible and overdrawn.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <vector>
#include "FakeEngineHost.h"
#include "FuzzInput.h"
#include "NyRoot.h"
#include "RenderJob.h"
#include "VisibilityQuery.h"

extern uint64_t g_fakePhysicalMemory;  // PhysicalMemoryNative.cpp

namespace {

// A number of a list of `count` entries (1-based): mostly one of them, else a bad one.
int32_t Number(FuzzInput& in, int32_t count) {
    const uint8_t b = in.Take<uint8_t>();
    const int32_t special[] = {0,       -1,     INT32_MIN, INT32_MAX, count + 1, -count,  0x7FFF, 0x8000,
                               0xFFFF, 0x10000, INT32_MAX - 1, INT32_MIN + 1, 1 << 30, -(1 << 30), 2, count};
    if (b >= 0xF0) return special[b - 0xF0];
    return 1 + b % (count > 0 ? count : 1);
}

// n - 1, wrapping as the host's 32-bit arithmetic would.
int32_t Less1(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) - 1u); }

// A run first..last the engine walks number by number, kept to a few thousand numbers (the
// host may name any numbers, but a run of 2^32 polygons takes as long as it says).
void BoundRun(int32_t first, int32_t& last) {
    if (static_cast<int64_t>(last) - first > 4096) last = static_cast<int32_t>(static_cast<int64_t>(first) + 4096);
}

// A signed reference to one of `count` entries, or a bad one.
int32_t Reference(FuzzInput& in, int32_t count) {
    const uint8_t sign = in.Take<uint8_t>();
    const int32_t n = Number(in, count);
    return (sign & 1) && n != INT32_MIN ? -n : n;
}

// A count the host answers: the model's own, or another figure. A count the engine walks one
// by one in every pass stays at most `walked` (lights, which every sample walks too, are read
// in 16 bits: 0x10000 + n still means n), or the render would take as long as the host asks
// for; the others reach the ends of the range.
int32_t Count(FuzzInput& in, int32_t real, int32_t walked = 0, bool sixteenBit = false) {
    const uint8_t b = in.Take<uint8_t>();
    const int32_t special[] = {0, -1, INT32_MIN, INT32_MAX, 0x7FFF, 0x8000, 0x10000 + real, 0xFFFF,
                               real + 1, real + 5, 1 << 30, 0x3FFFFFFF, 0x20000000, -32768, 3, 1};
    if (b < 0xF0) return real;
    const int32_t n = special[b - 0xF0];
    const int32_t read = sixteenBit ? static_cast<int16_t>(n) : n;
    return walked > 0 && read > walked ? walked : n;
}

// A coordinate: mostly a multiple of 1/32 within about 4 units, else a value that breaks things.
double Coord(FuzzInput& in) {
    const int8_t c = in.Take<int8_t>();
    const double inf = std::numeric_limits<double>::infinity();
    const double special[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, 1e-310, 3e9, -3e9,
                              1e15, -1e15, 0.125, 1.0 / 3, 2147483648.0, -2147483649.0, 1e-12, 65536.5};
    if (c > 112 || c < -127 + 15) return special[(c + 128) % 16];
    return c / 32.0;
}

float FloatCoord(FuzzInput& in) { return static_cast<float>(Coord(in)); }

int32_t Alpha(FuzzInput& in) {
    const int32_t answers[] = {0, 128, 254, 255, 256, -1, INT32_MAX, INT32_MIN};
    return answers[in.Take<uint8_t>() % 8];
}

void ReadSettings(FuzzInput& in, FakeModel& m) {
    RenderSettings& s = m.settings;
    const uint8_t switches = in.Take<uint8_t>();
    s.transparencyOn = switches & 1, s.smoothOn = switches >> 1 & 1, s.shadowsAllowed = switches >> 2 & 1;
    s.emissionOn = switches >> 3 & 1, s.specularOn = switches >> 4 & 1, s.fogOn = switches >> 5 & 1;
    s.spotExponentOn = switches >> 6 & 1, s.texturesOn = switches >> 7 & 1;
    s.flags = in.Take<uint8_t>() & 0x0F;
    s.fogDensity = FloatCoord(in);
    const uint8_t l = in.Take<uint8_t>();
    s.supersampling = l >= 0xFC ? in.Take<uint16_t>() : static_cast<uint16_t>(1 + l % 4);
    s.overflowAndBrightness = in.Take<uint16_t>();
    for (uint16_t& c : s.overflowColour) c = in.Take<uint16_t>();
    m.imageWidth = 1 + in.Take<uint8_t>() % 24;
    m.imageHeight = 1 + in.Take<uint8_t>() % 24;
    m.imagePadding = static_cast<int>(in.Take<uint8_t>() % 4) * 4 - 4;  // -4: a stride shorter than a row
    s.width = static_cast<uint16_t>(m.imageWidth);
    s.height = static_cast<uint16_t>(m.imageHeight);
}

void ReadView(FuzzInput& in, FakeModel& m) {
    ViewRecord& v = m.view;
    const uint8_t kind = in.Take<uint8_t>();
    v.projectionKind = kind & 1 ? kProjectionPerspective : 0;
    m.transformKind = kind >> 1 & 3;
    v.eyeDistance = kind & 8 ? Coord(in) : 4.0;
    v.lightPointX = Coord(in), v.lightPointY = Coord(in), v.viewDirX = Coord(in);
    v.viewDirY = Coord(in), v.viewDirZ = Coord(in);
    for (float& d : v.sunDirection) d = FloatCoord(in);
    for (uint16_t& c : v.sunColour) c = in.Take<uint16_t>();
    for (uint16_t& c : v.ambientColour) c = in.Take<uint16_t>();
    for (uint16_t& c : v.fogColour) c = in.Take<uint16_t>();
    m.window = ViewWindow{-1, 1, -1, 1};
    if (kind & 0x10) m.window = ViewWindow{FloatCoord(in), FloatCoord(in), FloatCoord(in), FloatCoord(in)};
    m.range = DepthRange{kind & 0x20 ? Coord(in) : -4.0, kind & 0x20 ? Coord(in) : 4.0};
}

void ReadGeometry(FuzzInput& in, FakeModel& m) {
    const int vertices = in.Take<uint8_t>() % 33;
    for (int i = 0; i < vertices; ++i) {
        Point3D p{Coord(in), Coord(in), Coord(in)};
        m.projected.push_back(p);
        m.vertices.push_back(p);
    }
    const int edges = in.Take<uint8_t>() % 33;
    for (int i = 0; i < edges; ++i) {
        EdgeRecord e{};
        e.beginVertex = Number(in, vertices), e.endVertex = Number(in, vertices);
        m.edges.push_back(e);
    }
    const int refs = in.Take<uint8_t>() % 65;
    for (int i = 0; i < refs; ++i) m.edgeRefs.push_back(Reference(in, edges));
    const int normals = in.Take<uint8_t>() % 9;
    for (int i = 0; i < normals; ++i) m.normals.push_back(Point3D{Coord(in), Coord(in), Coord(in)});
    const int polygons = in.Take<uint8_t>() % 17;
    for (int i = 0; i < polygons; ++i) {
        PolygonRecord p{};
        p.flags = in.Take<uint8_t>();
        p.material = static_cast<int16_t>(Number(in, 4));
        p.texture = Number(in, 3);
        p.normalRef = Reference(in, normals);
        p.firstEdgeRef = Number(in, refs), p.lastEdgeRef = Number(in, refs);
        BoundRun(p.firstEdgeRef, p.lastEdgeRef);
        m.polygons.push_back(p);
        PolygonBounds b{};
        const uint8_t box = in.Take<uint8_t>();
        b.flags = box & 1 ? kPolygonFacesAway : 0;
        b.x0 = b.y0 = -4, b.x1 = b.y1 = 4;
        if (box & 2) b.x0 = FloatCoord(in), b.y0 = FloatCoord(in), b.x1 = FloatCoord(in), b.y1 = FloatCoord(in);
        m.polygonBounds.push_back(b);
    }
    const int elements = in.Take<uint8_t>() % 5;
    for (int i = 0; i < elements; ++i) {
        ElementRecord e{};
        const uint8_t flags = in.Take<uint8_t>();
        e.flags = (flags & 3) | (flags & 4 ? 0x800u : 0u);
        e.hasTransform = flags & 8 ? 1 : 0;
        e.typeCode = flags & 0x10 ? kElementShadowBody : flags & 0x20 ? kElementNeverDrawn : 0;
        e.material = static_cast<int16_t>(Number(in, 4));
        e.firstPolygon = Number(in, polygons), e.lastPolygon = Number(in, polygons);
        BoundRun(e.firstPolygon, e.lastPolygon);
        e.edgeRefOffset = Less1(Number(in, refs));
        e.firstEdge = Number(in, edges), e.lastEdge = Number(in, edges);
        e.firstVertex = Number(in, vertices), e.lastVertex = Number(in, vertices);
        e.firstNormal = Number(in, normals);
        e.mappingKind = flags & 0x40 ? kMappingVertices : 0;
        for (int32_t& r : e.mappingVertex) r = Reference(in, vertices);
        m.elements.push_back(e);
        ElementTransform t{};
        for (int r = 0; r < 3; ++r) t.matrix[r][r] = 1;
        if (flags & 0x80) t.matrix[0][0] = Coord(in), t.matrix[1][3] = Coord(in), t.matrix[2][1] = Coord(in);
        m.transforms.push_back(t);
        ElementBounds b{};
        b.x0 = b.y0 = -4, b.x1 = b.y1 = 4;
        const uint8_t box = in.Take<uint8_t>();
        if (box & 1) b.x0 = FloatCoord(in), b.y0 = FloatCoord(in), b.x1 = FloatCoord(in), b.y1 = FloatCoord(in);
        b.polygonOffset = box & 2 ? Number(in, polygons) : 0;
        b.vertexOffset = box & 4 ? Number(in, vertices) : 0;
        m.elementBounds.push_back(b);
    }
}

void ReadSurfacesAndLights(FuzzInput& in, FakeModel& m) {
    const int materials = 1 + in.Take<uint8_t>() % 4;
    for (int i = 0; i < materials; ++i) {
        MaterialRecord r{};
        r.flags = in.Take<uint8_t>() & 0x70;
        for (int c = 0; c < 3; ++c) r.surfaceColour[c] = FloatCoord(in), r.ambientReflectance[c] = 0.5f;
        r.diffuse = FloatCoord(in), r.specular = FloatCoord(in), r.transparency = FloatCoord(in);
        r.shininess = FloatCoord(in), r.transparencyFalloff = FloatCoord(in);
        for (int c = 0; c < 3; ++c) r.specularColour[c] = 1, r.emissionColour[c] = FloatCoord(in);
        r.texture = Number(in, 3);
        r.surfaceShader = in.Take<uint8_t>();
        m.materials.push_back(r);
    }
    const int lights = in.Take<uint8_t>() % 4;
    const int16_t types[] = {kLightOmni, kLightLine, kLightSpot, kLightLineAlias, kLightCamera, 0, 9399, -9300};
    for (int i = 0; i < lights; ++i) {
        LightRecord r{};
        for (int c = 0; c < 3; ++c) r.colour[c] = FloatCoord(in), r.position[c] = FloatCoord(in), r.axis[c] = FloatCoord(in);
        LightParams p{};
        p.typeCode = types[in.Take<uint8_t>() % 8];
        p.radius = FloatCoord(in), p.cosInner = FloatCoord(in), p.cosOuter = FloatCoord(in);
        p.exponent = FloatCoord(in), p.minDistance = FloatCoord(in), p.maxDistance = FloatCoord(in);
        p.attenuation = FloatCoord(in);
        m.lights.push_back(r);
        m.lightParams.push_back(p);
    }
    const int textures = in.Take<uint8_t>() % 3;
    for (int i = 0; i < textures; ++i) {
        TextureRecord t{};
        t.flags = in.Take<uint8_t>() & 0x09;
        t.repeatWidth = FloatCoord(in), t.repeatHeight = FloatCoord(in);
        m.textures.push_back(t);
    }
    m.textureAlpha = Alpha(in), m.shaderAlpha = Alpha(in);
    m.renderCount = Count(in, static_cast<int32_t>(m.elements.size()), 1024);
    m.selectableCount = Count(in, static_cast<int32_t>(m.elements.size()));
    m.materialCount = Count(in, materials);
    m.lightCount = Count(in, lights, 32, true);
    m.textureCount = Count(in, textures);
    const uint8_t answers = in.Take<uint8_t>();
    m.registrationAnswer = answers & 1 ? 7 : 0;
    m.shadowBodiesAnswer = answers & 2 ? 1 : 0;
    m.queryInRowsDone = answers & 4;
}

// Slots of the table whose answers the engine reads.
const int kSlots[] = {kFetchElement, kFetchElementTransform, kFetchPolygon, kFetchEdgeRef, kFetchEdge, kFetchVertex3D,
                      kFetchPolygonNormal, kTransformPoint, kTransformVector, kCountSelectableElements,
                      kCountRenderElements, kCountMaterials, kCountLights, kFetchLightParams, kCountTextures,
                      kFetchTexture, kFetchView, kFetchRenderSettings, kQueryShadowBodies, kFetchElementBounds,
                      kFetchPolygonBounds, kFetchProjectedVertex, kFetchLight, kFetchDepthRange,
                      kViewTransformPerspective, kUnprojectPerspective, kModelToEye, kEyeToModel,
                      kViewTransformPanorama, kUnprojectPanorama, kUnprojectParallel, kFetchMaterial, kSampleTexture,
                      kEvaluateSurfaceShader, kReportElementVisibility, kLoadTexture, kRegisterVisibilityCallback,
                      kRowsDone, kFetchViewWindow};

void ReadPlans(FuzzInput& in, FakeHost& host) {
    const int plans = in.Take<uint8_t>() % 4;
    const int32_t results[] = {-1, 1, 0, INT32_MIN, INT32_MAX, 0xFFFF, -1111, 255};
    for (int i = 0; i < plans; ++i) {
        const uint8_t slot = in.Take<uint8_t>(), how = in.Take<uint8_t>();
        SlotPlan plan;
        plan.empty = (how & 0x0F) == 0x0F;
        plan.fails = !plan.empty;
        plan.result = results[how % 8];
        // A count slot answering INT32_MAX makes the engine walk 2^31 elements (Count).
        const int target = kSlots[slot % (sizeof kSlots / sizeof kSlots[0])];
        if (target == kCountRenderElements && plan.result > 1024) plan.result = 1024;
        if (target == kCountLights && static_cast<int16_t>(plan.result) > 32) plan.result = 32;
        plan.skip = how >> 4;
        host.Plan(kSlots[slot % (sizeof kSlots / sizeof kSlots[0])], plan);
    }
}

bool Succeeded(int16_t result) { return result == kEngineOk || result == kEngineFailure; }

// Rows the engine announced; every other row must be as the host filled it.
void CheckRows(const FakeHost& host, const std::vector<uint8_t>& before, int height, bool wholeImage, int firstRow,
               int lastRow, bool ok) {
    std::vector<int> announced(static_cast<size_t>(height), 0);
    for (const RowsRect& r : host.RowsDoneLog()) {
        FUZZ_CHECK(r.top >= 0 && r.top < r.bottom && r.bottom <= height);
        for (int y = r.top; y < r.bottom; ++y) ++announced[static_cast<size_t>(y)];
    }
    const size_t row = static_cast<size_t>(host.RowBytes());
    const size_t stride = host.ImageHeader()->rowStride & kRowStrideMask;
    if (stride < row) {  // rows that overlap: the engine may not touch the image at all
        FUZZ_CHECK(!ok && host.RowsDoneLog().empty());
        FUZZ_CHECK(std::memcmp(host.ImageHeader(), before.data(), before.size()) == 0);
        return;
    }
    // Overflow mode 3 rescales the whole image after the job that renders the last row, also
    // the rows earlier strips rendered.
    const bool rescaled = ok && !wholeImage && lastRow == height - 1 && (host.Settings().overflowAndBrightness & 3) == 3;
    for (int y = 0; y < height && !rescaled; ++y) {
        if (announced[static_cast<size_t>(y)]) continue;
        FUZZ_CHECK(std::memcmp(host.Row(y), before.data() + sizeof(HostImageHeader) + y * stride, row) == 0);
    }
    if (!ok) return;
    for (int y = wholeImage ? 0 : firstRow; y <= (wholeImage ? height - 1 : lastRow); ++y)
        FUZZ_CHECK(announced[static_cast<size_t>(y)] == 1);
}

void CheckReports(const FakeHost& host) {
    std::vector<int32_t> seen;
    for (const VisibilityAnswer& a : host.Reports()) {
        FUZZ_CHECK(a.element >= 1);
        FUZZ_CHECK(!(a.visible && a.overdrawn));
        seen.push_back(a.element);
    }
    std::sort(seen.begin(), seen.end());
    FUZZ_CHECK(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    FuzzInput in(data, size);
    const uint8_t mode = in.Take<uint8_t>();
    const char* const threads[] = {"1", "2", "3", "8"};
    setenv("DEPTHPAINT_THREADS", threads[mode >> 5 & 3], 1);
    setenv("DEPTHPAINT_WORKERS_ALWAYS", "1", 1);  // the inputs' small jobs meet the workers too
    const uint8_t memory = in.Take<uint8_t>();
    const uint64_t figures[] = {64ull << 20, 1ull << 20, 64ull << 10, 4096, 16ull << 20, 1ull << 40, 0, 200000};
    g_fakePhysicalMemory = figures[memory % 8];
    FakeModel model;
    ReadSettings(in, model);
    ReadView(in, model);
    ReadGeometry(in, model);
    ReadSurfacesAndLights(in, model);
    const uint8_t refuse = in.Take<uint8_t>();
    const int16_t stripFirst = static_cast<int16_t>(Less1(Number(in, model.imageHeight)));
    const int16_t stripLast = static_cast<int16_t>(Less1(Number(in, model.imageHeight)));
    const int16_t queryWidth = in.Take<uint8_t>() < 0xF0 ? model.imageWidth : static_cast<int16_t>(Number(in, 1 << 15));
    const double depthRange = Coord(in);

    const int32_t live = bmManager::LiveBlockCount();
    bmManager::FailAllocationsAbove(64u << 20);  // the host has less memory than the figure may say
    {
        FakeHost host(model);
        ReadPlans(in, host);
        const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(host.ImageHeader()),
                                          reinterpret_cast<uint8_t*>(host.ImageHeader()) + host.ImageBytes());
        if (refuse & 0x80) bmManager::FailNthAllocation(1 + refuse % 32);
        RenderRequest request;
        request.jobContext = 5;
        request.image = host.ImageHandle();
        int16_t result = 0;
        switch (mode % 8) {
            case 4:
            case 5:  // a strip of the image's rows
                request.stripMode = true;
                request.width = model.imageWidth, request.height = model.imageHeight;
                request.firstRow = stripFirst, request.lastRow = stripLast;
                request.depthRange = depthRange;
                result = RunRenderJob(host.Table(), request, DepthpaintStages());
                break;
            case 6:
                result = RunVisibilityQuery(host.Table(), DepthpaintStages(), queryWidth, model.imageHeight, mode & 0x10);
                break;
            case 7:
                RegisterVisibilityOnly(host.Table(), DepthpaintStages());  // answers what the host answered
                if (host.Callback()) result = host.Callback()(queryWidth, model.imageHeight, 0);
                break;
            default:
                result = RunRenderJob(host.Table(), request, DepthpaintStages());
                break;
        }
        bmManager::ClearFailures();
        FUZZ_CHECK(Succeeded(result));
        FUZZ_CHECK(Succeeded(static_cast<int16_t>(host.QueryResultInRowsDone())));
        FUZZ_CHECK(bmManager::LiveBlockCount() == live);
        FUZZ_CHECK(std::memcmp(host.ImageHeader(), before.data(), sizeof(HostImageHeader)) == 0);
        CheckRows(host, before, model.imageHeight, !request.stripMode, stripFirst, stripLast,
                  result == kEngineOk && mode % 8 < 6);
        CheckReports(host);
    }
    return 0;
}
