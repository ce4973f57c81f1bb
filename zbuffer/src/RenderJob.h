// The render job: one host call of RenderImage or RenderStrip, from reading the host's settings
// and view to the last band's RowsDone. Everything the passes need lives in RenderJob, which
// exists for the duration of the call; only the light count of the last job outlives it.
//
// Result codes: kEngineOk, or kEngineFailure with every block of the job freed.
#pragma once
#include <cstdint>
#include "BandBuffers.h"
#include "EngineHostTable.h"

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

struct RenderJob {
    const EngineHostTable* host = nullptr;
    RenderRequest request;
    bool stripMode = false;
    int32_t jobContext = 0;
    HostImage* image = nullptr;
    int width = 0, height = 0, firstRow = 0, lastRow = 0, rowCount = 0;
    int l = 1;
    int subWidth = 0, subHeight = 0, subFirstRow = 0, subLastRow = 0;
    int16_t method = 372;
    int lightCount = 0, shadowBodyLights = 0;
    int elementCount = 0;                         // N, elements 1..N in every pass of a band

    RenderSettings settings{};
    bool sunOn = false, shadowPass = false, perLightShadows = false, fragmentStore = false;
    bool transparencyOn = false, texturesOn = false, smoothOn = false, emissionOn = false;
    bool specularOn = false, fogOn = false, spotExponentOn = false;
    int overflowMode = 0;
    double brightness = 1.0;
    double maxChannel = 0;
    double overflowColour[3] = {};
    double fogDensity = 0;

    MaterialRecord* materials = nullptr;  // materialCount + 1 records, record 0 zero
    int materialCount = 0;

    ViewRecord view{};
    bool perspective = false;
    double sunColour[3] = {}, ambientColour[3] = {}, fogColour[3] = {}, cameraLightColour[3] = {};
    Point3D eye{}, cameraLightDirection{}, sunDirection{};
    Projection projection;

    int bandRows = 0, nBands = 0;
    int bandFirstRow = 0, bandLastRow = 0;        // image rows of the current band
    int bandSubFirstRow = 0, bandSubLastRow = 0;
    double bandTopY = 0, bandBottomY = 0;         // projected y bounds of the band
    int maskBytes = 0;
    BandBuffers buffers;

    PassKind passKind = PassKind::kDepth;
    int passLight = 0;                            // 0 the sun, 1..lightCount
    bool aborted = false;
    int pageLimit = 1000;
    bool nonZeroWinding = true;                   // the rasteriser's fill rule
};

// Runs a whole job against the host table; the result code of the entry.
int16_t RunRenderJob(const EngineHostTable& host, const RenderRequest& request);

// RenderStrip with rows 0..0: registers the visibility callback with the light count of the
// last job and answers the host's result.
int16_t RegisterVisibilityOnly(const EngineHostTable& host);

// The light count of the last job (0 before any).
int LastJobLightCount();
