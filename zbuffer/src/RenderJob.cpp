// A job from the entry to the clean-up: set-up steps in the order the host expects its calls,
// then the bands; every path out frees what the job took.
#include "RenderJob.h"
#include <initializer_list>
#include "BandDriver.h"
#include "EngineResults.h"
#include "JobSetup.h"
#include "LightSources.h"
#include "ProjectionSetup.h"
#include "VisibilityQuery.h"
#include "bmManager.h"

namespace {

int lastLightCount = 0;

// The slots every job calls; the others are checked where a job needs them.
bool HasRequiredSlots(const EngineHostTable& host) {
    for (int slot : {kFetchRenderSettings, kCountLights, kCountMaterials, kFetchMaterial, kFetchView,
                     kCountRenderElements, kRowsDone})
        if (!host.slots[slot]) return false;
    return true;
}

bool RunSteps(RenderJob& job) {
    if (!ReadSettings(job)) return false;
    lastLightCount = job.lightCount;
    return PrepareShadowBodies(job) && LoadMaterials(job) && ReadView(job) && LoadLightSources(job) &&
           SetUpProjection(job) && AllocateBands(job) && RunBands(job);
}

void CleanUp(RenderJob& job) {
    job.buffers.Free();
    job.deferred.Free();
    job.slices.Free();
    job.pass.FreeWorkArrays();
    FreeLightSources(job);
    bmManager::Free(&job.materials);
}

}  // namespace

int LastJobLightCount() { return lastLightCount; }

int16_t RunRenderJob(const EngineHostTable& host, const RenderRequest& request, const EngineStages& stages) {
    if (!stages.passes || !stages.shading || !HasRequiredSlots(host) || !request.image || !*request.image) return kEngineFailure;
    RenderJob job;
    job.host = &host;
    job.stages = stages;
    job.request = request;
    job.pageLimit = 1000;
    job.stats.Begin(StatsWanted());
    SetVisibilityHost(&host, stages);  // what a query registered by this job works through
    bool ok = RunSteps(job);
    if (job.stats.on) {
        job.stats.Finish();
        job.stats.figures.bands = job.nBands;
        job.stats.figures.stripesPerBand = job.stripeRows > 0 ? (job.bandRows + job.stripeRows - 1) / job.stripeRows : 1;
        KeepJobStats(job.stats.figures);
    }
    if (ok) RescaleImage(job);  // the image handle itself goes back unchanged
    CleanUp(job);
    return ok ? kEngineOk : kEngineFailure;
}

int16_t RegisterVisibilityOnly(const EngineHostTable& host, const EngineStages& stages) {
    auto registerCallback = HostFunction<kRegisterVisibilityCallback>(host);
    if (!registerCallback) return kEngineFailure;
    SetVisibilityHost(&host, stages);
    return static_cast<int16_t>(registerCallback(lastLightCount, 1, VisibilityQuery));
}
