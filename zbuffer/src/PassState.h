// What the passes know about the element and polygon being drawn, and the working arrays of
// the traversal and the rasteriser. The element, polygon and transform are copies: the host's
// records may move with the next fetch.
//
// Frames: the normals that reach the rasteriser and the shading, vertex normals included, are
// eye-frame directions in perspective and strip mode (ToEyeFrame), model directions in a
// parallel view.
#pragma once
#include <cstdint>
#include <limits>
#include "EngineJobRecords.h"
#include "EngineSceneRecords.h"
#include "KeptBlocks.h"
#include "LightModel.h"
#include "WorkArray.h"

// One entry per edge of the current element, set up once per element and pass.
struct EdgeCacheEntry {
    uint16_t flags;              // kEdgeSetUp | kEdgeUsable | kEdgeDownwards | kEdgeNormals | kEdgePoints
    int32_t firstRow, lastRow;   // sub-rows covered in the band, inclusive
    double topX, topY, topZ;     // the upper end (smaller sub-row) in columns, sub-rows, depth
    double dy, dxdy, dzdy;       // image mode: bottom.Y - top.Y and the slopes per sub-row
    Point3D top3D, delta3D;      // unprojected top end and bottom - top (strip mode, colour pass)
    double wTop, wBottom;        // distance along the view axis of each end (perspective colour pass)
    Point3D normalTop, normalBottom;  // vertex normals of the ends (smooth elements)
};
enum : uint16_t {
    kEdgeSetUp = 1u << 0,
    kEdgeUsable = 1u << 1,       // covers at least one sub-row of the band
    kEdgeDownwards = 1u << 2,    // the edge's begin vertex is its upper end
    kEdgeNormals = 1u << 3,      // normalTop and normalBottom are meaningful
    kEdgePoints = 1u << 4,       // image mode: top3D and delta3D are the unprojected ends
};

// An element vertex as the edges are set up from it: projected, and unprojected where the pass
// needs the surface point, each at most once per element and pass (or per job when kept).
struct VertexEnd {
    uint8_t flags;               // kEndProjected | kEndPlaced | kEndUnprojected | kEndPoint
    double X, Y, Z;              // column, sub-row and depth (kEndPlaced)
    Point3D point;               // the unprojection's point (kEndPoint)
};
enum : uint8_t {
    kEndProjected = 1u << 0,     // the host was asked for the projection
    kEndPlaced = 1u << 1,        // and gave a finite X, Y, Z
    kEndUnprojected = 1u << 2,   // the host was asked for the unprojection
    kEndPoint = 1u << 3,         // and gave a finite point
};

// A polygon's projected box as the band tests take it: its sub-rows along the band (an empty
// range when it is not finite or, in image mode, holds no sample column), and whether it faces
// away. Built from the host's bounds once per element and pass, or once per job when kept.
struct PolygonReach {
    double rowLo, rowHi;
    uint32_t flags;              // kReachFacesAway | kReachNone
};
enum : uint32_t {
    kReachFacesAway = 1u << 0,
    kReachNone = 1u << 1,        // no bounds, or a number outside int32: never drawn
};

// Image mode: what the depth pass saw of an element in the band, for the passes after it to
// test against the depth tiles: the least depth its samples can have (the least of its edges'
// ends, less the rounding margin) and the columns and sub-rows they lie in (band-relative).
// NaN: the pass drew the element only in part, or not at all.
struct ElementExtent {
    double nearest;
    int32_t j0, j1, y0, y1;
};

// One edge of the polygon being scanned, with its position on the current sub-row.
struct PolygonEdge {
    uint16_t flags;              // kWindingPlus: the polygon's loop runs downwards here
    int32_t edge;                // edge-cache index
    int32_t firstRow, lastRow;
    double x, z, w;              // column, depth and view-axis distance on the current row
    Point3D normal;              // smooth polygons in the colour pass
    Point3D point;               // colour pass in image mode: the surface point there (the
                                 // unprojection's frame)
};
enum : uint16_t {
    kWindingPlus = 1u << 0,
    kPointKnown = 1u << 1,       // `point` holds the edge's point on the current row
};

// Origin and unit axes of an engine texture on the current polygon, in model coordinates.
struct TextureAxes {
    Point3D origin, u, v;
};

// What stays the same over a polygon, worked out at its first shaded sample (ShadePixel.cpp)
// and cleared by Reset() for every polygon. Without texture or shader: the surface and the
// ambient term (any polygon); over a flat polygon also the camera light and the sun's terms.
// The projected coordinate of the sub-row last shaded serves every sample of that row.
struct ShadeCache {
    bool surfaceReady = false;
    Surface surface;            // the material as every sample of the polygon sees it
    double ambient[3];          // ambient light x reflectance, plus emission
    bool ready = false;         // the flat polygon's terms below
    double camera[3];           // camera light along its constant direction (parallel view)
    double sun[3];              // the sun's diffuse term, and its highlight in a parallel view
    double sunHighlight[3];
    bool sunLights;
    double row = kNoRow, rowCoordinate = 0;  // the last sub-row shaded and its projected coordinate
    // Whether ShadeRun may shade the polygon four samples at a time, and with which instructions.
    enum class PackedPath : uint8_t { kUnknown, kNo, kSse2, kAvx };
    PackedPath packedPath = PackedPath::kUnknown;

    static constexpr double kNoRow = std::numeric_limits<double>::quiet_NaN();  // equals no row
    void Reset() { surfaceReady = ready = false, row = kNoRow, packedPath = PackedPath::kUnknown; }  // every polygon
};

struct PassState {
    int32_t element = 0;
    ElementRecord elementRecord{};
    ElementTransform transformRecord{};
    const ElementTransform* transform = nullptr;  // &transformRecord, or null
    ElementBounds bounds{};
    int32_t edgeCount = 0;       // edges of the element = entries of the edge cache in use
    int32_t vertexCount = 0;     // vertices of the element = entries of elementNormals
    int32_t endCount = 0;        // vertices of the element = entries of vertexEnds

    bool cullBackFaces = false, smoothElement = false, smoothPolygon = false, reversed = false;
    bool transparentPolygon = false, alphaTexture = false, engineTexture = false;

    int32_t polygon = 0, polygonId = 0;
    PolygonRecord polygonRecord{};
    int material = 0;                          // 0..materialCount
    const MaterialRecord* materialRecord = nullptr;
    const TextureRecord* texture = nullptr;    // the engine texture, when engineTexture
    TextureAxes textureAxes{};
    bool flatNormalReady = false;
    Point3D flatNormal{};
    ShadeCache shadeCache;

    int32_t polygonEdges = 0;                  // entries of `edges` in use
    int32_t minRow = 0, maxRow = -1;           // sub-rows the polygon's edges cover

    WorkArray<EdgeCacheEntry> edgeCache;
    // The entries the scan reads: edgeCache's, or on a worker the batch's copies (SlicedPass.h).
    EdgeCacheEntry* edgeEntries = nullptr;
    WorkArray<PolygonEdge> edges;
    // Per element: kept for the job (KeptBlocks.h) when it draws the model again, else in the
    // scratch array beside.
    const Point3D* elementNormals = nullptr;  // the smooth element's vertex normals
    KeptBlocks<Point3D> keptNormals;
    WorkArray<Point3D> vertexNormals;
    VertexEnd* vertexEnds = nullptr;          // endCount entries
    KeptBlocks<VertexEnd> keptEnds;
    WorkArray<VertexEnd> endScratch;
    KeptBlocks<PolygonReach> keptReach;
    WorkArray<PolygonReach> reachScratch;
    // Per element of the band, from its depth pass (entries 0..extentCount-1 for elements 1..).
    WorkArray<ElementExtent> extents;
    int32_t extentCount = 0;
    // Per element of the job: the nearest of its extents in the bands and stripes so far
    // (infinite before the first), and the depth pass's order of the elements from them.
    WorkArray<double> nearestSeen;
    int32_t seenCount = 0;
    WorkArray<int32_t> depthOrder;
    bool extentBroken = false;  // the current element's polygons were not all set up

    void FreeWorkArrays() {
        edgeCache.Free();
        edges.Free();
        keptNormals.Free(), vertexNormals.Free();
        keptEnds.Free(), endScratch.Free();
        keptReach.Free(), reachScratch.Free();
        extents.Free(), extentCount = 0;
        nearestSeen.Free(), seenCount = 0;
        depthOrder.Free();
    }
};
