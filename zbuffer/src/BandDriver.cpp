#include "BandDriver.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include "BandWorkers.h"
#include "BoxSum.h"
#include "HostImagePixels.h"
#include "PixelRules.h"

namespace {

uint32_t BandSubPixels(const RenderJob& job) {
    return static_cast<uint32_t>(job.subWidth) * (job.band.subLastRow - job.band.subFirstRow + 1);
}

// Byte b as a colour channel, b / 255 in float.
struct ChannelTable {
    float value[256];
    ChannelTable() {
        for (int b = 0; b < 256; ++b) value[b] = b / 255.0f;
    }
};
const ChannelTable kChannel;

// The band's pieces of image rows (or of sub-rows) on the job's threads: piece(first, end)
// for each, rows relative to the band; all on this thread without workers.
template <class Piece>
void ShareRows(const RenderJob& job, int rows, int64_t rowSamples, const Piece& piece) {
    if (!job.workers) {
        piece(0, rows);
        return;
    }
    const int pieces = PiecesOfRows(rows, rowSamples, job.workers->Threads());
    job.workers->Share(pieces, [&](int k) { piece(PieceStart(rows, pieces, k), PieceStart(rows, pieces, k + 1)); });
}

// Every image pixel's colour goes to all l x l of its sub-pixels: the first sub-row of each
// image row is written, the others are copies of it. Plain stores: a stripe's buffers stay in
// the caches for its passes (BandSizing.h), and plain stores measured as fast as streaming ones
// even over a whole band far larger than the caches.
void FillImageRows(const RenderJob& job, int first, int end) {
    HostImageHeader* header = *job.request.image;
    const int l = job.l, width = job.width;
    const size_t subRowFloats = 3 * static_cast<size_t>(job.subWidth);
    float* out = job.buffers.colour + static_cast<size_t>(first) * l * subRowFloats;
    for (int y = job.band.firstRow + first; y < job.band.firstRow + end; ++y) {
        const uint8_t* pixel = ImageRow(header, y);
        float* rowStart = out;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const float r = kChannel.value[pixel[1]], g = kChannel.value[pixel[2]], b = kChannel.value[pixel[3]];
            for (int k = 0; k < l; ++k, out += 3) out[0] = r, out[1] = g, out[2] = b;
        }
        for (int s = 1; s < l; ++s, out += subRowFloats) std::memcpy(out, rowStart, subRowFloats * sizeof(float));
    }
}

// The band's buffers cleared on the job's threads, by rows of depth tiles.
void ClearBuffers(RenderJob& job) {
    BandBuffers& b = job.buffers;
    if (!job.workers || job.subWidth <= 0 || b.count % job.subWidth != 0) {
        b.Clear(job.maskBytes, job.subWidth);
        return;
    }
    const bool whole = b.BeginClear(job.subWidth);
    ShareRows(job, b.TileRows(job.subWidth), static_cast<int64_t>(job.subWidth) * DepthTiles::kRows,
              [&](int first, int end) { b.ClearTileRows(job.maskBytes, job.subWidth, whole, first, end); });
    b.EndClear();
}

void FillColoursFromImage(RenderJob& job) {
    ShareRows(job, job.band.lastRow - job.band.firstRow + 1, static_cast<int64_t>(job.subWidth) * job.l,
              [&](int first, int end) { FillImageRows(job, first, end); });
}

// Colour of sub-pixel v seen through its fragment list, farthest fragment first.
inline void ThroughFragments(BandBuffers& b, uint32_t v, double colour[3]) {
    for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f)) {
        const float* F = b.fragments.Colour(f);
        double T = b.fragments.Transmittance(f);
        for (int i = 0; i < 3; ++i) colour[i] = (1 - T) * F[i] + T * colour[i];
    }
}

void TakeTiles(RenderJob& job) {
    job.buffers.tiles.Take(job.buffers.depth, job.subWidth, BandSubPixels(job) / job.subWidth);
}

// The depth pass's order of the elements, near to far by the extents that the depth passes of
// earlier bands and stripes noted (Rasteriser.h), or null for 1..N. Only where the pass keeps
// depths alone in image mode, whose depths are the nearest of each sample's whatever the
// order, and for a model of few enough elements that sorting them per band costs nothing.
constexpr int kMostElementsReordered = 4096;
constexpr int kNearPart = 3;  // the depth pass takes its tiles after the nearest third

const int32_t* NearToFar(RenderJob& job) {
    PassState& s = job.pass;
    const int n = job.elementCount;
    if (job.request.stripMode || job.buffers.fragmentHead || job.visibility || n < 2 || n > kMostElementsReordered ||
        n > s.seenCount || !std::isfinite(*std::min_element(s.nearestSeen.data, s.nearestSeen.data + n)) ||
        !s.depthOrder.Reserve(n, 1024))
        return nullptr;
    int32_t* order = s.depthOrder.data;
    std::iota(order, order + n, 1);
    const double* nearest = s.nearestSeen.data;
    std::stable_sort(order, order + n, [nearest](int32_t a, int32_t b) { return nearest[a - 1] < nearest[b - 1]; });
    return order;
}

// What the pass left to the workers, done (PassStage::endPass).
void EndPassWork(RenderJob& job) {
    if (job.stages.passes->endPass) job.stages.passes->endPass(job);
}

void RunPass(RenderJob& job, PassKind kind, int light) {
    double start = job.stats.Start();
    job.passKind = kind;
    job.passLight = light;
    // Near to far, the depth pass takes its tiles part of the way: the farther elements' polygons
    // and rows behind them are then skipped (Rasteriser.cpp).
    const int32_t* order = kind == PassKind::kDepth ? NearToFar(job) : nullptr;
    const int64_t tilesAt = order ? job.elementCount / kNearPart : -1;
    // 64 bits: a host that counts INT32_MAX elements gets them all, and the loop ends.
    for (int64_t k = 0; k < job.elementCount && !job.aborted; ++k) {
        if (k == tilesAt) EndPassWork(job), TakeTiles(job), job.tilesInDepthPass = true;
        job.stages.passes->renderElement(job, order ? order[k] : static_cast<int32_t>(k + 1));
    }
    EndPassWork(job);
    FinishDeferredRuns(job);  // the colour pass's runs on the workers
    job.tilesInDepthPass = false;
    job.stats.Phase(kind == PassKind::kDepth ? kStatDepthPass : kind == PassKind::kShadow ? kStatShadowPass : kStatColourPass,
                    start);
}

// The band's sub-pixels on the job's threads, a range of whole sub-rows per piece: each
// sub-pixel's fragments are its own, so no two pieces touch one.
template <class Piece>
void ShareSubPixels(RenderJob& job, const Piece& piece) {
    const uint32_t subWidth = static_cast<uint32_t>(job.subWidth);
    ShareRows(job, static_cast<int>(BandSubPixels(job) / subWidth), subWidth,
              [&](int first, int end) { piece(first * subWidth, end * subWidth); });
}

// Marks light k in the mask of every sub-pixel and fragment whose shadow counter is > 0.
void RecordShadowBits(RenderJob& job, int k) {
    BandBuffers& b = job.buffers;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (k % 8));
    const int byte = k / 8;
    ShareSubPixels(job, [&](uint32_t from, uint32_t to) {
        for (uint32_t v = from; v < to; ++v) {
            if (b.counter[v] > 0) b.mask[v * job.maskBytes + byte] |= bit;
            if (!b.fragmentHead) continue;
            for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f))
                if (b.fragments.Counter(f) > 0) b.fragments.Mask(f)[byte] |= bit;
        }
    });
}

void ZeroShadowCounters(RenderJob& job) {
    BandBuffers& b = job.buffers;
    ShareSubPixels(job, [&](uint32_t from, uint32_t to) {
        std::fill(b.counter + from, b.counter + to, 0);
        if (!b.fragmentHead) return;
        for (uint32_t v = from; v < to; ++v)
            for (int32_t f = b.fragmentHead[v]; f >= 0; f = b.fragments.Next(f)) b.fragments.Counter(f) = 0;
    });
}

void RunPasses(RenderJob& job) {
    bool masks = job.buffers.mask != nullptr;
    // Counted here, after the set-up: the host may add shadow bodies while it prepares them.
    job.elementCount = std::max(0, HostFunction<kCountRenderElements>(*job.host)());
    job.stages.passes->beginBandPasses(job);
    RunPass(job, PassKind::kDepth, 0);
    if (!job.aborted) TakeTiles(job);
    if (job.shadowPass && !job.aborted) RunPass(job, PassKind::kShadow, 0);
    if (masks)
        RecordShadowBits(job, 0);
    else if (!job.aborted)
        RunPass(job, PassKind::kColour, 0);
    if (job.perLightShadows)
        for (int k = 1; k <= job.lightCount && !job.aborted; ++k) {
            ZeroShadowCounters(job);
            RunPass(job, PassKind::kShadow, k);
            RecordShadowBits(job, k);
        }
    if (masks && !job.aborted) RunPass(job, PassKind::kColour, 0);
}

}  // namespace

void BeginBand(RenderJob& job, int firstRow, int lastRow) {
    job.band.firstRow = firstRow;
    job.band.lastRow = lastRow;
    job.band.subFirstRow = job.l * firstRow;
    job.band.subLastRow = job.l * (job.band.lastRow + 1) - 1;
    job.band.topY = job.projection.ProjectedY(job.band.subFirstRow);
    job.band.bottomY = job.projection.ProjectedY(job.band.subLastRow);
    job.buffers.count = BandSubPixels(job);
    ClearBuffers(job);
    job.buffers.tiles.Begin(job.subWidth, job.band.subLastRow - job.band.subFirstRow + 1, kFarDepth);
    FillColoursFromImage(job);
}

namespace {

// Image rows first..end-1 of the band (relative to it) into the image; raises *maxChannel.
// Locals throughout: the pixel writes are byte stores, which may alias anything in memory.
void ResolveRows(RenderJob& job, int first, int end, double* maxChannelOut) {
    BandBuffers& b = job.buffers;
    const PixelRules rules{job.overflowMode, job.brightness,
                           {job.overflowColour[0], job.overflowColour[1], job.overflowColour[2]}};
    const int l = job.l, width = job.width, subWidth = job.subWidth, mode = job.overflowMode;
    const double weight = 1.0 / (l * l);
    const float* const colours = b.colour;
    const bool fragments = b.fragmentHead != nullptr;
    double maxChannel = *maxChannelOut;
    for (int y = job.band.firstRow + first; y < job.band.firstRow + end; ++y) {
        uint8_t* pixel = ImageRow(*job.request.image, y);
        const uint32_t rowBase = static_cast<uint32_t>(y - job.band.firstRow) * l * subWidth;
        if (!fragments) {
            ResolveRow(colours + 3 * rowBase, l, subWidth, width, rules, pixel, &maxChannel);
            continue;
        }
        for (int x = 0; x < width; ++x, pixel += 4) {
            double sum[3] = {0, 0, 0};
            for (int sy = 0; sy < l; ++sy) {
                uint32_t v = rowBase + sy * subWidth + x * l;
                for (int sx = 0; sx < l; ++sx, ++v) {
                    const float* c = colours + 3 * v;
                    double colour[3] = {c[0], c[1], c[2]};
                    ThroughFragments(b, v, colour);
                    for (int i = 0; i < 3; ++i) sum[i] += colour[i] * weight;
                }
            }
            ApplyOverflowRule(rules, sum, &maxChannel);
            WritePixel(pixel, sum, mode);
        }
    }
    *maxChannelOut = maxChannel;
}

}  // namespace

// Each piece keeps the largest channel of its own rows; the largest of them all is the one the
// rows in order would have given.
void ResolveBand(RenderJob& job) {
    const int rows = job.band.lastRow - job.band.firstRow + 1;
    if (!job.workers) {
        ResolveRows(job, 0, rows, &job.maxChannel);
        return;
    }
    const int pieces = PiecesOfRows(rows, static_cast<int64_t>(job.subWidth) * job.l, job.workers->Threads());
    double largest[4 * kMostThreads];
    std::fill(largest, largest + pieces, job.maxChannel);
    job.workers->Share(pieces, [&](int k) {
        ResolveRows(job, PieceStart(rows, pieces, k), PieceStart(rows, pieces, k + 1), &largest[k]);
    });
    job.maxChannel = *std::max_element(largest, largest + pieces);
}

int BandLastRow(const JobSetup& job, int firstRow) { return std::min(firstRow + job.bandRows - 1, job.lastRow); }

namespace {

// Rows first..last of the current band (all of it, or one stripe): clear, passes, resolve.
void WorkRows(RenderJob& job, int first, int last) {
    double start = job.stats.Start();
    BeginBand(job, first, last);
    job.stats.Phase(kStatClear, start);
    RunPasses(job);
    if (job.aborted) return;
    start = job.stats.Start();
    ResolveBand(job);
    job.stats.Phase(kStatResolve, start);
}

// Every band in turn; false when the job was aborted.
bool RunEveryBand(RenderJob& job) {
    auto rowsDone = HostFunction<kRowsDone>(*job.host);
    const int stripeRows = job.stripeRows > 0 ? std::min(job.stripeRows, job.bandRows) : job.bandRows;
    for (int r = job.firstRow; r <= job.lastRow && !job.aborted; r += job.bandRows) {
        const int bandLast = BandLastRow(job, r);
        for (int s = r; s <= bandLast && !job.aborted; s += stripeRows)
            WorkRows(job, s, std::min(s + stripeRows - 1, bandLast));
        if (job.aborted) break;
        RowsRect rows{static_cast<int16_t>(r), 0, static_cast<int16_t>(bandLast + 1), static_cast<int16_t>(job.width)};
        rowsDone(job.request.jobContext, job.request.image, &rows);
    }
    return !job.aborted;
}

}  // namespace

static_assert(kMostThreads <= kStatMostThreads, "the figures report on every thread");

bool RunBands(RenderJob& job) {
    // As many workers as pay for their start (ThreadCount.h), started at the first piece of
    // work worth sharing and kept for every band and pass; they end with the bands, before the
    // job's clean-up and its answer to the host.
    const int64_t sharedSubPixels = static_cast<int64_t>(job.subWidth) * job.rowCount * job.l;
    const int most = std::min(JobThreadCount(), job.mostThreads);
    const int threads = WorkersAlways() ? most : ThreadsThatPay(sharedSubPixels, most);
    BandWorkers workers(threads);
    workers.TimeRounds(job.stats.on);
    job.workers = workers.Threads() > 1 ? &workers : nullptr;
    const bool done = RunEveryBand(job);
    EngineRenderStats& figures = job.stats.figures;
    figures.threads = workers.ThreadsStarted();
    figures.sharedSeconds = workers.SharedTicks();  // ticks until JobStats::Finish
    for (int t = 0; t < figures.threads; ++t) figures.busySeconds[t] = workers.BusyTicks(t);
    job.workers = nullptr;
    return done;
}

void RescaleImage(RenderJob& job) {
    if (job.overflowMode != 3 || !(job.maxChannel > 1) || job.lastRow != job.height - 1) return;
    for (int y = 0; y < job.height; ++y) {
        uint8_t* pixel = ImageRow(*job.request.image, y);
        for (int x = 0; x < job.width; ++x, pixel += 4) RescalePixel(pixel, job.maxChannel);
    }
}
