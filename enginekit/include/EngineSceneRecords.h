// Records of the model that the host serves to the render engine through its fetch operations
// (EngineHostTable.h): elements and their transforms, polygons, edges, projected bounds, lights
// with their parameters, textures, and the colour block of the host's surface shaders. The host
// owns every record; the engine copies what it keeps. Declared once here for the engine and the
// host stand-in; the offsets the engine relies on are checked below for i686. Fields named
// host.. are the host's own; the engine never reads them.
//
// Numbering: elements, polygons, edges, edge references, vertices and polygon normals are
// counted from 1. An element names its runs of polygons, edges, vertices and normals by first
// and last number; edge references of a polygon are numbered within the element and reach the
// host's list through the element's edgeRefOffset; an edge names its vertices within the
// element, which FetchProjectedVertex reaches through the bounds' vertexOffset.
//
// Classes in this file:
//   ElementRecord, ElementTransform, PolygonRecord, EdgeRecord, ElementBounds, PolygonBounds,
//   LightRecord, LightParams, TextureRecord, ShaderColourBlock
#pragma once
#include <cstddef>
#include <cstdint>

// 136-byte element record (FetchElement).
struct ElementRecord {
    uint32_t flags;            // 0x00  kElementClosed | kElementSmooth | kElementHidden bits
    int32_t hasTransform;      // 0x04  > 0: FetchElementTransform gives the element's own
    uint8_t host08[8];
    int16_t typeCode;          // 0x10  kElementNeverDrawn, kElementShadowBody, else the host's
    uint8_t host12[4];
    int16_t material;          // 0x16  material number; light number for a shadow body
    uint8_t host18[0x30 - 0x18];
    int32_t firstPolygon;      // 0x30
    int32_t lastPolygon;       // 0x34
    int32_t edgeRefOffset;     // 0x38  added to a polygon's edge-reference numbers
    uint8_t host3C[4];
    int32_t firstEdge;         // 0x40  edge = firstEdge + |reference| - 1
    int32_t lastEdge;          // 0x44
    int32_t firstVertex;       // 0x48
    int32_t lastVertex;        // 0x4C
    int32_t firstNormal;       // 0x50  normal = firstNormal + |reference| - 1
    uint8_t host54[0x72 - 0x54];
    int16_t mappingKind;       // 0x72  kMappingVertices: the three references give the axes
    int32_t mappingVertex[3];  // 0x74  signed vertex references, |ref| - 1 from firstVertex
    uint8_t host80[0x88 - 0x80];
};

enum : uint32_t {
    kElementClosed = 1u << 0,       // back faces may be culled
    kElementSmooth = 1u << 1,       // vertex-normal shading allowed
    kElementHiddenMask = 0x8800u,   // either bit: the element is not drawn
};
enum : int16_t {
    kElementShadowBody = 30500,
    kElementNeverDrawn = 30600,
    kMappingVertices = 1,
};

static_assert(sizeof(ElementRecord) == 136, "ElementRecord size");
static_assert(alignof(ElementRecord) == 4, "ElementRecord alignment");
static_assert(offsetof(ElementRecord, hasTransform) == 0x04, "ElementRecord transform");
static_assert(offsetof(ElementRecord, typeCode) == 0x10, "ElementRecord type");
static_assert(offsetof(ElementRecord, material) == 0x16, "ElementRecord material");
static_assert(offsetof(ElementRecord, firstPolygon) == 0x30, "ElementRecord first polygon");
static_assert(offsetof(ElementRecord, lastPolygon) == 0x34, "ElementRecord last polygon");
static_assert(offsetof(ElementRecord, edgeRefOffset) == 0x38, "ElementRecord edge-ref offset");
static_assert(offsetof(ElementRecord, firstEdge) == 0x40, "ElementRecord first edge");
static_assert(offsetof(ElementRecord, lastEdge) == 0x44, "ElementRecord last edge");
static_assert(offsetof(ElementRecord, firstVertex) == 0x48, "ElementRecord first vertex");
static_assert(offsetof(ElementRecord, lastVertex) == 0x4C, "ElementRecord last vertex");
static_assert(offsetof(ElementRecord, firstNormal) == 0x50, "ElementRecord first normal");
static_assert(offsetof(ElementRecord, mappingKind) == 0x72, "ElementRecord mapping kind");
static_assert(offsetof(ElementRecord, mappingVertex) == 0x74, "ElementRecord mapping vertices");

// 104-byte element transform (FetchElementTransform): model point = matrix x local point, the
// matrix's last column being the translation. Its address is what the engine hands back to
// TransformPoint and TransformVector.
struct ElementTransform {
    double matrix[3][4];       // 0x00  rows; column 3 is the translation
    int32_t hostKind;          // 0x60
    float hostScale;           // 0x64  uniform scale of the matrix (vectors are divided by it)
};
static_assert(sizeof(ElementTransform) == 104, "ElementTransform size");
// 8: the host's compiler (Windows i686) puts a double on 8 inside a record; the native fuzz
// build (i386 System V) puts it on 4, with the same size and offsets.
#ifdef _WIN32
static_assert(alignof(ElementTransform) == 8, "ElementTransform alignment");
#endif

// 32-byte polygon record (FetchPolygon).
struct PolygonRecord {
    uint16_t flags;            // 0x00  kPolygonSmooth
    uint8_t host02[4];
    int16_t material;          // 0x06
    int32_t texture;           // 0x08  > 0: textured with that texture
    int32_t normalRef;         // 0x0C  signed polygon-normal reference (sign = flip)
    int32_t firstEdgeRef;      // 0x10  edge-reference numbers within the element
    int32_t lastEdgeRef;       // 0x14
    uint8_t host18[8];
};
enum : uint16_t { kPolygonSmooth = 1u << 1 };

static_assert(sizeof(PolygonRecord) == 32, "PolygonRecord size");
static_assert(alignof(PolygonRecord) == 4, "PolygonRecord alignment");
static_assert(offsetof(PolygonRecord, material) == 0x06, "PolygonRecord material");
static_assert(offsetof(PolygonRecord, texture) == 0x08, "PolygonRecord texture");
static_assert(offsetof(PolygonRecord, normalRef) == 0x0C, "PolygonRecord normal");
static_assert(offsetof(PolygonRecord, firstEdgeRef) == 0x10, "PolygonRecord first edge ref");
static_assert(offsetof(PolygonRecord, lastEdgeRef) == 0x14, "PolygonRecord last edge ref");

// Edge record (FetchEdge): its two vertices, numbered within the element from 1.
struct EdgeRecord {
    int32_t host00[2];
    int32_t beginVertex;       // 0x08
    int32_t endVertex;         // 0x0C
};
static_assert(sizeof(EdgeRecord) == 16, "EdgeRecord size");
static_assert(alignof(EdgeRecord) == 4, "EdgeRecord alignment");
static_assert(offsetof(EdgeRecord, beginVertex) == 0x08, "EdgeRecord begin");
static_assert(offsetof(EdgeRecord, endVertex) == 0x0C, "EdgeRecord end");

// 64-byte projected element bounds (FetchElementBounds).
struct ElementBounds {
    uint32_t host00;
    float x0, y0;              // 0x04, 0x08
    float hostDepth0;          // 0x0C
    float x1, y1;              // 0x10, 0x14
    float hostDepth1;          // 0x18
    int32_t polygonOffset;     // 0x1C  polygon id = polygon number + this
    int32_t host20;
    int32_t vertexOffset;      // 0x24  FetchProjectedVertex(element vertex number + this)
    uint8_t host28[0x40 - 0x28];
};
static_assert(sizeof(ElementBounds) == 64, "ElementBounds size");
static_assert(alignof(ElementBounds) == 4, "ElementBounds alignment");
static_assert(offsetof(ElementBounds, x0) == 0x04, "ElementBounds x0");
static_assert(offsetof(ElementBounds, y0) == 0x08, "ElementBounds y0");
static_assert(offsetof(ElementBounds, x1) == 0x10, "ElementBounds x1");
static_assert(offsetof(ElementBounds, y1) == 0x14, "ElementBounds y1");
static_assert(offsetof(ElementBounds, polygonOffset) == 0x1C, "ElementBounds polygon offset");
static_assert(offsetof(ElementBounds, vertexOffset) == 0x24, "ElementBounds vertex offset");

// 24-byte projected polygon bounds (FetchPolygonBounds, by polygon id).
struct PolygonBounds {
    uint32_t flags;            // 0x00  kPolygonFacesAway
    float x0, y0;              // 0x04, 0x08
    float hostDepth;           // 0x0C
    float x1, y1;              // 0x10, 0x14
};
enum : uint32_t { kPolygonFacesAway = 0x200 };

static_assert(sizeof(PolygonBounds) == 24, "PolygonBounds size");
static_assert(alignof(PolygonBounds) == 4, "PolygonBounds alignment");
static_assert(offsetof(PolygonBounds, x0) == 0x04, "PolygonBounds x0");
static_assert(offsetof(PolygonBounds, y0) == 0x08, "PolygonBounds y0");
static_assert(offsetof(PolygonBounds, x1) == 0x10, "PolygonBounds x1");
static_assert(offsetof(PolygonBounds, y1) == 0x14, "PolygonBounds y1");

// Light source (FetchLight), in model coordinates.
struct LightRecord {
    float colour[3];           // 0x00  R, G, B
    float position[3];         // 0x0C
    float axis[3];             // 0x18  unit direction the light points to
    uint8_t host24[12];
};
static_assert(sizeof(LightRecord) == 48, "LightRecord size");
static_assert(alignof(LightRecord) == 4, "LightRecord alignment");
static_assert(offsetof(LightRecord, position) == 0x0C, "LightRecord position");
static_assert(offsetof(LightRecord, axis) == 0x18, "LightRecord axis");

// Light parameters (FetchLightParams). The hundreds of the type code are significant.
struct LightParams {
    int16_t typeCode;          // 0x00  kLightLine, kLightSpot, ...; others omnidirectional
    uint8_t host02[0x20 - 0x02];
    float radius;              // 0x20
    float cosInner;            // 0x24
    float cosOuter;            // 0x28
    float exponent;            // 0x2C
    float minDistance;         // 0x30
    float maxDistance;         // 0x34
    float attenuation;         // 0x38
    uint8_t host3C[4];
};
enum : int16_t {
    kLightOmni = 9100,
    kLightLine = 9200,
    kLightSpot = 9300,
    kLightLineAlias = 9500,
    kLightCamera = 9600,
};

static_assert(sizeof(LightParams) == 64, "LightParams size");
static_assert(alignof(LightParams) == 4, "LightParams alignment");
static_assert(offsetof(LightParams, radius) == 0x20, "LightParams radius");
static_assert(offsetof(LightParams, cosInner) == 0x24, "LightParams inner cone");
static_assert(offsetof(LightParams, cosOuter) == 0x28, "LightParams outer cone");
static_assert(offsetof(LightParams, exponent) == 0x2C, "LightParams exponent");
static_assert(offsetof(LightParams, minDistance) == 0x30, "LightParams min distance");
static_assert(offsetof(LightParams, maxDistance) == 0x34, "LightParams max distance");
static_assert(offsetof(LightParams, attenuation) == 0x38, "LightParams attenuation");

// Texture (FetchTexture). The pixels are absent until LoadTexture brought them in.
struct TextureRecord {
    uint16_t flags;            // 0x00  kTextureAlpha, kTextureCutOut
    uint16_t host02;
    float repeatWidth;         // 0x04  model units one repeat covers along U
    float repeatHeight;        // 0x08  along V
    int32_t hostPixelWidth;    // 0x0C
    int32_t hostPixelHeight;   // 0x10
    uint8_t host14[0x38 - 0x14];
    const uint8_t* pixels;     // 0x38  null until loaded
    uint8_t host3C[4];
};
// An alpha texture with kTextureCutOut as well makes its surface see-through.
enum : uint16_t { kTextureAlpha = 1u << 0, kTextureCutOut = 1u << 3 };

static_assert(sizeof(TextureRecord) == 64, "TextureRecord size");
static_assert(alignof(TextureRecord) == 4, "TextureRecord alignment");
static_assert(offsetof(TextureRecord, repeatWidth) == 0x04, "TextureRecord repeat width");
static_assert(offsetof(TextureRecord, repeatHeight) == 0x08, "TextureRecord repeat height");
static_assert(offsetof(TextureRecord, pixels) == 0x38, "TextureRecord pixels");

// The colour block EvaluateSurfaceShader may rewrite: laid out like a material's colours from
// 0x04 (surface colour, then ambient reflectance), so a material copy can be handed in at
// &record.surfaceColour.
struct ShaderColourBlock {
    float surfaceColour[3];
    float ambientReflectance[3];
};
static_assert(sizeof(ShaderColourBlock) == 24, "ShaderColourBlock size");
static_assert(alignof(ShaderColourBlock) == 4, "ShaderColourBlock alignment");
