// Where a render engine's time went in its last job, for benchmarks and `modhost render
// --stats`. The render engine exports DepthpaintRenderStats(collect): collect = 1 makes the
// following jobs measure themselves, 0 stops it; either way it answers the figures of the
// last job that measured (zero before any). Measuring costs a timer read per pass, band and
// polygon; counters are kept only while measuring too. No part of the host's interface.
#pragma once
#include <cstddef>
#include <cstdint>

enum EngineStatPhase : int {
    kStatClear = 0,      // band clear and background fill
    kStatDepthPass,
    kStatShadowPass,     // every shadow pass of the band
    kStatColourPass,
    kStatResolve,        // sub-pixels into the image
    kStatPhaseCount
};

enum EngineStatWork : int {
    kWorkPolygonSetUp = 0,  // element and polygon fetches, culling, material and vertex normals
    kWorkEdgeSetUp,         // edge cache entries (their host fetches included)
    kWorkSpanFill,          // scan conversion and the depth test, shading excluded
    kWorkShading,           // ShadePixel and what the colour pass computes for it
    kStatWorkCount
};

constexpr int kStatMostThreads = 64;  // the most threads a job reports on

struct EngineRenderStats {
    int32_t bands;
    int32_t measured;                     // 1 when the figures are of a measured job
    double phaseSeconds[kStatPhaseCount];
    double workSeconds[kStatWorkCount];
    int64_t hostFetches;                  // fetch and transform calls of the passes
    int64_t polygons;                     // polygons that reached the rasteriser
    int64_t edgesSetUp;
    int64_t samplesShaded;
    int32_t stripesPerBand;               // a large band is worked in stripes (1: whole)
    int64_t polygonsHidden;               // of `polygons`, skipped whole behind the stored depths
    int64_t elementsHidden;               // elements the passes after the depth pass skipped whole
    int32_t threads;                      // the host's thread and the job's workers (1: no worker)
    // Work shared among the threads (the rounds the host's thread hands out and waits for):
    // how long those rounds took, and how long each thread worked on their pieces, 0 the
    // host's thread and 1..threads-1 the workers (0 beyond).
    double sharedSeconds;
    double busySeconds[kStatMostThreads];
};
#if defined(_WIN32)  // the module's export; native test builds lay 64-bit fields out their own way
static_assert(offsetof(EngineRenderStats, threads) == 136 && offsetof(EngineRenderStats, sharedSeconds) == 144 &&
                  sizeof(EngineRenderStats) == 152 + 8 * kStatMostThreads,
              "the figures' layout is the one modhost and the benchmark read");
#endif

typedef const EngineRenderStats* (*DepthpaintRenderStatsFn)(int32_t collect);
#define DEPTHPAINT_RENDER_STATS_EXPORT "DepthpaintRenderStats"
