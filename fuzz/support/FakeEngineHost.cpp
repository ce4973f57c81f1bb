/*
 * Answers the engine's host calls from the arrays and preset answers of one FakeModel. The
 * constructor fills the slot table, lays out the image block and publishes itself in g_current,
 * through which the free functions find their host. They pass through FAKE_SLOT, which checks the
 * calling thread and applies the slot's plan, before they touch the model. Some state outlives a
 * call: the element last fetched, the plans' call counters, the logs and the registered callback.
 * RowsDone can close a loop, as OnRowsDone calls that callback and its reports come back in
 * through the table.
 */
#include "FakeEngineHost.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

FakeHost* g_current = nullptr;
constexpr int32_t kNoRecord = -1;

// Declares h and forced in the function that uses it, so it can stand only once per function and h
// is usable after it. Without a current host the call answers -1 and counts towards no plan.
#define FAKE_SLOT(slot)                    \
    FakeHost* h = FakeHost::Current();     \
    int32_t forced = 0;                    \
    if (!h) return kNoRecord;              \
    if (h->Answer(slot, forced)) return forced;

// With three records, 1 gives list[0] and 3 gives list[2], while 0 and 4 give null. The pointer
// leads into the model's own vector, so it holds only until that vector is resized.
template <class T>
const T* At(const std::vector<T>& list, int64_t n) {  // 1-based
    return n >= 1 && n <= static_cast<int64_t>(list.size()) ? &list[static_cast<size_t>(n - 1)] : nullptr;
}

template <class T>
int32_t Hand(const T** out, const T* record) {
    if (!out) return kNoRecord;
    *out = record;
    return record ? 0 : kNoRecord;
}

// The out pointer is cleared before the plan is asked, so a forced answer leaves null there and
// not the record of an earlier call. A plan that forces 0 therefore reports success with no
// record.
#define FETCH(name, slot, Type, list)                  \
    int32_t name(const Type** out, int32_t n) {        \
        if (out) *out = nullptr;                       \
        FAKE_SLOT(slot);                               \
        return Hand(out, At(h->Model().list, n));      \
    }

// FetchElementTransform takes no element number, so it depends on the FetchElement call before it,
// which leaves the number here. The initial 0 finds no record.
int32_t g_element = 0;

int32_t FetchElement(const ElementRecord** out, int32_t e) {
    if (out) *out = nullptr;
    FAKE_SLOT(kFetchElement);
    // Stored even when the number is out of range, so the next transform fetch looks up that same
    // number. A forced answer returns earlier and leaves the previous element selected.
    g_element = e;
    return Hand(out, At(h->Model().elements, e));
}

int32_t FetchElementTransform(const ElementTransform** out) {
    if (out) *out = nullptr;
    FAKE_SLOT(kFetchElementTransform);
    return Hand(out, At(h->Model().transforms, g_element));
}

FETCH(FetchPolygon, kFetchPolygon, PolygonRecord, polygons)
FETCH(FetchEdgeRef, kFetchEdgeRef, int32_t, edgeRefs)
FETCH(FetchEdge, kFetchEdge, EdgeRecord, edges)
FETCH(FetchVertex3D, kFetchVertex3D, Point3D, vertices)
FETCH(FetchPolygonNormal, kFetchPolygonNormal, Point3D, normals)
FETCH(FetchLightParams, kFetchLightParams, LightParams, lightParams)
FETCH(FetchTexture, kFetchTexture, TextureRecord, textures)
FETCH(FetchElementBounds, kFetchElementBounds, ElementBounds, elementBounds)
FETCH(FetchPolygonBounds, kFetchPolygonBounds, PolygonBounds, polygonBounds)
FETCH(FetchLight, kFetchLight, LightRecord, lights)

int32_t FetchProjectedVertex(const Point3D** out, int32_t v, const ElementTransform*) {
    if (out) *out = nullptr;
    FAKE_SLOT(kFetchProjectedVertex);
    return Hand(out, At(h->Model().projected, v));
}

// The model's transform kind on (x, y, z): identity, an affine map (forward or back), or NaN.
void Apply(bool inverse, double* x, double* y, double* z) {
    // The current host is used without a check, so callers must have passed FAKE_SLOT first.
    switch (FakeHost::Current()->Model().transformKind) {
        case 1:
            // This line undoes the forward map below: (4, 4, 5) goes forward to (3, 0, 4), and (3,
            // 0, 4) comes back as (4, 4, 5).
            if (inverse) *x = (*x - 1) * 2, *y = (*y + 2) * 2, *z = *z * 2 - 3;
            else *x = *x / 2 + 1, *y = *y / 2 - 2, *z = (*z + 3) / 2;
            break;
        case 2:
            *x = *y = *z = std::numeric_limits<double>::quiet_NaN();
            break;
        default:
            break;
    }
}

int32_t Transform(const ElementTransform* t, double* x, double* y, double* z, bool vector) {
    if (!x || !y || !z) return kNoRecord;
    // A null transform counts as identity: the values stay as they are and the call succeeds.
    if (!t) return 0;
    // The input is copied first because each output row needs all three old values. Column 3 holds
    // the shift, which is added for points and left out for vectors.
    double in[3] = {*x, *y, *z}, out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = t->matrix[r][0] * in[0] + t->matrix[r][1] * in[1] + t->matrix[r][2] * in[2] + (vector ? 0 : t->matrix[r][3]);
    *x = out[0], *y = out[1], *z = out[2];
    return 0;
}

int32_t TransformPoint(const ElementTransform* t, double* x, double* y, double* z) {
    FAKE_SLOT(kTransformPoint);
    return Transform(t, x, y, z, false);
}

int32_t TransformVector(const ElementTransform* t, double* x, double* y, double* z) {
    FAKE_SLOT(kTransformVector);
    return Transform(t, x, y, z, true);
}

// A forced code, or the -1 for no host, reaches the caller in the same place as a real count.
#define COUNT(name, slot, field) \
    int32_t name() {             \
        FAKE_SLOT(slot);         \
        return h->Model().field; \
    }
COUNT(CountSelectableElements, kCountSelectableElements, selectableCount)
COUNT(CountRenderElements, kCountRenderElements, renderCount)
COUNT(CountMaterials, kCountMaterials, materialCount)
COUNT(CountTextures, kCountTextures, textureCount)

int32_t CountLights(int32_t) {
    FAKE_SLOT(kCountLights);
    return h->Model().lightCount;
}

#define FILL(name, slot, Type, field) \
    int32_t name(Type* out) {         \
        FAKE_SLOT(slot);              \
        if (!out) return kNoRecord;   \
        *out = h->Model().field;      \
        return 0;                     \
    }
FILL(FetchView, kFetchView, ViewRecord, view)
FILL(FetchRenderSettings, kFetchRenderSettings, RenderSettings, settings)
FILL(FetchDepthRange, kFetchDepthRange, DepthRange, range)
FILL(FetchViewWindow, kFetchViewWindow, ViewWindow, window)

int32_t QueryShadowBodies(int32_t) {
    FAKE_SLOT(kQueryShadowBodies);
    return h->Model().shadowBodiesAnswer;
}

// The view must not be null, but its contents are not read: the map depends on the model's
// transformKind alone, so perspective, eye and panorama slots give the same numbers.
#define VIEW_OP(name, slot, inverse)                                        \
    int32_t name(const ViewRecord* view, double* x, double* y, double* z) { \
        FAKE_SLOT(slot);                                                    \
        if (!view || !x || !y || !z) return kNoRecord;                      \
        Apply(inverse, x, y, z);                                            \
        return 0;                                                           \
    }
VIEW_OP(ViewTransformPerspective, kViewTransformPerspective, false)
VIEW_OP(UnprojectPerspective, kUnprojectPerspective, true)
VIEW_OP(ModelToEye, kModelToEye, false)
VIEW_OP(EyeToModel, kEyeToModel, true)
VIEW_OP(ViewTransformPanorama, kViewTransformPanorama, false)
VIEW_OP(UnprojectPanorama, kUnprojectPanorama, true)

int32_t UnprojectParallel(const void* parallel, double* x, double* y, double* z) {
    FAKE_SLOT(kUnprojectParallel);
    if (!parallel || !x || !y || !z) return kNoRecord;
    Apply(true, x, y, z);
    return 0;
}

int32_t FetchMaterial(int32_t m, MaterialRecord* record) {
    FAKE_SLOT(kFetchMaterial);
    const MaterialRecord* source = At(h->Model().materials, m);
    // On failure the caller's record keeps its old contents, unlike the pointer fetches, which
    // null their result.
    if (!record || !source) return kNoRecord;
    *record = *source;
    return 0;
}

int32_t SampleTexture(const TextureRecord* texture, float* rgb, double u, double v) {
    FAKE_SLOT(kSampleTexture);
    if (!texture || !rgb) return 255;
    // The colour shows which coordinates arrived: u 0.25 and v 0.75 give (0.25, 0.75, 0.5). The
    // return value carries the alpha, separate from the colour.
    rgb[0] = static_cast<float>(u), rgb[1] = static_cast<float>(v), rgb[2] = 0.5f;
    return h->Model().textureAlpha;
}

int32_t EvaluateSurfaceShader(int32_t, int32_t, int32_t, Point3D* point, int32_t, Point3D* normal,
                              ShaderColourBlock* colour) {
    FAKE_SLOT(kEvaluateSurfaceShader);
    if (!point || !normal || !colour) return 255;
    // Only the first colour component is written. Together with the normal's z, flipped in place,
    // it makes visible in the results that the shader ran.
    colour->surfaceColour[0] = static_cast<float>(point->x);
    normal->z = -normal->z;
    return h->Model().shaderAlpha;
}

int32_t ReportElementVisibility(int32_t e, int32_t visible, int32_t overdrawn) {
    FAKE_SLOT(kReportElementVisibility);
    h->OnReport(e, visible, overdrawn);
    return 0;
}

int32_t LoadTexture(int32_t t, int32_t, int32_t) {
    FAKE_SLOT(kLoadTexture);
    // The range test of At is repeated here because At returns a const record and this one is
    // changed.
    TextureRecord* r = t >= 1 && t <= static_cast<int32_t>(h->Model().textures.size()) ? &h->Model().textures[t - 1]
                                                                                        : nullptr;
    if (!r) return kNoRecord;
    // All loaded textures share this one buffer, so resizing texturePixels after a load would
    // leave their pointers dangling.
    r->pixels = h->texturePixels.data();
    return 0;
}

int32_t RegisterVisibilityCallback(int32_t, int32_t, VisibilityCallback callback) {
    FAKE_SLOT(kRegisterVisibilityCallback);
    // The callback is kept even when registrationAnswer then reports a failure.
    h->OnRegister(callback);
    return h->Model().registrationAnswer;
}

// The log keeps what the engine announced, also when the host then answers a failure.
int32_t RowsDone(int32_t, HostImage* image, const RowsRect* rows) {
    FakeHost* announced = FakeHost::Current();
    if (announced && rows) announced->LogRows(*rows);
    FAKE_SLOT(kRowsDone);
    // The handle must still hold the address of this host's header. A mismatch answers -1 and
    // starts no visibility query, though the rows are already logged.
    if (!image || *image != h->ImageHeader() || !rows) return kNoRecord;
    h->OnRowsDone();
    return 0;
}

}  // namespace

FakeHost::FakeHost(FakeModel model) : m_model(std::move(model)) {
    // Slots that are not set below keep what the value-initialized table gave them.
    SetHostFunction<kFetchElement>(m_table, FetchElement);
    SetHostFunction<kFetchElementTransform>(m_table, FetchElementTransform);
    SetHostFunction<kFetchPolygon>(m_table, FetchPolygon);
    SetHostFunction<kFetchEdgeRef>(m_table, FetchEdgeRef);
    SetHostFunction<kFetchEdge>(m_table, FetchEdge);
    SetHostFunction<kFetchVertex3D>(m_table, FetchVertex3D);
    SetHostFunction<kFetchPolygonNormal>(m_table, FetchPolygonNormal);
    SetHostFunction<kTransformPoint>(m_table, TransformPoint);
    SetHostFunction<kTransformVector>(m_table, TransformVector);
    SetHostFunction<kCountSelectableElements>(m_table, CountSelectableElements);
    SetHostFunction<kCountRenderElements>(m_table, CountRenderElements);
    SetHostFunction<kCountMaterials>(m_table, CountMaterials);
    SetHostFunction<kCountLights>(m_table, CountLights);
    SetHostFunction<kFetchLightParams>(m_table, FetchLightParams);
    SetHostFunction<kCountTextures>(m_table, CountTextures);
    SetHostFunction<kFetchTexture>(m_table, FetchTexture);
    SetHostFunction<kFetchView>(m_table, FetchView);
    SetHostFunction<kFetchRenderSettings>(m_table, FetchRenderSettings);
    SetHostFunction<kQueryShadowBodies>(m_table, QueryShadowBodies);
    SetHostFunction<kFetchElementBounds>(m_table, FetchElementBounds);
    SetHostFunction<kFetchPolygonBounds>(m_table, FetchPolygonBounds);
    SetHostFunction<kFetchProjectedVertex>(m_table, FetchProjectedVertex);
    SetHostFunction<kFetchLight>(m_table, FetchLight);
    SetHostFunction<kFetchDepthRange>(m_table, FetchDepthRange);
    SetHostFunction<kViewTransformPerspective>(m_table, ViewTransformPerspective);
    SetHostFunction<kUnprojectPerspective>(m_table, UnprojectPerspective);
    SetHostFunction<kModelToEye>(m_table, ModelToEye);
    SetHostFunction<kEyeToModel>(m_table, EyeToModel);
    SetHostFunction<kViewTransformPanorama>(m_table, ViewTransformPanorama);
    SetHostFunction<kUnprojectPanorama>(m_table, UnprojectPanorama);
    SetHostFunction<kUnprojectParallel>(m_table, UnprojectParallel);
    SetHostFunction<kFetchMaterial>(m_table, FetchMaterial);
    SetHostFunction<kSampleTexture>(m_table, SampleTexture);
    SetHostFunction<kEvaluateSurfaceShader>(m_table, EvaluateSurfaceShader);
    SetHostFunction<kReportElementVisibility>(m_table, ReportElementVisibility);
    SetHostFunction<kLoadTexture>(m_table, LoadTexture);
    SetHostFunction<kRegisterVisibilityCallback>(m_table, RegisterVisibilityCallback);
    SetHostFunction<kRowsDone>(m_table, RowsDone);
    SetHostFunction<kFetchViewWindow>(m_table, FetchViewWindow);

    // The image: header, rows of the model's width plus padding, not a byte more (so that a
    // write past the last row is caught).
    const uint32_t stride = static_cast<uint32_t>(RowBytes() + m_model.imagePadding);
    // Width 3 with padding 4 gives a stride of 12 + 4 = 16, so two rows take 32 bytes after the
    // header.
    m_imageBytes = sizeof(HostImageHeader) + stride * static_cast<uint32_t>(m_model.imageHeight);
    m_header = static_cast<HostImageHeader*>(std::malloc(m_imageBytes));
    // Must come before the header fields are set. Header fields not assigned below, pixels and row
    // padding all start as 0x5A bytes, not as zero.
    std::memset(m_header, 0x5A, m_imageBytes);
    m_header->pixelOffset = sizeof(HostImageHeader);
    // A stride of 16 is stored as 0xC010. The stride has to stay below 0x4000, or its own bits
    // would merge with the host bits and Row could not recover it.
    m_header->rowStride = static_cast<uint16_t>(stride | 0xC000);  // host bits above the low 14
    m_image = m_header;
    texturePixels.assign(64, 0x80);
    // Comes last, so the table's functions find the host only once its image and texture bytes
    // exist.
    g_current = this;
}

FakeHost::~FakeHost() {
    std::free(m_header);
    // Cleared without comparing to this, which relies on one host being alive at a time.
    g_current = nullptr;
}

FakeHost* FakeHost::Current() { return g_current; }

void FakeHost::Plan(int slot, const SlotPlan& plan) {
    if (slot < 0 || slot >= kEngineHostSlotCount) return;
    m_plans[slot] = plan;
    // An emptied slot stays empty for the life of this host: a later plan without empty does not
    // put the function back.
    if (plan.empty) m_table.slots[slot] = nullptr;
}

bool FakeHost::Answer(int slot, int32_t& forced) {
    // Checked before the plan, so a slot set to fail also stops the run when called from another
    // thread. The counters and logs have no lock and depend on this.
    if (std::this_thread::get_id() != m_thread) {
        std::fprintf(stderr, "property broken: host slot %d called from another thread\n", slot);
        std::abort();
    }
    const SlotPlan& p = m_plans[slot];
    // Calls are counted only while the plan has fails set. With skip 2 the first two calls see 0
    // and 1 and go through; the third sees 2 and gets the forced result, as does each later one. A
    // new plan does not reset the count.
    if (!p.fails || m_calls[slot]++ < p.skip) return false;
    forced = p.result;
    return true;
}

uint8_t* FakeHost::Row(int y) const {
    // Offset and stride are read from the header at each call, with the host bits masked off the
    // stride. y is not checked against the image height.
    return reinterpret_cast<uint8_t*>(m_header) + m_header->pixelOffset + y * (m_header->rowStride & kRowStrideMask);
}

void FakeHost::OnRowsDone() {
    // A host may ask which elements show while the render is open; the render must not notice.
    if (m_model.queryInRowsDone && m_callback && !m_inQuery) {
        // Set before the callback runs, so a RowsDone arriving from inside the query is logged but
        // starts no second one.
        m_inQuery = true;
        m_reports.clear();  // the checks look at the last query
        // The answers reach m_reports through ReportElementVisibility while this call runs. Each
        // later query overwrites the result.
        m_queryResult = m_callback(m_model.imageWidth, m_model.imageHeight, 1);
        m_inQuery = false;
    }
}
