// The stages a job runs through, as tables of function addresses the job holds: the per-element
// work of the passes (traversal and rasteriser) and the shading of a visible sample. The job's
// driver knows only these tables, so the libraries depend one way (passes and shading on the
// job's parts, never the reverse) and a test hands in a recorder or a probe at run time.
#pragma once
#include <cstdint>

struct RenderJob;
struct RunRow;
struct RunSample;
struct ShadeInput;
struct ShadeResult;

struct PassStage {
    // Before the passes of each band (or stripe): forgets what the last band's passes noted.
    void (*beginBandPasses)(RenderJob& job);
    // Element `element` in the job's current pass; may set job.aborted to stop the driver.
    void (*renderElement)(RenderJob& job, int32_t element);
    // After the pass's last element (also when it was aborted): what the elements left to the
    // workers is done. Null: nothing is left.
    void (*endPass)(RenderJob& job) = nullptr;
};

// One sample of a run shaded on its own (the passes' rule, PixelPass.h).
using ShadeOneOfRun = void (*)(RenderJob& job, const RunRow& row, const RunSample& sample, bool smooth);

struct ShadingStage {
    void (*shadePixel)(RenderJob& job, const ShadeInput& in, ShadeResult& out);
    // Up to kRunLength samples of a row, each as `one` would shade it (Shading.h).
    void (*shadeRun)(RenderJob& job, const RunRow& row, const RunSample* samples, int count, bool smooth,
                     ShadeOneOfRun one);
    // Whether both may run on a worker for a polygon without engine texture or host shader
    // whose samples come with their surface point: then they call no host function. A stage
    // that does not say so shades on the host's thread.
    bool onWorkers = false;
};

struct EngineStages {
    const PassStage* passes = nullptr;
    const ShadingStage* shading = nullptr;
};

// The engine's own stages (SceneTraversal.cpp, ShadeRun.cpp); only a program that links the
// passes and the shading libraries may name them.
extern const PassStage kScanlinePasses;
extern const ShadingStage kLightModelShading;
inline EngineStages DepthpaintStages() { return EngineStages{&kScanlinePasses, &kLightModelShading}; }
