// The visibility query: the depth pass over every selectable element into depth-only buffers
// that also keep which element each pixel shows, then one report per element. An element is
// visible when it shows at a pixel (counter > 0); overdrawn when it is not and something
// covered it at some pixel.
#include "VisibilityQuery.h"
#include <algorithm>
#include <cstring>
#include "BandSizing.h"
#include "EngineResults.h"
#include "JobSetup.h"
#include "PhysicalMemory.h"
#include "ProjectionSetup.h"
#include "bmManager.h"

namespace {

const EngineHostTable* g_queryHost = nullptr;
EngineStages g_queryStages;

constexpr int kMaxPixels = 32767;

bool HasQuerySlots(const EngineHostTable& host) {
    for (int slot : {kFetchRenderSettings, kFetchView, kCountSelectableElements, kCountMaterials, kFetchMaterial,
                     kReportElementVisibility, kFetchViewWindow, kFetchDepthRange})
        if (!host.slots[slot]) return false;
    return true;
}

// Settings and view of the query: the host's switches, then l = 1, transparency and the
// fragment store on, no shadows, the size the host asked for.
bool ReadQuerySettings(RenderJob& job, int width, int height) {
    HostFunction<kFetchRenderSettings>(*job.host)(&job.settings);
    DeriveSwitches(job);
    job.l = 1;
    job.transparencyOn = job.fragmentStore = true;
    job.shadowPass = job.perLightShadows = false;
    job.sunOn = false;
    job.lightCount = job.shadowBodyLights = 0;
    job.width = width, job.height = height;
    job.firstRow = 0, job.lastRow = height - 1, job.rowCount = height;
    job.subWidth = width, job.subHeight = height, job.subFirstRow = 0, job.subLastRow = height - 1;
    job.maskBytes = 0;
    return ReadView(job) && SetUpProjection(job);
}

// One counter and one bit per element 0..N; a count whose counters don't fit 32 bits fails.
bool AllocateTally(VisibilityTally& t, int32_t elements) {
    const uint64_t counterBytes64 = (static_cast<uint64_t>(elements) + 1) * sizeof(int32_t);
    if (counterBytes64 > 0xFFFFFFFFu) return false;
    const uint32_t counterBytes = static_cast<uint32_t>(counterBytes64);
    const uint32_t bitmapBytes = static_cast<uint32_t>((static_cast<uint64_t>(elements) + 1) / 8 + 1);
    t.counter = static_cast<int32_t*>(bmManager::AllocBlock(counterBytes, 0, 0));
    t.overdrawn = t.counter ? static_cast<uint8_t*>(bmManager::AllocBlock(bitmapBytes, 0, 0)) : nullptr;
    if (!t.overdrawn) return false;
    std::memset(t.counter, 0, counterBytes);
    std::memset(t.overdrawn, 0, bitmapBytes);
    t.elements = elements;
    return true;
}

void FreeTally(VisibilityTally& t) {
    bmManager::Free(&t.counter);
    bmManager::Free(&t.overdrawn);
}

// Depth, fragment head and owner per pixel, the store's three directories; bands as the
// render job sizes them, halved while a band can't be had.
bool AllocateQueryBands(RenderJob& job) {
    BandLayout layout;
    layout.colour = false;
    layout.elementOwner = true;
    layout.fragmentStore = true;
    const uint64_t budget = MemoryBudget(TotalPhysicalMemory(), true);
    BandPlan plan;
    if (!PlanBands(budget, static_cast<uint64_t>(job.width) * BytesPerSubPixel(layout), 1, job.rowCount, &plan))
        return false;
    do {
        const uint64_t pixels = static_cast<uint64_t>(job.width) * plan.bandRows;
        if (pixels <= 0xFFFFFFFFu && job.buffers.Allocate(layout, static_cast<uint32_t>(pixels))) {
            job.bandRows = plan.bandRows;
            job.nBands = plan.nBands;
            job.buffers.fragments.pageLimit = job.pageLimit;
            return true;
        }
    } while (HalveBands(job.rowCount, &plan));
    return false;
}

void RunQueryBand(RenderJob& job, int firstRow) {
    job.band.firstRow = firstRow;
    job.band.lastRow = std::min(firstRow + job.bandRows - 1, job.lastRow);
    job.band.subFirstRow = firstRow;
    job.band.subLastRow = job.band.lastRow;
    job.band.topY = job.projection.ProjectedY(job.band.subFirstRow);
    job.band.bottomY = job.projection.ProjectedY(job.band.subLastRow);
    job.buffers.count = static_cast<uint32_t>(job.width) * (job.band.lastRow - firstRow + 1);
    job.buffers.Clear(0, job.subWidth);
    job.passKind = PassKind::kDepth;
    job.passLight = 0;
    for (int32_t e = 1; e <= job.visibility->elements; ++e) job.stages.passes->renderElement(job, e);
}

void Report(const JobSetup& job) {
    const VisibilityTally& t = *job.visibility;
    auto report = HostFunction<kReportElementVisibility>(*job.host);
    for (int32_t e = 1; e <= t.elements; ++e) {
        const bool visible = t.counter[e] > 0;
        const bool overdrawn = !visible && (t.overdrawn[e / 8] & (0x80 >> (e % 8)));
        report(e, visible ? 1 : 0, overdrawn ? 1 : 0);
    }
}

bool RunQuery(RenderJob& job, int width, int height) {
    if (!ReadQuerySettings(job, width, height)) return false;
    const int32_t elements = std::max(0, HostFunction<kCountSelectableElements>(*job.host)());
    job.elementCount = elements;
    if (!AllocateQueryBands(job) || !AllocateTally(*job.visibility, elements) || !LoadMaterials(job)) return false;
    for (int r = job.firstRow; r <= job.lastRow; r += job.bandRows) RunQueryBand(job, r);
    Report(job);
    return true;
}

}  // namespace

void SetVisibilityHost(const EngineHostTable* host, const EngineStages& stages) {
    g_queryHost = host;
    g_queryStages = stages;
}

int16_t RunVisibilityQuery(const EngineHostTable& host, const EngineStages& stages, int32_t width, int32_t height,
                           bool countTransparent) {
    const int w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);  // 16-bit arguments
    if (!stages.passes || !HasQuerySlots(host) || w < 1 || h < 1 || w > kMaxPixels || h > kMaxPixels) return kEngineFailure;
    RenderJob job;
    job.host = &host;
    job.stages = stages;
    job.pageLimit = 1000;
    VisibilityTally tally;
    tally.countTransparent = countTransparent;
    job.visibility = &tally;
    const bool ok = RunQuery(job, w, h);
    job.buffers.Free();
    job.pass.FreeWorkArrays();
    FreeTally(tally);
    bmManager::Free(&job.materials);
    return ok ? kEngineOk : kEngineFailure;
}

int16_t VisibilityQuery(int32_t width, int32_t height, int32_t countTransparent) {
    if (!g_queryHost) return kEngineFailure;
    return RunVisibilityQuery(*g_queryHost, g_queryStages, width, height, (countTransparent & 0xFF) != 0);
}
