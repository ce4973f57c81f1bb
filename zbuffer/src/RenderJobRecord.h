// The job record: everything one host call of RenderImage or RenderStrip works with, from the
// request and the host's settings and view to the band buffers and the state of the current
// pass. It exists for the duration of the call. What the set-up fixes is its own record,
// JobSetup, which a helper that only reads it takes as const. Every stage of the engine
// includes this header and nothing above it; the entry that runs a job is RenderJob.h.
#pragma once
#include <cstdint>
#include "BandBuffers.h"
#include "DeferredRuns.h"
#include "EngineBoundary.h"
#include "EngineStages.h"
#include "JobStats.h"
#include "PassState.h"
#include "SlicedPass.h"

struct LightSource;  // LightModel.h
class BandWorkers;   // BandWorkers.h

enum class PassKind : int { kColour = 1, kDepth = 2, kShadow = 3 };

// What the entry asks for. Image mode takes width and height from the settings.
struct RenderRequest {
    int32_t jobContext = 0;
    HostImage* image = nullptr;
    bool stripMode = false;
    int width = 0, height = 0;    // strip mode only
    int firstRow = 0, lastRow = 0;
    double depthRange = 0;        // strip mode only
};

// Mapping between the host's projected coordinates and sub-pixel columns and rows.
struct Projection {
    double colScale = 0, colOffset = 0, rowScale = 0, rowOffset = 0;
    double depthScale = 1, nearDepth = 0, farDepth = 0;
    double cullLeft = 0, cullRight = 0;    // projected x (image mode) bounds of the image
    double cullTop = 0, cullBottom = 0;    // projected y bounds (image mode)
    double ProjectedX(double column) const { return (column - colOffset) / colScale; }
    double ProjectedY(double row) const { return (row - rowOffset) / rowScale; }
};

// The rows being worked: the current band, or the current stripe of it. Set by the band
// driver before the band's passes; the passes only read it.
struct BandRows {
    int firstRow = 0, lastRow = 0;                // image rows
    int subFirstRow = 0, subLastRow = 0;          // sub-rows
    double topY = 0, bottomY = 0;                 // projected y bounds
};

// The visibility query's tallies per element 0..N (VisibilityQuery.cpp); a render has none.
struct VisibilityTally {
    int32_t* counter = nullptr;     // samples the element shows
    uint8_t* overdrawn = nullptr;   // bit 0x80 >> (e % 8) of byte e / 8: something covered it
    int32_t elements = 0;           // N
    bool countTransparent = false;
};

// What the job's set-up fixes before the first band: the host table and stages, the request,
// sizes and supersampling, the settings and the switches derived from them, materials and
// lights, the view and the projection, and the band plan drawn from the memory budget. The
// set-up steps (JobSetup.h, ProjectionSetup.h, LightSources.h) and the visibility query's own
// set-up fill it; the bands and the passes only read it.
struct JobSetup {
    const EngineHostTable* host = nullptr;
    EngineStages stages;                          // the passes and the shading the job runs
    RenderRequest request;                        // strip mode, job context and image handle
    int width = 0, height = 0, firstRow = 0, lastRow = 0, rowCount = 0;
    int l = 1;
    int subWidth = 0, subHeight = 0, subFirstRow = 0, subLastRow = 0;
    int16_t method = kCountLightsMethod;
    int lightCount = 0, shadowBodyLights = 0;

    RenderSettings settings{};
    bool sunOn = false, shadowPass = false, perLightShadows = false, fragmentStore = false;
    bool transparencyOn = false, texturesOn = false, smoothOn = false, emissionOn = false;
    bool specularOn = false, fogOn = false, spotExponentOn = false;
    int overflowMode = 0;
    double brightness = 1.0;
    double overflowColour[3] = {};
    double fogDensity = 0;

    MaterialRecord* materials = nullptr;  // materialCount + 1 records, record 0 zero
    LightSource* lights = nullptr;        // lightCount + 1 in the shading's frame (LightSources.h)
    int materialCount = 0;

    ViewRecord view{};
    bool perspective = false;
    double sunColour[3] = {}, ambientColour[3] = {}, fogColour[3] = {}, cameraLightColour[3] = {};
    Point3D eye{}, cameraLightDirection{}, sunDirection{};
    Point3D eyeImage{};                           // ModelToEye of the eye point (see ToEyeFrame)
    Projection projection;

    int mostThreads = 1;                          // the threads the budget leaves room for (AllocateBands)
    int bandRows = 0, nBands = 0;
    int stripeRows = 0;                           // rows worked at a time within a band (BandSizing.h)
    int maskBytes = 0;
    int pageLimit = 1000;
    bool nonZeroWinding = true;                   // the rasteriser's fill rule
    VisibilityTally* visibility = nullptr;        // set in the visibility query only
};

// The set-up and what changes while the bands run: the band and its buffers, the pass, the
// colour scale seen so far, the workers and the deferred runs.
struct RenderJob : JobSetup {
    int elementCount = 0;                         // N, elements 1..N in every pass of a band
    double maxChannel = 0;

    BandRows band;                                // the rows being worked
    BandBuffers buffers;

    PassKind passKind = PassKind::kDepth;
    int passLight = 0;                            // 0 the sun, 1..lightCount
    bool tilesInDepthPass = false;                // the depth pass's tiles stand for what it drew so far
    PassState pass;                               // element and polygon being drawn
    bool aborted = false;
    mutable JobStats stats;                       // measurements when asked for (JobStats.h)
    BandWorkers* workers = nullptr;               // while the bands run; null: every step on this thread
    DeferredRuns deferred;                        // colour-pass runs waiting for the workers
    SlicedPass slices;                            // the pass's polygons left to the workers' slices
};
