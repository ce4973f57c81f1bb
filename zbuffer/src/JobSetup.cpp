#include "JobSetup.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "BandSizing.h"
#include "EyeFrame.h"
#include "HostImagePixels.h"
#include "PhysicalMemory.h"
#include "PixelRules.h"
#include "ThreadCount.h"
#include "VisibilityQuery.h"
#include "bmManager.h"

namespace {

constexpr int kMaxSubPixels = 32767;  // sub-pixel columns and rows are 16-bit

template <int S>
auto Host(const JobSetup& job) {
    return HostFunction<S>(*job.host);
}

// Maps the full 16-bit range onto 0..1, with 65535 giving exactly 1.
double Unit16(uint16_t value) { return value / 65535.0; }

bool ValidRows(const JobSetup& job) {
    if (job.width < 1 || job.height < 1) return false;
    if (static_cast<int64_t>(job.l) * job.width > kMaxSubPixels ||
        static_cast<int64_t>(job.l) * job.height > kMaxSubPixels)
        return false;
    if (job.firstRow < 0 || job.firstRow > job.lastRow || job.lastRow >= job.height) return false;
    HostImageHeader* header = job.request.image ? *job.request.image : nullptr;
    return header && ImageStride(header) >= 4u * job.width;
}

}  // namespace

void DeriveSwitches(RenderJob& job) {
    const RenderSettings& s = job.settings;
    job.transparencyOn = s.transparencyOn;
    job.smoothOn = s.smoothOn;
    job.emissionOn = s.emissionOn;
    job.specularOn = s.specularOn;
    job.fogOn = s.fogOn;
    job.spotExponentOn = s.spotExponentOn;
    job.texturesOn = s.texturesOn;
    job.sunOn = s.flags & kSettingSun;
    // Both kinds of shadow need the general permission as well as their own flag.
    job.shadowPass = s.shadowsAllowed && (s.flags & kSettingShadowPass);
    job.perLightShadows = s.shadowsAllowed && (s.flags & kSettingPerLightShadows);
    // Textures need the store too, even with transparency off.
    job.fragmentStore = s.transparencyOn || s.texturesOn;
    job.fogDensity = s.fogDensity;
    job.overflowMode = s.overflowAndBrightness & 3;
    job.brightness = BrightnessFromField(s.overflowAndBrightness);
    for (int c = 0; c < 3; ++c) job.overflowColour[c] = Unit16(s.overflowColour[c]);
    const int16_t l = static_cast<int16_t>(s.supersampling);  // a signed 16-bit factor
    // Zero and negative factors count as 1, so the sizes multiplied by l below never vanish.
    job.l = l < 1 ? 1 : l;
}

bool ReadSettings(RenderJob& job) {
    Host<kFetchRenderSettings>(job)(&job.settings);
    DeriveSwitches(job);
    const RenderRequest& r = job.request;
    if (job.request.stripMode) {
        job.width = r.width, job.height = r.height, job.firstRow = r.firstRow, job.lastRow = r.lastRow;
        // NaN passes the comparison with 0, so only isfinite keeps it out.
        if (!(r.depthRange != 0 && std::isfinite(r.depthRange))) return false;
    } else {
        job.width = job.settings.width, job.height = job.settings.height;
        job.firstRow = 0, job.lastRow = job.height - 1;
    }
    if (!ValidRows(job)) return false;
    job.rowCount = job.lastRow - job.firstRow + 1;
    job.subWidth = job.l * job.width;
    job.subHeight = job.l * job.height;
    job.subFirstRow = job.l * job.firstRow;
    // The last sub-row of the last pixel row, inclusive: with l = 3, rows 10 to 19 become sub-rows
    // 30 to 59.
    job.subLastRow = job.l * (job.lastRow + 1) - 1;

    // The host's count is kept even when the lights are switched off; only lightCount then drops
    // to 0.
    job.shadowBodyLights = static_cast<int16_t>(Host<kCountLights>(job)(job.method));
    if (job.shadowBodyLights < 0) job.shadowBodyLights = 0;
    job.lightCount = (job.settings.flags & kSettingLights) ? job.shadowBodyLights : 0;
    // Room for bits 0 to lightCount: 7 lights fit in 1 byte, 8 take 2, and no lights still take 1.
    job.maskBytes = job.lightCount / 8 + 1;
    return true;
}

bool PrepareShadowBodies(RenderJob& job) {
    if (job.request.stripMode || !(job.shadowPass || job.perLightShadows)) return true;
    auto query = Host<kQueryShadowBodies>(job);
    auto registerCallback = Host<kRegisterVisibilityCallback>(job);
    if (!query || !registerCallback) return false;
    // The callback is registered only when the query answers 0. Any other answer is no failure:
    // the job goes on without a callback.
    if (query(job.lightCount) == 0 && registerCallback(job.lightCount, 1, VisibilityQuery) != 0)
        job.aborted = true;
    return !job.aborted;
}

bool LoadMaterials(RenderJob& job) {
    job.materialCount = static_cast<int16_t>(Host<kCountMaterials>(job)());
    if (job.materialCount < 1) return false;
    // Material numbers start at 1, so there is one record more than the count, and record 0 stays
    // zeroed.
    uint32_t bytes = (job.materialCount + 1) * sizeof(MaterialRecord);
    job.materials = static_cast<MaterialRecord*>(bmManager::AllocBlock(bytes, 0, 0));
    if (!job.materials) return false;
    std::memset(job.materials, 0, bytes);
    for (int i = 1; i <= job.materialCount; ++i) Host<kFetchMaterial>(job)(i, &job.materials[i]);
    return true;
}

namespace {

void Normalise(Point3D& p) {
    double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A zero vector is left as it is, which avoids a division by zero.
    if (length > 0) p.x /= length, p.y /= length, p.z /= length;
}

// The camera light and the sun as directions in the frame of the normals, turned by the same
// ToEyeFrame as the normals (EyeFrame.h); a parallel view keeps model coordinates.
bool ReadEyeAndLights(RenderJob& job) {
    const ViewRecord& v = job.view;
    bool eyeSpace = job.request.stripMode || job.perspective;
    auto eyeToModel = Host<kEyeToModel>(job);
    auto modelToEye = Host<kModelToEye>(job);
    if (eyeSpace && (!eyeToModel || !modelToEye)) return false;
    job.eye = Point3D{0, 0, 0};
    // The eye is the origin of the eye frame, taken back to model coordinates.
    if (eyeSpace) eyeToModel(&v, &job.eye.x, &job.eye.y, &job.eye.z);
    job.eyeImage = job.eye;
    // Turning the eye forward again gives the offset that ToEyeFrame subtracts, so eye and
    // eyeImage must both be set before the directions below are turned. In a parallel view both
    // stay 0.
    if (eyeSpace) modelToEye(&v, &job.eyeImage.x, &job.eyeImage.y, &job.eyeImage.z);
    Point3D& light = job.cameraLightDirection;
    if (job.perspective) {
        light = Point3D{v.lightPointX, v.lightPointY, v.viewDirX};
        ToEyeFrame(job, light);
    } else {
        light = Point3D{-v.viewDirX, -v.viewDirY, -v.viewDirZ};
        Normalise(light);
        ToEyeFrame(job, light);  // strip mode; a parallel view stays in model coordinates
    }
    Point3D& sun = job.sunDirection;
    sun = Point3D{-v.sunDirection[0], -v.sunDirection[1], -v.sunDirection[2]};
    ToEyeFrame(job, sun);
    return true;
}

}  // namespace

bool ReadView(RenderJob& job) {
    Host<kFetchView>(job)(&job.view);
    const ViewRecord& v = job.view;
    job.perspective = v.projectionKind == kProjectionPerspective;
    // Only views with an eye frame need a usable eye distance; a parallel view is accepted with
    // any value.
    if ((job.request.stripMode || job.perspective) && !(v.eyeDistance != 0 && std::isfinite(v.eyeDistance)))
        return false;
    for (int c = 0; c < 3; ++c) {
        job.sunColour[c] = Unit16(v.sunColour[c]);
        job.ambientColour[c] = Unit16(v.ambientColour[c]);
        job.fogColour[c] = Unit16(v.fogColour[c]);
        // The camera light has a quarter of the sun's strength in the sun's colour: a full channel
        // gives 0.25.
        job.cameraLightColour[c] = job.sunColour[c] * 0.25;
    }
    return ReadEyeAndLights(job);
}

namespace {

// What the job's threads take besides the band buffers, at most: the sliced passes' batches and
// a job record per slice (SlicedPass.h), and the slots of the deferred runs (DeferredRuns.h).
uint64_t ThreadsMemory(int threads) {
    if (threads < 2) return 0;
    const uint64_t batch = kSlicedPolygonsPerBatch * sizeof(SlicedPolygon) +
                           kSlicedEdgesPerBatch * (sizeof(PolygonEdge) + sizeof(EdgeCacheEntry));
    return kBatchRing * batch + static_cast<uint64_t>(kSlicesPerThread) * threads * sizeof(RenderJob) +
           kDeferredRunsPerBatch * kDeferredSlotBytes + 32;
}

// The threads' memory comes out of the budget, but only where it leaves three quarters of it
// for the bands: a smaller budget runs the job on the host's thread alone, as before.
uint64_t BudgetLessThreads(RenderJob& job, uint64_t budget) {
    const uint64_t threads = ThreadsMemory(JobThreadCount());
    job.mostThreads = threads > 0 && threads <= budget / 4 ? JobThreadCount() : 1;
    return job.mostThreads > 1 ? budget - threads : budget;
}

// The store's pages come on top of the band buffers: together they stay within the budget the
// job had before halving it for the store (job.pageLimit pages at most).
int FragmentPageLimit(const RenderJob& job, uint64_t bandBudget, uint64_t bandBytes) {
    if (!job.fragmentStore) return 0;
    uint64_t whole = MemoryBudget(TotalPhysicalMemory(), false);
    uint64_t used = std::max(bandBytes, bandBudget);
    // Unsigned, so the difference is taken only when it is positive. With 256 MiB in all and 128
    // MiB used, 128 MiB remain, which is 256 pages of 524288 bytes.
    uint64_t room = whole > used ? whole - used : 0;
    uint64_t pages = room / job.buffers.fragments.PageBytes();
    return static_cast<int>(std::min<uint64_t>(pages, static_cast<uint64_t>(std::max(job.pageLimit, 0))));
}

}  // namespace

bool AllocateBands(RenderJob& job) {
    BandLayout layout;
    layout.shadowCounter = job.shadowPass || job.perLightShadows;
    layout.shadowMask = job.perLightShadows;
    layout.maskBytes = job.maskBytes;
    layout.fragmentStore = job.fragmentStore;
    const uint64_t jobBudget = MemoryBudget(TotalPhysicalMemory(), job.fragmentStore);
    const uint64_t budget = BudgetLessThreads(job, jobBudget);  // for the band buffers
    uint64_t bytesPerSubRow = static_cast<uint64_t>(job.subWidth) * BytesPerSubPixel(layout);
    BandPlan plan;
    if (!PlanBands(budget, bytesPerSubRow, job.l, job.rowCount, &plan)) return false;
    // A budget the address space can't serve in one piece: fewer rows per band, then retry.
    do {
        uint64_t subPixels = static_cast<uint64_t>(job.subWidth) * job.l * plan.bandRows;
        if (subPixels <= 0xFFFFFFFFu && job.buffers.Allocate(layout, static_cast<uint32_t>(subPixels))) {
            job.bandRows = plan.bandRows;
            job.nBands = plan.nBands;
            job.stripeRows = StripeRows(bytesPerSubRow * job.l, plan.bandRows);
            job.buffers.fragments.pageLimit = FragmentPageLimit(job, jobBudget, subPixels * BytesPerSubPixel(layout));
            return true;
        }
    } while (HalveBands(job.rowCount, &plan));
    return false;
}
