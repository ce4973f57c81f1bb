/*
 * Lets the real scanline passes run with a shading stage that logs instead of lighting. Each
 * shaded sample appends one record of the band buffers' state to g_shadeCalls, in call order, and
 * leaves with its material's plain colour. Nothing here empties the log, so records of earlier
 * passes stay in front.
 */
#include "ProbeShading.h"
#include "PixelPass.h"
#include "Shading.h"

std::vector<ShadeCall> g_shadeCalls;

namespace {

void ProbePixel(RenderJob& job, const ShadeInput& in, ShadeResult& out) {
    BandBuffers& b = const_cast<BandBuffers&>(job.buffers);
    ShadeCall call{};
    call.column = static_cast<int>(in.column);
    call.row = static_cast<int>(in.row);
    call.normal = in.normal;
    call.material = job.pass.material;
    call.fragment = in.fragment >= 0;
    // A fragment has a shadow counter of its own, apart from its sample's.
    if (in.fragment >= 0)
        call.counter = b.fragments.counter ? b.fragments.Counter(in.fragment) : 0;
    else
        call.counter = b.counter ? b.counter[in.subPixel] : 0;
    call.mask0 = in.mask ? in.mask[0] : 0;
    // A negative index ends the list, so an empty one counts 0.
    if (b.fragmentHead)
        for (int32_t f = b.fragmentHead[in.subPixel]; f >= 0; f = b.fragments.Next(f)) ++call.fragments;
    const Projection& m = job.projection;
    // Strip mode exchanges the axes: the row gives x and the column y.
    call.projected = job.request.stripMode ? Point3D{m.ProjectedY(in.row), m.ProjectedX(in.column), -in.depth}
                                           : Point3D{m.ProjectedX(in.column), m.ProjectedY(in.row), -in.depth};
    g_shadeCalls.push_back(call);
    for (int c = 0; c < 3; ++c) out.colour[c] = in.material->surfaceColour[c];
    out.pixelTransparency = 0;
    out.materialTransparency = job.pass.transparentPolygon ? in.material->transparency : 0;
}

// The probe sees every sample of a run one at a time, as the engine's plain path shades them.
void ProbeRun(RenderJob& job, const RunRow& row, const RunSample* samples, int count, bool smooth, ShadeOneOfRun one) {
    for (int i = 0; i < count; ++i) one(job, row, samples[i], smooth);
}

const ShadingStage kProbeShading = {ProbePixel, ProbeRun};

}  // namespace

EngineStages ProbeStages() { return EngineStages{&kScanlinePasses, &kProbeShading}; }
