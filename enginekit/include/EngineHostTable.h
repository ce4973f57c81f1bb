// The host's function table for engines: 107 function addresses (428 bytes) that the host hands
// to SetImportedFuncAddrs and the render engine copies. Each slot the engines call has a named
// number (kFetchElement, ...) and a typed function pointer (FetchElementFn, ...);
// HostFunction<kSlot>(table) gives the slot's typed address, null when the slot is empty.
//
// Conventions of every slot: cdecl, arguments in 32-bit slots (16-bit values arrive widened),
// results 32-bit; 16-bit counts are returned in the low half. The fetch operations of slots
// 2..13, 43, 45, 56, 57, 59 and 60 take first the address of a pointer variable, where they
// store the address of a host-owned record (left null when there is none), then the listed
// arguments; they answer 0 when the record is there. The "in place" transforms take x, y and z
// by address and overwrite them. Records are declared in EngineJobRecords.h and
// EngineSceneRecords.h.
//
// Physical memory seam: the render job sizes its bands from the machine's total physical
// memory. When the process environment holds kPhysicalMemoryVariable ("ENGINE_PHYSICAL_MEMORY",
// decimal bytes), the job takes that figure instead of the one the system reports, read at
// every job start. A host that lets its user force banding (modhost render --memory) sets it
// in its own process before calling the engine. The job's own cap (band buffers must fit a
// 32-bit address space) applies to either figure.
#pragma once
#include <cstdint>
#include "EngineJobRecords.h"

// Model records served by the host, declared in EngineSceneRecords.h.
struct ElementRecord;
struct ElementTransform;
struct PolygonRecord;
struct EdgeRecord;
struct ElementBounds;
struct PolygonBounds;
struct LightRecord;
struct LightParams;
struct TextureRecord;
struct ShaderColourBlock;

#define ENGINE_PHYSICAL_MEMORY_VARIABLE "ENGINE_PHYSICAL_MEMORY"
constexpr const char* kPhysicalMemoryVariable = ENGINE_PHYSICAL_MEMORY_VARIABLE;

constexpr int kEngineHostSlotCount = 107;

// The engine's callback that the host calls to learn which elements are visible
// (registered through RegisterVisibilityCallback): 0 done, -1111 failure.
using VisibilityCallback = int16_t (*)(int32_t width, int32_t height, int32_t countTransparent);

// Slot numbers, and the function type of each.
enum EngineHostSlot : int {
    kFetchElement = 2,
    kFetchElementTransform = 3,
    kFetchPolygon = 5,
    kFetchEdgeRef = 7,
    kFetchEdge = 9,
    kFetchVertex3D = 11,
    kFetchPolygonNormal = 13,
    kTransformPoint = 14,
    kTransformVector = 15,
    kCountSelectableElements = 16,
    kCountRenderElements = 17,
    kCountMaterials = 40,
    kCountLights = 42,
    kFetchLightParams = 43,
    kCountTextures = 44,
    kFetchTexture = 45,
    kFetchView = 51,
    kFetchRenderSettings = 53,
    kQueryShadowBodies = 55,
    kFetchElementBounds = 56,
    kFetchPolygonBounds = 57,
    kFetchProjectedVertex = 59,
    kFetchLight = 60,
    kFetchDepthRange = 66,
    kViewTransformPerspective = 67,
    kUnprojectPerspective = 68,
    kModelToEye = 69,
    kEyeToModel = 70,
    kViewTransformPanorama = 71,
    kUnprojectPanorama = 72,
    kUnprojectParallel = 73,
    kFetchMaterial = 74,
    kSampleTexture = 75,
    kEvaluateSurfaceShader = 77,
    kReportElementVisibility = 78,
    kLoadTexture = 79,
    kRegisterVisibilityCallback = 80,
    kRowsDone = 81,
    kFetchViewWindow = 88,
};

using FetchElementFn = int32_t (*)(const ElementRecord** record, int32_t element);  // from 1
using FetchElementTransformFn = int32_t (*)(const ElementTransform** record);  // of the last fetched element
using FetchPolygonFn = int32_t (*)(const PolygonRecord** record, int32_t polygon);
using FetchEdgeRefFn = int32_t (*)(const int32_t** edgeRef, int32_t index);  // signed, 0 none
using FetchEdgeFn = int32_t (*)(const EdgeRecord** record, int32_t edge);
using FetchVertex3DFn = int32_t (*)(const Point3D** vertex, int32_t vertexNumber);
using FetchPolygonNormalFn = int32_t (*)(const Point3D** normal, int32_t normalNumber);
// transform may be null (the element has none): the point or vector stays as it is.
using TransformPointFn = int32_t (*)(const ElementTransform* transform, double* x, double* y, double* z);
using TransformVectorFn = TransformPointFn;
using CountSelectableElementsFn = int32_t (*)();
using CountRenderElementsFn = int32_t (*)();
using CountMaterialsFn = int32_t (*)();                      // 16-bit count
using CountLightsFn = int32_t (*)(int32_t method);           // method 372; 16-bit count
using FetchLightParamsFn = int32_t (*)(const LightParams** record, int32_t light);
using CountTexturesFn = int32_t (*)();                       // 16-bit count
using FetchTextureFn = int32_t (*)(const TextureRecord** record, int32_t texture);
using FetchViewFn = int32_t (*)(ViewRecord* view);
using FetchRenderSettingsFn = int32_t (*)(RenderSettings* settings);
using QueryShadowBodiesFn = int32_t (*)(int32_t lightCount);  // 0: the engine registers its callback
using FetchElementBoundsFn = int32_t (*)(const ElementBounds** record, int32_t element);
using FetchPolygonBoundsFn = int32_t (*)(const PolygonBounds** record, int32_t polygonId);
// Projected x, y and depth of vertex `vertex` under the element's transform (or null).
using FetchProjectedVertexFn = int32_t (*)(const Point3D** projected, int32_t vertex,
                                           const ElementTransform* transform);
using FetchLightFn = int32_t (*)(const LightRecord** record, int32_t light);
using FetchDepthRangeFn = int32_t (*)(DepthRange* range);
// The view transforms work in place on (x, y, z) with the view record the engine fetched.
using ViewTransformFn = int32_t (*)(const ViewRecord* view, double* x, double* y, double* z);
using ViewTransformPerspectiveFn = ViewTransformFn;
using UnprojectPerspectiveFn = ViewTransformFn;
using ModelToEyeFn = ViewTransformFn;
using EyeToModelFn = ViewTransformFn;
using ViewTransformPanoramaFn = ViewTransformFn;
using UnprojectPanoramaFn = ViewTransformFn;
// Takes the address of the view record's parallel-projection sub-record (view + 0x50).
using UnprojectParallelFn = int32_t (*)(const void* parallelSubRecord, double* x, double* y, double* z);
using FetchMaterialFn = int32_t (*)(int32_t material, MaterialRecord* record);
// Colour of the texture at (u, v) in 0..1 into rgb (three floats, 0..1); answers alpha 0..255
// as the engine reads it: below 255 the surface takes rgb, and alpha / 255 is how much of what
// lies behind shows through (0 an opaque texel, 255 a clear one).
using SampleTextureFn = int32_t (*)(const TextureRecord* texture, float* rgb, double u, double v);
// Answers alpha 0..255 read as for SampleTexture (alpha / 255 shows what lies behind); may
// rewrite *normal (a model direction) and the colour block. point is in model coordinates.
using EvaluateSurfaceShaderFn = int32_t (*)(int32_t shader, int32_t element, int32_t polygonInElement,
                                            Point3D* point, int32_t zero, Point3D* normal,
                                            ShaderColourBlock* colour);
using ReportElementVisibilityFn = int32_t (*)(int32_t element, int32_t visible, int32_t overdrawn);
using LoadTextureFn = int32_t (*)(int32_t texture, int32_t zero1, int32_t zero2);
using RegisterVisibilityCallbackFn = int32_t (*)(int32_t lightCount, int32_t one, VisibilityCallback callback);
using RowsDoneFn = int32_t (*)(int32_t jobContext, HostImage* image, const RowsRect* rows);
using FetchViewWindowFn = int32_t (*)(ViewWindow* window);

// The table as the host hands it in: slot i holds the address of operation i, or null.
struct EngineHostTable {
    using Slot = void (*)();
    Slot slots[kEngineHostSlotCount];
};
static_assert(sizeof(EngineHostTable) == 428, "EngineHostTable holds 107 addresses");
static_assert(alignof(EngineHostTable) == 4, "EngineHostTable alignment");

template <int Slot> struct EngineHostSlotType;
#define ENGINE_HOST_SLOT_TYPE(name) \
    template <> struct EngineHostSlotType<k##name> { using Fn = name##Fn; }
ENGINE_HOST_SLOT_TYPE(FetchElement);
ENGINE_HOST_SLOT_TYPE(FetchElementTransform);
ENGINE_HOST_SLOT_TYPE(FetchPolygon);
ENGINE_HOST_SLOT_TYPE(FetchEdgeRef);
ENGINE_HOST_SLOT_TYPE(FetchEdge);
ENGINE_HOST_SLOT_TYPE(FetchVertex3D);
ENGINE_HOST_SLOT_TYPE(FetchPolygonNormal);
ENGINE_HOST_SLOT_TYPE(TransformPoint);
ENGINE_HOST_SLOT_TYPE(TransformVector);
ENGINE_HOST_SLOT_TYPE(CountSelectableElements);
ENGINE_HOST_SLOT_TYPE(CountRenderElements);
ENGINE_HOST_SLOT_TYPE(CountMaterials);
ENGINE_HOST_SLOT_TYPE(CountLights);
ENGINE_HOST_SLOT_TYPE(FetchLightParams);
ENGINE_HOST_SLOT_TYPE(CountTextures);
ENGINE_HOST_SLOT_TYPE(FetchTexture);
ENGINE_HOST_SLOT_TYPE(FetchView);
ENGINE_HOST_SLOT_TYPE(FetchRenderSettings);
ENGINE_HOST_SLOT_TYPE(QueryShadowBodies);
ENGINE_HOST_SLOT_TYPE(FetchElementBounds);
ENGINE_HOST_SLOT_TYPE(FetchPolygonBounds);
ENGINE_HOST_SLOT_TYPE(FetchProjectedVertex);
ENGINE_HOST_SLOT_TYPE(FetchLight);
ENGINE_HOST_SLOT_TYPE(FetchDepthRange);
ENGINE_HOST_SLOT_TYPE(ViewTransformPerspective);
ENGINE_HOST_SLOT_TYPE(UnprojectPerspective);
ENGINE_HOST_SLOT_TYPE(ModelToEye);
ENGINE_HOST_SLOT_TYPE(EyeToModel);
ENGINE_HOST_SLOT_TYPE(ViewTransformPanorama);
ENGINE_HOST_SLOT_TYPE(UnprojectPanorama);
ENGINE_HOST_SLOT_TYPE(UnprojectParallel);
ENGINE_HOST_SLOT_TYPE(FetchMaterial);
ENGINE_HOST_SLOT_TYPE(SampleTexture);
ENGINE_HOST_SLOT_TYPE(EvaluateSurfaceShader);
ENGINE_HOST_SLOT_TYPE(ReportElementVisibility);
ENGINE_HOST_SLOT_TYPE(LoadTexture);
ENGINE_HOST_SLOT_TYPE(RegisterVisibilityCallback);
ENGINE_HOST_SLOT_TYPE(RowsDone);
ENGINE_HOST_SLOT_TYPE(FetchViewWindow);
#undef ENGINE_HOST_SLOT_TYPE

// The typed address in slot S of the table (null when the slot is empty).
template <int S>
typename EngineHostSlotType<S>::Fn HostFunction(const EngineHostTable& table) {
    return reinterpret_cast<typename EngineHostSlotType<S>::Fn>(table.slots[S]);
}

// Stores a typed function into slot S (used by hosts building a table).
template <int S>
void SetHostFunction(EngineHostTable& table, typename EngineHostSlotType<S>::Fn fn) {
    table.slots[S] = reinterpret_cast<EngineHostTable::Slot>(fn);
}
