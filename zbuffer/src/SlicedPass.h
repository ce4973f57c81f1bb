// A pass on the job's threads by slices of the band. The host's thread walks the model as the
// plain path does and makes every host call; each polygon that needs the host no more once its
// edges are set up goes into a batch instead of being scanned (its state, its edge list and
// the edge entries it reads), which the workers only read. The batches form a ring: the host's
// thread fills one while the workers scan those before it, each slice of the band's sub-rows
// every batch in order and every polygon of a batch in order, but each slice at its own pace
// (a thread takes whichever slice lags most), so that the polygons' bunching in a few slices
// holds no thread up. A sample lies in one slice only and sees the same polygons in the same
// order as in the plain path, so the image is the same bit for bit.
//
// Which work goes to the slices: the colour pass in image mode without a fragment store, with
// a shading stage that may run on workers (EngineStages.h), for a polygon without engine
// texture or host shader whose edges all have their unprojected ends (so no sample needs the
// host's unprojection); the depth pass keeping depths alone. Every other polygon is scanned on
// the host's thread once the batches before it are done; every other pass (strip mode, shadow
// counting, fragment lists, the visibility query) runs there as before.
//
// Memory: kBatchRing batches of at most kSlicedPolygonsPerBatch polygons and a job record per
// slice, blocks of the host's block manager taken on the host's thread; when one is refused,
// the rest of the job scans on the host's thread.
#pragma once
#include <cstdint>
#include "PassState.h"
#include "ThreadCount.h"
#include "WorkArray.h"

struct RenderJob;

constexpr int kMostSlicedEdges = 32;            // a polygon with more edges is scanned on the host's thread
constexpr int32_t kSlicedPolygonsPerBatch = 512;
constexpr int32_t kSlicedEdgesPerBatch = 4096;  // a batch is handed on before it would hold more
constexpr int kBatchRing = 8;
constexpr int kSlicesPerThread = 8;             // so that the polygons' bunching leaves no thread idle long
constexpr int kLeastSliceRows = 4;              // sub-rows
constexpr int kMostSlices = kSlicesPerThread * kMostThreads;
// A band's sub-pixels below which nothing is sliced, unless the workers start whatever the job's
// size (DEPTHPAINT_WORKERS_ALWAYS, ThreadCount.h): then the tests' small scenes are sliced too.
constexpr uint32_t kLeastSlicedSamples = 1u << 14;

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

class BandWorkers;
struct SlicedPass;
// The workers' round of a sliced pass: every piece takes slices with batches left to scan
// until the host's thread has closed the ring and none is left.
struct SliceRound {
    SlicedPass* pass = nullptr;
    void operator()(int) const;
};

struct SlicedPass {
    SliceBatch batches[kBatchRing];    // batch i of the pass in batches[i % kBatchRing]
    // Under the workers' queue lock while the round runs:
    int32_t published = 0;             // batches handed to the slices
    int32_t scanned[kMostSlices] = {}; // per slice: batches it has scanned
    bool taken[kMostSlices] = {};      // per slice: a thread is scanning it
    bool closed = false;               // no batch comes any more
    // The host's thread's alone:
    BandWorkers* workers = nullptr;    // while the round runs
    bool begun = false, on = false;    // for the current pass: decided, and slicing
    bool unavailable = false;          // a block was refused: the rest of the job is not sliced
    int slices = 0;
    WorkArray<RenderJob> sliceJobs;    // per slice: the job as its scan sees it (its own polygon state)
    WorkArray<int32_t> entryOfEdge;    // the current element's edges: their entry in the filling batch, or -1
    int32_t mappedElement = 0;
    SliceRound round;
    SliceBatch& Filling() { return batches[published % kBatchRing]; }
    void Free() {
        for (SliceBatch& b : batches) b.Free();
        sliceJobs.Free(), entryOfEdge.Free();
        begun = on = false;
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
