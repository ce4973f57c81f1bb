/*
 * Answers the engine's host calls from the fields of one FakeHost: a test sets fields, runs a job
 * over the table, then reads the logs the calls left in the same object. The table's functions
 * find that object through the static pointer alone, so a call needs a live current FakeHost, and
 * making a second one redirects the first one's table too.
 */
#include "FakeHost.h"
#include <windows.h>
#include <cstdio>
#include <cstring>

FakeHost* FakeHost::current = nullptr;

namespace {

FakeHost& H() { return *FakeHost::current; }

int32_t FetchRenderSettings(RenderSettings* s) { return *s = H().settings, 0; }
int32_t FetchView(ViewRecord* v) { return *v = H().view, 0; }
int32_t FetchViewWindow(ViewWindow* w) { return *w = H().window, 0; }
int32_t FetchDepthRange(DepthRange* r) { return *r = H().depthRange, 0; }
int32_t CountLights(int32_t method) { return H().lightMethod = method, H().lightCount; }
int32_t CountMaterials() { return H().materialCount; }
int32_t CountRenderElements() { return H().elementCount; }
// Red carries the index and the other fields are zero, so a reader can tell which material was
// fetched.
int32_t FetchMaterial(int32_t i, MaterialRecord* m) {
    std::memset(m, 0, sizeof *m);
    m->surfaceColour[0] = static_cast<float>(i);
    return 0;
}
// The count grows on each call, so a CountRenderElements made afterwards gives the larger number,
// and two calls add the bodies twice.
int32_t QueryShadowBodies(int32_t) { return H().elementCount += H().shadowBodiesAdded, H().queryShadowAnswer; }
int32_t RegisterVisibilityCallback(int32_t lights, int32_t, VisibilityCallback callback) {
    ++H().registerCalls;
    H().registeredLightCount = lights;
    H().registeredCallback = callback;
    return H().registerAnswer;
}
int32_t RowsDone(int32_t, HostImage*, const RowsRect* rows) { return H().rowsDone.push_back(*rows), 0; }
int32_t Identity(const ViewRecord*, double*, double*, double*) { return 0; }

}  // namespace

FakeHost::FakeHost() {
    current = this;
    SetHostFunction<kFetchRenderSettings>(table, FetchRenderSettings);
    SetHostFunction<kFetchView>(table, FetchView);
    SetHostFunction<kFetchViewWindow>(table, FetchViewWindow);
    SetHostFunction<kFetchDepthRange>(table, FetchDepthRange);
    SetHostFunction<kCountLights>(table, CountLights);
    SetHostFunction<kCountMaterials>(table, CountMaterials);
    SetHostFunction<kCountRenderElements>(table, CountRenderElements);
    SetHostFunction<kFetchMaterial>(table, FetchMaterial);
    SetHostFunction<kQueryShadowBodies>(table, QueryShadowBodies);
    SetHostFunction<kRegisterVisibilityCallback>(table, RegisterVisibilityCallback);
    SetHostFunction<kRowsDone>(table, RowsDone);
    SetHostFunction<kEyeToModel>(table, Identity);
    SetHostFunction<kModelToEye>(table, Identity);
    SetHostFunction<kUnprojectPerspective>(table, Identity);
    settings.supersampling = 1;
    settings.overflowAndBrightness = 255 << 2;
    view.projectionKind = 1;
    view.eyeDistance = 10;
    view.viewDirZ = -1;
    MakeImage(8, 6);
}

// A newer FakeHost may have become current meanwhile; the check leaves that one in place.
FakeHost::~FakeHost() {
    if (current == this) current = nullptr;
}

// Pixel (1, 0) gives 37, 5 and 13, that is 0x25050D.
uint32_t FakeHost::Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71) & 0xFF) << 8 |
           ((x ^ y) * 13 & 0xFF);
}

void FakeHost::MakeImage(int width, int height, uint32_t stride) {
    settings.width = static_cast<uint16_t>(width);
    settings.height = static_cast<uint16_t>(height);
    if (stride == 0) stride = 4u * width;
    const uint32_t offset = 16;
    // The whole block starts as 0xEE, so a write into the row below the image shows. 8 x 6 at
    // stride 32 takes 16 + 32 * 7 = 240 bytes. The handle set next points into this vector, so
    // another MakeImage can leave older handles and pixel pointers dangling.
    imageBytes.assign(offset + stride * (height + 1), 0xEE);
    image = reinterpret_cast<HostImage>(imageBytes.data());
    image->pixelOffset = offset;
    image->rowStride = static_cast<uint16_t>(stride);
    // A stride too short for the width ends the row early: stride 20 at width 8 paints five pixels
    // and keeps out of the next row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && 4u * (x + 1) <= stride; ++x) {
            uint32_t rgb = Pattern(x, y);
            uint8_t* p = Pixel(x, y);
            p[0] = 0, p[1] = rgb >> 16, p[2] = rgb >> 8 & 0xFF, p[3] = rgb & 0xFF;
        }
}

uint32_t FakeHost::Stride() const { return image->rowStride & kRowStrideMask; }

uint8_t* FakeHost::Pixel(int x, int y) { return imageBytes.data() + image->pixelOffset + y * Stride() + 4 * x; }

uint32_t FakeHost::Rgb(int x, int y) {
    const uint8_t* p = Pixel(x, y);
    return static_cast<uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
}

// Passing null removes the variable from the process, whereas the text "0" would stay set as a
// value.
void SetPhysicalMemory(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
    SetEnvironmentVariableA(kPhysicalMemoryVariable, bytes ? text : nullptr);
}
