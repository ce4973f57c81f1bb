/*
 * Builds the job's table of lights from two host records per light. LoadLightSources allocates the
 * table and fetches each light's record, then its parameters; MakeSource merges the pair, settles
 * type and frame, and flags whether the numbers are finite. Loading overwrites job.lights without
 * releasing it, so FreeLightSources has to run before another load.
 */
#include "LightSources.h"
#include <cmath>
#include <cstring>
#include "EyeFrame.h"
#include "HostFetch.h"
#include "LightModel.h"
#include "bmManager.h"

namespace {

bool Finite(const LightSource& l) {
    const double values[] = {l.colour[0], l.colour[1], l.colour[2], l.position.x, l.position.y, l.position.z,
                             l.axis.x, l.axis.y, l.axis.z, l.radius, l.cosInner, l.cosOuter, l.exponent,
                             l.minDistance, l.maxDistance, l.attenuation};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

LightSource MakeSource(const JobSetup& job, const LightRecord& r, const LightParams& p) {
    LightSource l;
    // Integer division drops the last two digits, so 9612 counts as 9600.
    int type = p.typeCode / 100 * 100;
    if (type == kLightLineAlias) type = kLightLine;
    for (int c = 0; c < 3; ++c) l.colour[c] = r.colour[c];
    l.position = Point3D{r.position[0], r.position[1], r.position[2]};
    l.axis = Point3D{r.axis[0], r.axis[1], r.axis[2]};
    l.radius = p.radius, l.cosInner = p.cosInner, l.cosOuter = p.cosOuter, l.exponent = p.exponent;
    l.minDistance = p.minDistance, l.maxDistance = p.maxDistance, l.attenuation = p.attenuation;
    // Position and axis are replaced here and skip the conversion below, which would transform
    // them a second time.
    if (type == kLightCamera && job.perspective) {
        type = kLightSpot;
        l.position = Point3D{0, 0, -job.view.eyeDistance};
        l.axis = job.cameraLightDirection;
    } else if (EyeSpaceJob(job)) {
        if (auto modelToEye = HostFunction<kModelToEye>(*job.host))
            modelToEye(&job.view, &l.position.x, &l.position.y, &l.position.z);
        ToEyeFrame(job, l.axis);
    }
    l.axis = Unit(l.axis);
    // Any other type becomes an omni light, including a camera light outside perspective.
    l.type = type == kLightLine || type == kLightSpot ? type : kLightOmni;
    // Tested last, so a NaN or infinity produced by the conversion or by Unit also counts.
    l.usable = Finite(l);
    return l;
}

}  // namespace

bool LoadLightSources(RenderJob& job) {
    job.lights = nullptr;
    if (job.lightCount < 1) return true;
    const uint32_t bytes = static_cast<uint32_t>(job.lightCount + 1) * sizeof(LightSource);
    job.lights = static_cast<LightSource*>(bmManager::AllocBlock(bytes, 0, 0));
    if (!job.lights) return false;
    // A light whose record or parameters can't be fetched keeps these defaults.
    for (int k = 0; k <= job.lightCount; ++k) job.lights[k] = LightSource{};
    for (int k = 1; k <= job.lightCount; ++k) {
        const LightRecord* record = FetchRecord<kFetchLight, LightRecord>(job, k);
        if (!record) continue;
        const LightRecord r = *record;  // the next fetch may move the host's records
        if (const LightParams* params = FetchRecord<kFetchLightParams, LightParams>(job, k))
            job.lights[k] = MakeSource(job, r, *params);
    }
    return true;
}

void FreeLightSources(RenderJob& job) { bmManager::Free(&job.lights); }
