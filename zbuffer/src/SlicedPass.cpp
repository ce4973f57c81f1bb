#include "SlicedPass.h"
#include <algorithm>
#include <new>
#include <type_traits>
#include "BandWorkers.h"
#include "PixelPass.h"
#include "Rasteriser.h"

static_assert(std::is_trivially_destructible<RenderJob>::value && std::is_trivially_copyable<RenderJob>::value,
              "a slice's job record lives in a work array");

namespace {

int BandSubRows(const RenderJob& job) { return job.band.subLastRow - job.band.subFirstRow + 1; }

// Whether the job's current pass may go to the slices at all.
bool PassSliceable(const RenderJob& job) {
    if (!job.workers || job.slices.unavailable || job.workers->StartWorkers() < 2) return false;
    if (job.request.stripMode || job.visibility || job.buffers.fragmentHead) return false;
    if (job.buffers.count < kLeastSlicedSamples && !WorkersAlways()) return false;
    if (job.passKind == PassKind::kColour) return job.stages.shading->onWorkers;
    return job.passKind == PassKind::kDepth;
}

// A slice's job: the set-up, the band and its buffers of the job, the pass, and a polygon
// state of its own; no workers and no deferred runs (it shades every run itself).
void BeginSliceJob(const RenderJob& job, RenderJob& slice) {
    new (&slice) RenderJob;
    static_cast<JobSetup&>(slice) = job;
    slice.elementCount = job.elementCount;
    slice.band = job.band;
    slice.buffers = job.buffers;
    slice.passKind = job.passKind;
    slice.passLight = job.passLight;
    slice.tilesInDepthPass = job.tilesInDepthPass;
    slice.stats.on = job.stats.on;
    slice.deferred.unavailable = true;
}

// Every batch empty, none published: the next round begins afresh.
void ForgetBatches(SlicedPass& d) {
    for (SliceBatch& b : d.batches) b.Empty();
    d.published = 0;
    std::fill(d.scanned, d.scanned + kMostSlices, 0);
    std::fill(d.taken, d.taken + kMostSlices, false);
    d.mappedElement = 0;
}

// Decides once per pass whether it is sliced, and makes the slices' jobs.
void BeginSlices(RenderJob& job) {
    SlicedPass& d = job.slices;
    d.begun = true;
    d.on = false;
    if (!PassSliceable(job)) return;
    const int slices = std::min(kSlicesPerThread * job.workers->Threads(), BandSubRows(job) / kLeastSliceRows);
    if (slices < 2) return;
    if (!d.sliceJobs.Reserve(slices, kSlicesPerThread)) {
        d.unavailable = true;
        return;
    }
    d.slices = slices;
    for (int k = 0; k < slices; ++k) BeginSliceJob(job, d.sliceJobs[k]);
    ForgetBatches(d);
    d.on = true;
}

// Whether the current polygon can be scanned without the host.
bool PolygonSliceable(const RenderJob& job) {
    const PassState& s = job.pass;
    if (s.polygonEdges > kMostSlicedEdges) return false;
    if (job.passKind != PassKind::kColour) return true;
    const MaterialRecord& m = s.materialRecord ? *s.materialRecord : job.materials[0];
    if (s.engineTexture || (job.texturesOn && m.texture != 0)) return false;
    for (int i = 0; i < s.polygonEdges; ++i)
        if (!(s.edgeEntries[s.edges[i].edge].flags & kEdgePoints)) return false;
    return true;
}

// The current polygon into the filling batch; false when a block was refused.
bool AddToBatch(RenderJob& job) {
    SlicedPass& d = job.slices;
    SliceBatch& b = d.Filling();
    PassState& s = job.pass;
    const int n = s.polygonEdges;
    if (!b.polygons.Reserve(b.polygonCount + 1, kSlicedPolygonsPerBatch) || !b.edges.Reserve(b.edgeCount + n, 1024) ||
        !b.entries.Reserve(b.entryCount + n, 1024))
        return false;
    if (d.mappedElement != s.element) {
        if (!d.entryOfEdge.Reserve(s.edgeCount, 1024)) return false;
        std::fill(d.entryOfEdge.data, d.entryOfEdge.data + s.edgeCount, -1);
        d.mappedElement = s.element;
    }
    const bool colour = job.passKind == PassKind::kColour;
    SlicedPolygon& p = b.polygons[b.polygonCount++];
    p = SlicedPolygon{s.element, s.polygon, s.polygonId, b.edgeCount, n, s.minRow, s.maxRow,
                      s.materialRecord, s.material, s.smoothPolygon, s.reversed, s.transparentPolygon,
                      s.alphaTexture, colour ? FlatNormal(job) : Point3D{0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        PolygonEdge edge = s.edges[i];
        int32_t& entry = d.entryOfEdge[edge.edge];
        if (entry < 0) entry = b.entryCount, b.entries[b.entryCount++] = s.edgeEntries[edge.edge];
        edge.edge = entry;
        b.edges[b.edgeCount++] = edge;
    }
    return true;
}

// Polygon p of batch b on the slice's sub-rows first..last, from the slice's own copy of its
// edge list.
void ScanOnSlice(RenderJob& slice, const SliceBatch& b, const SlicedPolygon& p, int first, int last) {
    PassState& s = slice.pass;
    s.element = p.element, s.polygon = p.polygon, s.polygonId = p.polygonId;
    s.material = p.materialNumber, s.materialRecord = p.material;
    s.smoothPolygon = p.smooth, s.reversed = p.reversed;
    s.transparentPolygon = p.transparent, s.alphaTexture = p.alphaTexture;
    s.engineTexture = false, s.texture = nullptr;
    s.flatNormalReady = true, s.flatNormal = p.flatNormal;
    s.shadeCache.Reset();
    s.minRow = p.minRow, s.maxRow = p.maxRow;
    s.edgeEntries = b.entries.data;
    PolygonEdge edges[kMostSlicedEdges];
    std::copy(b.edges.data + p.firstEdge, b.edges.data + p.firstEdge + p.edgeCount, edges);
    const double start = slice.stats.Start();
    ScanPolygonRows(slice, edges, p.edgeCount, first, last);
    slice.stats.Work(kWorkSpanFill, start);
}

// Batches from..to-1 on slice k.
void ScanBatches(SlicedPass& d, int k, int32_t from, int32_t to) {
    RenderJob& slice = d.sliceJobs[k];
    const int rows = BandSubRows(slice);
    const int first = slice.band.subFirstRow + PieceStart(rows, d.slices, k);
    const int last = slice.band.subFirstRow + PieceStart(rows, d.slices, k + 1) - 1;
    for (int32_t n = from; n < to; ++n) {
        const SliceBatch& b = d.batches[n % kBatchRing];
        for (int32_t i = 0; i < b.polygonCount; ++i) {
            const SlicedPolygon& p = b.polygons[i];
            if (p.maxRow >= first && p.minRow <= last) ScanOnSlice(slice, b, p, first, last);
        }
    }
}

// The slice with batches left to scan that lags most and no thread is scanning, or -1.
int LaggingSlice(const SlicedPass& d) {
    int found = -1;
    for (int k = 0; k < d.slices; ++k)
        if (!d.taken[k] && d.scanned[k] < d.published && (found < 0 || d.scanned[k] < d.scanned[found])) found = k;
    return found;
}

// Takes a lagging slice and scans what it has left; false when there was none. Called and
// left with `hold` locked.
bool ScanALaggingSlice(SlicedPass& d, std::unique_lock<std::mutex>& hold) {
    const int k = LaggingSlice(d);
    if (k < 0) return false;
    d.taken[k] = true;
    const int32_t from = d.scanned[k], to = d.published;
    hold.unlock();
    ScanBatches(d, k, from, to);
    hold.lock();
    d.scanned[k] = to, d.taken[k] = false;
    d.workers->QueueChanged().notify_all();
    return true;
}

int32_t LeastScanned(const SlicedPass& d) { return *std::min_element(d.scanned, d.scanned + d.slices); }

// The round begins with the pass's first batch; the deferred runs of the polygons before it
// come first.
void OpenRound(RenderJob& job) {
    SlicedPass& d = job.slices;
    FinishDeferredRuns(job);
    d.closed = false;
    d.workers = job.workers;
    d.round = SliceRound{&d};
    job.workers->Begin(job.workers->Threads(), d.round);
}

// The filling batch to the slices. The host's thread then waits for the oldest batch to be
// scanned by every slice, scanning some itself meanwhile, and fills its place next.
void PublishBatch(RenderJob& job) {
    SlicedPass& d = job.slices;
    if (d.Filling().polygonCount == 0) return;
    if (!d.workers) OpenRound(job);
    std::unique_lock<std::mutex> hold(d.workers->QueueLock());
    ++d.published;
    d.workers->QueueChanged().notify_all();
    while (LeastScanned(d) <= d.published - kBatchRing)
        if (!ScanALaggingSlice(d, hold)) d.workers->QueueChanged().wait(hold);
    hold.unlock();
    d.Filling().Empty();
    d.mappedElement = 0;  // the element's entries are copied into the new batch afresh
}

}  // namespace

void SliceRound::operator()(int) const {
    SlicedPass& d = *pass;
    std::unique_lock<std::mutex> hold(d.workers->QueueLock());
    for (;;) {
        if (ScanALaggingSlice(d, hold)) continue;
        if (d.closed) return;  // the slices still taken end on their own
        const double start = StatsClock();
        d.workers->QueueChanged().wait(hold);
        d.workers->NoteWait(StatsClock() - start);
    }
}

bool SlicePolygon(RenderJob& job) {
    SlicedPass& d = job.slices;
    if (!d.begun) BeginSlices(job);
    if (!d.on) return false;
    if (!PolygonSliceable(job)) {
        FinishSlicedPolygons(job);
        return false;
    }
    if (HiddenWhole(job)) {
        job.stats.Count(job.stats.figures.polygonsHidden);
        return true;
    }
    if (!AddToBatch(job)) {
        d.unavailable = true;
        FinishSlicedPolygons(job);
        return false;
    }
    const SliceBatch& b = d.Filling();
    if (b.polygonCount >= kSlicedPolygonsPerBatch || b.edgeCount + kMostSlicedEdges > kSlicedEdgesPerBatch)
        PublishBatch(job);
    return true;
}

void FinishSlicedPolygons(RenderJob& job) {
    SlicedPass& d = job.slices;
    if (!d.on) return;
    PublishBatch(job);
    if (!d.workers) return;
    {
        std::lock_guard<std::mutex> hold(d.workers->QueueLock());
        d.closed = true;
    }
    d.workers->QueueChanged().notify_all();
    d.workers->Finish();  // the host's thread takes the pieces no worker has begun
    d.workers = nullptr;
    ForgetBatches(d);
}

void EndSlicedPass(RenderJob& job) {
    SlicedPass& d = job.slices;
    FinishSlicedPolygons(job);
    if (d.on && job.stats.on)
        for (int k = 0; k < d.slices; ++k) {
            const EngineRenderStats& f = d.sliceJobs[k].stats.figures;
            job.stats.figures.samplesShaded += f.samplesShaded;
            for (int w = 0; w < kStatWorkCount; ++w) job.stats.figures.workSeconds[w] += f.workSeconds[w];
        }
    d.begun = d.on = false;
}
