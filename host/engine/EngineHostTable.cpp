// The engine host table's operations, free functions over the current EngineHost. Each looks
// its answer up in lists laid out when the job started: no allocation, constant time. A fetch
// answers 0 with the record, or -1 with a null record for a number out of range; a slot told
// to fail (EngineHost::FailSlot) answers its code and does nothing.
#include <cmath>
#include <cstring>
#include "engine/EngineHost.h"
#include "engine/EngineTextures.h"

namespace host {

namespace {

// Also the answer when no host is current or a needed pointer is null.
constexpr int32_t kNoRecord = -1;

// Host or forced answer first; `body` runs only when the slot works normally.
#define HOST_SLOT(slot)                            \
    EngineHost* h = EngineHost::Current();         \
    int32_t forced = 0;                            \
    if (!h) return kNoRecord;                      \
    if (h->SlotFails(slot, forced)) return forced;

// Writes the record even when it is null, so the caller's pointer agrees with the answer: a record
// with 0, null with -1.
template <class T> int32_t Hand(const T** out, const T* record) {
    if (!out) return kNoRecord;
    *out = record;
    return record ? 0 : kNoRecord;
}

// The out pointer is cleared before HOST_SLOT, which may return early; otherwise a forced failure
// would leave the caller an old record. `expr` may use `h`, declared by HOST_SLOT, and the number
// `n`.
#define FETCH(name, slot, Type, expr)                        \
    int32_t name(const Type** out, int32_t n) {              \
        if (out) *out = nullptr;                             \
        HOST_SLOT(slot);                                     \
        return Hand(out, expr);                              \
    }

int32_t FetchElement(const ElementRecord** out, int32_t e) {
    if (out) *out = nullptr;
    HOST_SLOT(kFetchElement);
    // Remembered for FetchElementTransform, which takes no number, and set even if the number
    // turns out to have no record. A forced failure returns before this and leaves the earlier
    // element current.
    h->SetCurrentElement(e);
    return Hand(out, h->Model().Element(e));
}

// Answers for the element last asked for through FetchElement, so that call has to come first. A
// new job or AimStripAt sets the current element back to 0.
int32_t FetchElementTransform(const ElementTransform** out) {
    if (out) *out = nullptr;
    HOST_SLOT(kFetchElementTransform);
    return Hand(out, h->Model().Transform(h->CurrentElement()));
}

// Records are handed out by address, not copied. A texture's record may be fetched before its
// pixels are loaded; LoadTexture later fills in the same record, so the pointer already held sees
// them.
FETCH(FetchPolygon, kFetchPolygon, PolygonRecord, h->Model().Polygon(n))
FETCH(FetchEdgeRef, kFetchEdgeRef, int32_t, h->Model().EdgeRef(n))
FETCH(FetchEdge, kFetchEdge, EdgeRecord, h->Model().Edge(n))
FETCH(FetchVertex3D, kFetchVertex3D, Point3D, h->Model().Vertex(n))
FETCH(FetchPolygonNormal, kFetchPolygonNormal, Point3D, h->Model().Normal(n))
FETCH(FetchLightParams, kFetchLightParams, LightParams, h->LightParamsOf(n))
FETCH(FetchTexture, kFetchTexture, TextureRecord, h->Texture(n))
FETCH(FetchElementBounds, kFetchElementBounds, ElementBounds, h->Model().Bounds(n))
FETCH(FetchPolygonBounds, kFetchPolygonBounds, PolygonBounds, h->Model().PolygonBoundsOf(n))
FETCH(FetchLight, kFetchLight, LightRecord, h->Light(n))

int32_t FetchProjectedVertex(const Point3D** out, int32_t v, const ElementTransform* transform) {
    if (out) *out = nullptr;
    HOST_SLOT(kFetchProjectedVertex);
    return Hand(out, h->Model().Projected(v));  // projected with its element's transform at job start
}

// Applies a 3 x 4 matrix in place, the fourth column being the shift: a first row of {2, 0, 0, 5}
// takes x = 3 to 11. Without a transform the point stays as it is and the answer is still 0.
int32_t TransformPoint(const ElementTransform* t, double* x, double* y, double* z) {
    HOST_SLOT(kTransformPoint);
    if (!x || !y || !z) return kNoRecord;
    if (!t) return 0;
    // The input is copied first because each output row needs all three old coordinates.
    double in[3] = {*x, *y, *z}, out[3];
    for (int r = 0; r < 3; ++r) out[r] = t->matrix[r][0] * in[0] + t->matrix[r][1] * in[1] + t->matrix[r][2] * in[2] + t->matrix[r][3];
    *x = out[0], *y = out[1], *z = out[2];
    return 0;
}

// Directions turn with the element and keep their length (the uniform scale is divided out).
int32_t TransformVector(const ElementTransform* t, double* x, double* y, double* z) {
    HOST_SLOT(kTransformVector);
    if (!x || !y || !z) return kNoRecord;
    if (!t) return 0;
    // A scale of 0 or less counts as 1, which avoids dividing by zero. With scale 2 and a first
    // row of {2, 0, 0, 5}, x = 3 gives 6 / 2 = 3; the shift of 5 is left out, since a direction
    // has no position.
    double s = t->hostScale > 0 ? t->hostScale : 1;
    double in[3] = {*x, *y, *z}, out[3];
    for (int r = 0; r < 3; ++r) out[r] = (t->matrix[r][0] * in[0] + t->matrix[r][1] * in[1] + t->matrix[r][2] * in[2]) / s;
    *x = out[0], *y = out[1], *z = out[2];
    return 0;
}

// As with the other counts, a forced code or the -1 for no current host comes back in place of the
// number, so a negative answer is not a count.
int32_t CountSelectableElements() {
    HOST_SLOT(kCountSelectableElements);
    return h->Model().SelectableCount();
}

// The same figure BeginJob uses to reserve room for the visibility reports.
int32_t CountRenderElements() {
    HOST_SLOT(kCountRenderElements);
    return h->Model().RenderCount();
}

int32_t CountMaterials() {
    HOST_SLOT(kCountMaterials);
    return static_cast<int32_t>(h->GetScene().materials.size());
}

int32_t CountLights(int32_t method) {
    HOST_SLOT(kCountLights);
    // Noted before the method is checked, so LastLightMethod also shows a method that gets the
    // answer 0.
    h->OnCountLights(method);
    return method == kCountLightsMethod ? static_cast<int32_t>(h->GetScene().lights.size()) : 0;
}

int32_t CountTextures() {
    HOST_SLOT(kCountTextures);
    return static_cast<int32_t>(h->GetScene().textures.size());
}

int32_t FetchView(ViewRecord* view) {
    HOST_SLOT(kFetchView);
    if (!view) return kNoRecord;
    // Cleared first so that fields neither fill step sets are 0 rather than what the caller's
    // memory held.
    std::memset(view, 0, sizeof *view);
    h->View().FillView(*view);
    FillViewLighting(*view, h->GetScene());
    // The edit runs last, over the finished record, so nothing the host fills in can overwrite it.
    if (h->Edits().view) h->Edits().view(*view);
    return 0;
}

uint16_t Channel16(double c) {
    double v = std::round(c * 65535);
    return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// Translates the scene's switches into the engine's record: some become fields of their own, the
// sun, shadow pass and light switches become bits of `flags`.
int32_t FetchRenderSettings(RenderSettings* r) {
    HOST_SLOT(kFetchRenderSettings);
    if (!r) return kNoRecord;
    const Scene& scene = h->GetScene();
    const SceneSettings& s = scene.settings;
    std::memset(r, 0, sizeof *r);
    r->transparencyOn = s.transparency, r->smoothOn = s.smooth, r->shadowsAllowed = s.shadows;
    r->emissionOn = s.emission, r->specularOn = s.specular, r->fogOn = s.fog;
    r->spotExponentOn = s.spotExponent, r->texturesOn = s.textures;
    uint32_t flags = 0;
    if (s.sun) flags |= kSettingSun;
    if (s.shadowPass) flags |= kSettingShadowPass;
    if (s.lights) flags |= kSettingLights;
    if (s.perLightShadows) flags |= kSettingPerLightShadows;
    r->flags = flags;
    r->fogDensity = s.fogDensity;
    r->supersampling = static_cast<uint16_t>(s.supersampling);
    // The low two bits hold the overflow mode and the rest the divisor: mode 1 with divisor 3
    // gives 1 | 12 = 13. The divisor has 14 bits before the cast cuts it off.
    r->overflowAndBrightness = static_cast<uint16_t>((s.overflowMode & 3) | (s.brightnessDivisor << 2));
    r->overflowColour[0] = Channel16(s.overflowColour.x);
    r->overflowColour[1] = Channel16(s.overflowColour.y);
    r->overflowColour[2] = Channel16(s.overflowColour.z);
    // These are the scene's measures even in a strip job, whose image has them swapped. Both must
    // fit 16 bits; the image constructor already holds the width to kMaxWidth.
    r->width = static_cast<uint16_t>(scene.width);
    r->height = static_cast<uint16_t>(scene.height);
    if (h->Edits().settings) h->Edits().settings(*r);
    return 0;
}

int32_t QueryShadowBodies(int32_t lightCount) {
    HOST_SLOT(kQueryShadowBodies);
    // Does nothing unless the host lays out bodies on query; then it prepares the model again for
    // the job's current view. The light count plays no part.
    h->OnQueryShadowBodies();
    return 0;
}

int32_t FetchDepthRange(DepthRange* range) {
    HOST_SLOT(kFetchDepthRange);
    if (!range) return kNoRecord;
    *range = h->Model().Depths();
    // Changes the caller's copy; the model's own range stays as laid out.
    if (h->Edits().depthRange) h->Edits().depthRange(*range);
    return 0;
}

// The in-place view operations work from the record the engine hands back.
// The projection a view record describes. The engine calls the view operations per sample with
// the same record, so the last one is kept and rebuilt only when the record's parameters
// differ: a comparison of their bytes, constant time and no allocation.
const Projection& ProjectionOf(const ViewRecord& view) {
    static ViewParams lastParams{};
    static Projection last;
    // Needed for the first call: a record whose parameters are all zero would equal the zeroed
    // lastParams and get a projection that was never built from it.
    static bool ready = false;
    const uint8_t* params = reinterpret_cast<const uint8_t*>(&view) + kViewParamsOffset;
    // Working from the record's bytes means that a view changed through EditRecords is honoured
    // here too. The returned reference is to the shared `last`, so it describes this view until a
    // call with other parameters.
    if (!ready || std::memcmp(params, &lastParams, sizeof lastParams) != 0) {
        std::memcpy(&lastParams, params, sizeof lastParams);
        last = Projection::FromView(view);
        ready = true;
    }
    return last;
}

// The operation is a template argument, so one body serves the different Projection methods. The
// point goes in by value and is written back after the whole result is known.
template <Vec3 (Projection::*Op)(Vec3) const>
int32_t InPlace(const ViewRecord* view, double* x, double* y, double* z) {
    if (!view || !x || !y || !z) return kNoRecord;
    Vec3 r = (ProjectionOf(*view).*Op)({*x, *y, *z});
    *x = r.x, *y = r.y, *z = r.z;
    return 0;
}

// The slot is counted, and may fail, before the pointers are checked, so CallCount includes calls
// with null arguments.
#define VIEW_OP(name, slot, op)                                             \
    int32_t name(const ViewRecord* view, double* x, double* y, double* z) { \
        HOST_SLOT(slot);                                                    \
        return InPlace<op>(view, x, y, z);                                  \
    }

// The perspective and panorama slots use the same methods: the kind held in the view's projection
// decides the formula, not the slot that was called.
VIEW_OP(ViewTransformPerspective, kViewTransformPerspective, &Projection::EyeToProjected)
// The engine unprojects every shaded sample: the perspective case is worked out here, in this
// file's SSE2 doubles (see CMakeLists.txt), with Projection::ProjectedToEye's formula; the other
// kinds go to the projection.
int32_t UnprojectPerspective(const ViewRecord* view, double* x, double* y, double* z) {
    HOST_SLOT(kUnprojectPerspective);
    if (!view || !x || !y || !z) return kNoRecord;
    const Projection& p = ProjectionOf(*view);
    if (p.Kind() != ViewKind::Perspective) return InPlace<&Projection::ProjectedToEye>(view, x, y, z);
    // w is the distance from the eye along the view axis, and must be taken before *z is
    // overwritten. With d = 10 and a point (3, 0, 5), w = 20, x becomes 6 and z becomes 10. A z
    // equal to d gives w = d, so x and y stay and z becomes 0. *z must not be 0.
    const double d = p.EyeDistance(), w = d * d / *z;
    *x = *x * w / d, *y = *y * w / d, *z = w - d;
    return 0;
}
VIEW_OP(ModelToEye, kModelToEye, &Projection::ModelToEye)
VIEW_OP(EyeToModel, kEyeToModel, &Projection::EyeToModel)
VIEW_OP(ViewTransformPanorama, kViewTransformPanorama, &Projection::EyeToProjected)
VIEW_OP(UnprojectPanorama, kUnprojectPanorama, &Projection::ProjectedToEye)

// Parallel views unproject straight to model coordinates; the sub-record sits at 0x50 of the view.
int32_t UnprojectParallel(const void* parallel, double* x, double* y, double* z) {
    HOST_SLOT(kUnprojectParallel);
    // Has to be checked here: once the offset is subtracted a null pointer is no longer null, and
    // the check in InPlace would miss it.
    if (!parallel) return kNoRecord;
    // Steps back from the sub-record to the start of the view that contains it, so the argument
    // must point into a whole ViewRecord and not at a separate copy of the part.
    const auto* view = reinterpret_cast<const ViewRecord*>(static_cast<const uint8_t*>(parallel) - offsetof(ViewRecord, lightPointX));
    return InPlace<&Projection::Unproject>(view, x, y, z);
}

// Unlike the FETCH operations this copies into the caller's record, and on failure leaves that
// record untouched instead of clearing it.
int32_t FetchMaterial(int32_t m, MaterialRecord* record) {
    HOST_SLOT(kFetchMaterial);
    const MaterialRecord* source = h->Material(m);
    if (!record || !source) return kNoRecord;
    *record = *source;
    return 0;
}

int32_t SampleTexture(const TextureRecord* texture, float* rgb, double u, double v) {
    HOST_SLOT(kSampleTexture);
    // Answers 0 and leaves rgb as it was. No pixels are loaded here; the record is passed on in
    // its present state.
    if (!texture || !rgb) return 0;
    return SampleTexturePixels(*texture, rgb, u, v);
}

int32_t EvaluateSurfaceShader(int32_t shader, int32_t element, int32_t polygon, Point3D* point, int32_t zero,
                              Point3D* normal, ShaderColourBlock* colour) {
    HOST_SLOT(kEvaluateSurfaceShader);
    // Without its pointers the call answers 255 in the place of the shader's alpha, and writes no
    // colour.
    if (!point || !normal || !colour) return 255;
    // Undoes ShaderId: 50 gives material 3 here and kind 2 from the low four bits below. An
    // unknown material leaves `m` null, and the shader then runs without a texture.
    const MaterialRecord* m = h->Material(shader >> 4);
    if (m) h->LoadTexturePixels(m->texture);  // the shader's own texture, loaded once
    // The shader works on a copy of the normal in doubles, which is put back into the caller's
    // record afterwards.
    Vec3 n{normal->x, normal->y, normal->z};
    int alpha = EvaluateHostShader(shader & 15, m ? h->Texture(m->texture) : nullptr, {point->x, point->y, point->z}, n, *colour);
    *normal = {n.x, n.y, n.z};
    return alpha;
}

int32_t ReportElementVisibility(int32_t element, int32_t visible, int32_t overdrawn) {
    HOST_SLOT(kReportElementVisibility);
    // The low byte of each flag decides and the bits above it are ignored: 0x101 counts as true,
    // 0x100 as false.
    h->OnReport(element, (visible & 0xFF) != 0, (overdrawn & 0xFF) != 0);
    return 0;
}

int32_t LoadTexture(int32_t t, int32_t, int32_t) {
    HOST_SLOT(kLoadTexture);
    // Repeated calls are cheap, because LoadTexturePixels remembers both success and failure. The
    // other two arguments are not used.
    return h->LoadTexturePixels(t) ? 0 : kNoRecord;
}

int32_t RegisterVisibilityCallback(int32_t lightCount, int32_t, VisibilityCallback callback) {
    HOST_SLOT(kRegisterVisibilityCallback);
    // The answer is the code set by AnswerRegistration. A failure forced by FailSlot returns
    // earlier, and then the callback is not recorded.
    return h->OnRegisterCallback(lightCount, callback);
}

int32_t RowsDone(int32_t context, HostImage* image, const RowsRect* rows) {
    HOST_SLOT(kRowsDone);
    // The handle must hold the address of the job's present image; a report for another one is
    // refused and neither logged nor passed to the watcher.
    if (!image || *image != h->Image().Header() || !rows) return kNoRecord;
    h->OnRowsDone(context, *rows);
    return 0;
}

int32_t FetchViewWindow(ViewWindow* window) {
    HOST_SLOT(kFetchViewWindow);
    if (!window) return kNoRecord;
    *window = h->Window();
    if (h->Edits().window) h->Edits().window(*window);
    return 0;
}

}  // namespace

// Sets just the slots listed; EngineHost passes a zeroed table, so the others stay null. The slot
// named here must be the one the function gives to HOST_SLOT, or FailSlot and CallCount would act
// on a different operation than the engine called.
void FillEngineHostTable(EngineHostTable& t) {
    SetHostFunction<kFetchElement>(t, FetchElement);
    SetHostFunction<kFetchElementTransform>(t, FetchElementTransform);
    SetHostFunction<kFetchPolygon>(t, FetchPolygon);
    SetHostFunction<kFetchEdgeRef>(t, FetchEdgeRef);
    SetHostFunction<kFetchEdge>(t, FetchEdge);
    SetHostFunction<kFetchVertex3D>(t, FetchVertex3D);
    SetHostFunction<kFetchPolygonNormal>(t, FetchPolygonNormal);
    SetHostFunction<kTransformPoint>(t, TransformPoint);
    SetHostFunction<kTransformVector>(t, TransformVector);
    SetHostFunction<kCountSelectableElements>(t, CountSelectableElements);
    SetHostFunction<kCountRenderElements>(t, CountRenderElements);
    SetHostFunction<kCountMaterials>(t, CountMaterials);
    SetHostFunction<kCountLights>(t, CountLights);
    SetHostFunction<kFetchLightParams>(t, FetchLightParams);
    SetHostFunction<kCountTextures>(t, CountTextures);
    SetHostFunction<kFetchTexture>(t, FetchTexture);
    SetHostFunction<kFetchView>(t, FetchView);
    SetHostFunction<kFetchRenderSettings>(t, FetchRenderSettings);
    SetHostFunction<kQueryShadowBodies>(t, QueryShadowBodies);
    SetHostFunction<kFetchElementBounds>(t, FetchElementBounds);
    SetHostFunction<kFetchPolygonBounds>(t, FetchPolygonBounds);
    SetHostFunction<kFetchProjectedVertex>(t, FetchProjectedVertex);
    SetHostFunction<kFetchLight>(t, FetchLight);
    SetHostFunction<kFetchDepthRange>(t, FetchDepthRange);
    SetHostFunction<kViewTransformPerspective>(t, ViewTransformPerspective);
    SetHostFunction<kUnprojectPerspective>(t, UnprojectPerspective);
    SetHostFunction<kModelToEye>(t, ModelToEye);
    SetHostFunction<kEyeToModel>(t, EyeToModel);
    SetHostFunction<kViewTransformPanorama>(t, ViewTransformPanorama);
    SetHostFunction<kUnprojectPanorama>(t, UnprojectPanorama);
    SetHostFunction<kUnprojectParallel>(t, UnprojectParallel);
    SetHostFunction<kFetchMaterial>(t, FetchMaterial);
    SetHostFunction<kSampleTexture>(t, SampleTexture);
    SetHostFunction<kEvaluateSurfaceShader>(t, EvaluateSurfaceShader);
    SetHostFunction<kReportElementVisibility>(t, ReportElementVisibility);
    SetHostFunction<kLoadTexture>(t, LoadTexture);
    SetHostFunction<kRegisterVisibilityCallback>(t, RegisterVisibilityCallback);
    SetHostFunction<kRowsDone>(t, RowsDone);
    SetHostFunction<kFetchViewWindow>(t, FetchViewWindow);
}

}  // namespace host
