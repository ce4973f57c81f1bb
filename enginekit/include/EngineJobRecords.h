// Records that the render job exchanges with the host: render settings, the view, materials,
// the host image, the RowsDone rectangle, depth range and view window, and the small shared
// geometry types. Each is declared once here and used by the engines and the host stand-in
// alike; the offsets the engines rely on are checked below for i686.
//
// Records of the model itself (elements, transforms, polygons, edges, projected bounds and
// vertices, lights and light parameters, textures, the shader colour block) live in
// EngineSceneRecords.h.
//
// Classes in this file:
//   Point3D, RenderSettings, ViewRecord, MaterialRecord, HostImageHeader, RowsRect,
//   DepthRange, ViewWindow
#pragma once
#include <cstddef>
#include <cstdint>

// Three doubles: model or eye coordinates, normals, projected x, y and depth.
struct Point3D {
    double x, y, z;
};
static_assert(sizeof(Point3D) == 24, "Point3D size");
// Alignment 8 as the host's compiler gives a record with a double (Windows i686). The native
// fuzz build (i386 System V) puts such a double on 4, with the same sizes and offsets.
#ifdef _WIN32
static_assert(alignof(Point3D) == 8, "Point3D alignment");
#endif

// Filled by FetchRenderSettings into the engine's zero-filled record. Bytes not named here
// are the host's.
struct RenderSettings {
    uint8_t transparencyOn;    // 0x00
    uint8_t smoothOn;          // 0x01  vertex-normal shading allowed
    uint8_t shadowsAllowed;    // 0x02
    uint8_t emissionOn;        // 0x03
    uint8_t specularOn;        // 0x04
    uint8_t fogOn;             // 0x05
    uint8_t spotExponentOn;    // 0x06
    uint8_t texturesOn;        // 0x07
    uint8_t host08[4];
    uint32_t flags;            // 0x0C  kSettingSun | kSettingShadowPass | ...
    float fogDensity;          // 0x10
    uint8_t host14[12];
    uint16_t supersampling;    // 0x20  l, sub-pixels per pixel along each axis
    uint16_t overflowAndBrightness;  // 0x22  bits 0-1 overflow mode, bits 2-15 brightness divisor
    uint16_t overflowColour[3];      // 0x24  R, G, B (/ 65535)
    uint16_t width;            // 0x2A  image width in pixels
    uint16_t height;           // 0x2C  image height in pixels
    uint8_t host2E[0x40 - 0x2E];
};

enum : uint32_t {
    kSettingSun = 1u << 0,
    kSettingShadowPass = 1u << 1,
    kSettingLights = 1u << 2,
    kSettingPerLightShadows = 1u << 3,
};

static_assert(sizeof(RenderSettings) == 0x40, "RenderSettings size");
static_assert(alignof(RenderSettings) == 4, "RenderSettings alignment");
static_assert(offsetof(RenderSettings, texturesOn) == 0x07, "RenderSettings textures");
static_assert(offsetof(RenderSettings, flags) == 0x0C, "RenderSettings flags");
static_assert(offsetof(RenderSettings, fogDensity) == 0x10, "RenderSettings fog density");
static_assert(offsetof(RenderSettings, supersampling) == 0x20, "RenderSettings l");
static_assert(offsetof(RenderSettings, overflowAndBrightness) == 0x22, "RenderSettings overflow");
static_assert(offsetof(RenderSettings, overflowColour) == 0x24, "RenderSettings overflow colour");
static_assert(offsetof(RenderSettings, width) == 0x2A, "RenderSettings width");
static_assert(offsetof(RenderSettings, height) == 0x2C, "RenderSettings height");

// Filled by FetchView and handed back by address to the host's transform operations. The
// region 0x50..0x97 is the parallel-projection sub-record (its address goes to
// UnprojectParallel); in a perspective view its first three doubles are the point whose eye
// image gives the camera-light direction. Bytes not named are the host's own, for the
// projection parameters it needs.
struct ViewRecord {
    int16_t projectionKind;    // 0x00  kProjectionPerspective, anything else parallel
    uint8_t host02[0x50 - 0x02];
    double lightPointX;        // 0x50  perspective: camera-light point x
    double lightPointY;        // 0x58  perspective: camera-light point y
    double viewDirX;           // 0x60  parallel: viewing direction x; perspective: light point z
    double host68;
    double eyeDistance;        // 0x70  perspective offset; strip-mode radius
    double viewDirY;           // 0x78
    double host80[2];
    double viewDirZ;           // 0x90
    uint8_t host98[0xD0 - 0x98];
    float sunDirection[3];     // 0xD0  pointing from the sun
    uint8_t hostDC[0xE4 - 0xDC];
    uint16_t sunColour[3];     // 0xE4  (/ 65535)
    uint16_t ambientColour[3]; // 0xEA
    uint16_t fogColour[3];     // 0xF0
    uint8_t hostF6[0x200 - 0xF6];
};

enum : int16_t { kProjectionPerspective = 10 };

static_assert(sizeof(ViewRecord) == 0x200, "ViewRecord size");
#ifdef _WIN32
static_assert(alignof(ViewRecord) == 8, "ViewRecord alignment");  // its doubles, as for Point3D
#endif
static_assert(offsetof(ViewRecord, lightPointX) == 0x50, "ViewRecord parallel sub-record");
static_assert(offsetof(ViewRecord, lightPointY) == 0x58, "ViewRecord 0x58");
static_assert(offsetof(ViewRecord, viewDirX) == 0x60, "ViewRecord view direction x");
static_assert(offsetof(ViewRecord, eyeDistance) == 0x70, "ViewRecord eye distance");
static_assert(offsetof(ViewRecord, viewDirY) == 0x78, "ViewRecord view direction y");
static_assert(offsetof(ViewRecord, viewDirZ) == 0x90, "ViewRecord view direction z");
static_assert(offsetof(ViewRecord, sunDirection) == 0xD0, "ViewRecord sun direction");
static_assert(offsetof(ViewRecord, sunColour) == 0xE4, "ViewRecord sun colour");
static_assert(offsetof(ViewRecord, ambientColour) == 0xEA, "ViewRecord ambient colour");
static_assert(offsetof(ViewRecord, fogColour) == 0xF0, "ViewRecord fog colour");

// 88-byte material, filled by FetchMaterial(number, &record); the job keeps one per material.
struct MaterialRecord {
    uint8_t flags;             // 0x00  kMaterialTransparent | kMaterialEmissive | kMaterialUnlit
    uint8_t host01[3];
    float surfaceColour[3];    // 0x04
    float ambientReflectance[3];  // 0x10
    float diffuse;             // 0x1C
    float specular;            // 0x20
    float transparency;        // 0x24  0 opaque .. 1 clear
    float shininess;           // 0x28  > 0 enables highlights
    float transparencyFalloff; // 0x2C  0 = none
    float specularColour[3];   // 0x30
    float emissionColour[3];   // 0x3C
    uint8_t host48[4];
    int32_t texture;           // 0x4C  0 = none
    int32_t surfaceShader;     // 0x50  host surface-shader identifier
    uint8_t host54[4];
};

enum : uint8_t { kMaterialTransparent = 0x10, kMaterialEmissive = 0x20, kMaterialUnlit = 0x40 };

static_assert(sizeof(MaterialRecord) == 88, "MaterialRecord size");
static_assert(alignof(MaterialRecord) == 4, "MaterialRecord alignment");
static_assert(offsetof(MaterialRecord, surfaceColour) == 0x04, "MaterialRecord surface colour");
static_assert(offsetof(MaterialRecord, ambientReflectance) == 0x10, "MaterialRecord ambient");
static_assert(offsetof(MaterialRecord, diffuse) == 0x1C, "MaterialRecord diffuse");
static_assert(offsetof(MaterialRecord, specular) == 0x20, "MaterialRecord specular");
static_assert(offsetof(MaterialRecord, transparency) == 0x24, "MaterialRecord transparency");
static_assert(offsetof(MaterialRecord, shininess) == 0x28, "MaterialRecord shininess");
static_assert(offsetof(MaterialRecord, transparencyFalloff) == 0x2C, "MaterialRecord falloff");
static_assert(offsetof(MaterialRecord, specularColour) == 0x30, "MaterialRecord specular colour");
static_assert(offsetof(MaterialRecord, emissionColour) == 0x3C, "MaterialRecord emission");
static_assert(offsetof(MaterialRecord, texture) == 0x4C, "MaterialRecord texture");
static_assert(offsetof(MaterialRecord, surfaceShader) == 0x50, "MaterialRecord shader");

// The host image: this header, then pixels. Pixel (x, y) is 4 bytes at
// header + pixelOffset + y * (rowStride & kRowStrideMask) + 4x: byte 0 extension bits,
// bytes 1..3 red, green, blue. The engines get a HostImage* handle (address of the host's
// image pointer) and write it back on success.
struct HostImageHeader {
    uint32_t pixelOffset;      // 0x00  from the header's start to pixel (0, 0)
    uint16_t rowStride;        // 0x04  bytes per row in the low 14 bits
    uint16_t host06;
};
using HostImage = HostImageHeader*;

enum : uint16_t { kRowStrideMask = 0x3FFF };

static_assert(sizeof(HostImageHeader) == 8, "HostImageHeader size");
static_assert(alignof(HostImageHeader) == 4, "HostImageHeader alignment");
static_assert(offsetof(HostImageHeader, rowStride) == 4, "HostImageHeader stride");

// Rows handed to RowsDone: rows top..bottom-1, columns left..right-1.
struct RowsRect {
    int16_t top, left, bottom, right;
};
static_assert(sizeof(RowsRect) == 8, "RowsRect size");
static_assert(alignof(RowsRect) == 2, "RowsRect alignment");

// Filled by FetchDepthRange: the model's far and near depths in the host's projected depth,
// which the engine negates.
struct DepthRange {
    double farDepth;
    double nearDepth;
};
static_assert(sizeof(DepthRange) == 16, "DepthRange size");
#ifdef _WIN32
static_assert(alignof(DepthRange) == 8, "DepthRange alignment");  // as for Point3D
#endif

// Filled by FetchViewWindow: the projected window the image shows.
struct ViewWindow {
    float x0, x1, y0, y1;
};
static_assert(sizeof(ViewWindow) == 16, "ViewWindow size");
static_assert(alignof(ViewWindow) == 4, "ViewWindow alignment");
