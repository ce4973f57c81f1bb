// A pass on the job's threads by slices of the band. The host's thread walks the model as the
// plain path does and makes every host call; each polygon that needs the host no more once its
// edges are set up goes into a batch instead of being scanned (its state, its edge list and
// the edge entries it reads), which the workers only read. When a batch is full the workers
// scan it, each slice of the band's sub-rows on its own, every polygon of the batch in order,
// while the host's thread fills the other batch. A batch goes to the workers when it is full, or
// as soon as it holds a few polygons and they are idle, so that they wait little for the host. A sample lies in one slice only and sees the
// same polygons in the same order as in the plain path, so the image is the same bit for bit.
//
// Which work goes to the slices: the colour pass in image mode without a fragment store, with
// a shading stage that may run on workers (EngineStages.h), for a polygon without engine
// texture or host shader whose edges all have their unprojected ends (so no sample needs the
// host's unprojection); the depth pass keeping depths alone. Every other polygon is scanned on
// the host's thread once the batches before it are done; every other pass (strip mode, shadow
// counting, fragment lists, the visibility query) runs there as before.
//
// Memory: two batches of at most kSlicedPolygonsPerBatch polygons and a job record per slice,
// blocks of the host's block manager taken on the host's thread; when one is refused, the rest
// of the job scans on the host's thread.
#pragma once
#include <cstdint>
#include "PassState.h"
#include "WorkArray.h"

struct RenderJob;

constexpr int kMostSlicedEdges = 32;            // a polygon with more edges is scanned on the host's thread
constexpr int32_t kSlicedPolygonsPerBatch = 4096;
constexpr int32_t kLeastPostedPolygons = 64;  // a batch goes to idle workers once it holds as many
constexpr int kSlicesPerThread = 4;             // so that the polygons' bunching leaves no thread idle long
constexpr int kLeastSliceRows = 8;              // sub-rows
constexpr uint32_t kLeastSlicedSamples = 1u << 14;  // a band's sub-pixels below which nothing is sliced

// A polygon of a batch: what the scan and the shading read of the traversal's state.
struct SlicedPolygon {
    int32_t element, polygon, polygonId;
    int32_t firstEdge, edgeCount;               // its edge list among the batch's edges
    int32_t minRow, maxRow;
    const MaterialRecord* material;
    int32_t materialNumber;
    bool smooth, reversed, transparent, alphaTexture;
    Point3D flatNormal;                         // asked of the host when the polygon was added
};

struct SliceBatch {
    WorkArray<SlicedPolygon> polygons;
    WorkArray<PolygonEdge> edges;               // each one's `edge` indexes `entries`
    WorkArray<EdgeCacheEntry> entries;
    int32_t polygonCount = 0, edgeCount = 0, entryCount = 0;
    void Empty() { polygonCount = edgeCount = entryCount = 0; }
    void Free() { polygons.Free(), edges.Free(), entries.Free(), Empty(); }
};

struct SlicedPass;
// One round of the workers: batch `batch` over every slice (piece k = slice k).
struct SliceRound {
    SlicedPass* pass = nullptr;
    int batch = 0;
    void operator()(int slice) const;
};

struct SlicedPass {
    SliceBatch batches[2];
    int filling = 0;               // the batch the host's thread fills
    bool running = false;          // the other is with the workers
    bool begun = false, on = false;  // for the current pass: decided, and slicing
    bool unavailable = false;      // a block was refused: the rest of the job is not sliced
    int slices = 0;
    WorkArray<RenderJob> sliceJobs;  // per slice: the job as its scan sees it (its own polygon state)
    WorkArray<int32_t> entryOfEdge;  // the current element's edges: their entry in the filling batch, or -1
    int32_t mappedElement = 0;
    SliceRound round;
    void Free() {
        batches[0].Free(), batches[1].Free();
        sliceJobs.Free(), entryOfEdge.Free();
        begun = on = running = false;
        slices = 0, mappedElement = 0;
    }
};

// In place of ScanPolygon for the current polygon, once its edges are set up: true when it went
// to a batch (or the depth tiles hide it whole); false when the caller scans it, which it may
// then do at once, every batch before it being done.
bool SlicePolygon(RenderJob& job);
// At the end of a pass: every batch scanned, the slices' counts and times added to the job's.
void EndSlicedPass(RenderJob& job);
// Before the host's thread reads what the pass has written (the depth pass's tiles): every
// batch so far scanned.
void FinishSlicedPolygons(RenderJob& job);
