// The shading entry of the colour pass: the colour of one visible sample of the current
// polygon (an opaque sub-pixel or a transparent fragment). Its inputs are the job (view,
// lights, switches), the polygon's state in job.pass and what ShadeInput names; it yields the
// colour and the two transparency terms from which a fragment's transmittance follows,
// T = 1 - (1 - materialTransparency) * (1 - pixelTransparency).
#pragma once
#include <cstdint>
#include "RenderJobRecord.h"

struct ShadeInput {
    const MaterialRecord* material;
    Point3D normal;            // unit; eye frame in perspective and strip mode, else model
    double column, row, depth; // sub-pixel column, sub-row, engine depth (smaller = nearer)
    bool inSunShadow;          // the sample's shadow counter is > 0 (no mask kept)
    const uint8_t* mask;       // the sample's shadow mask (per-light shadows), else null
    const Point3D* point;      // image mode: the surface point (the unprojection's frame), else null
    uint32_t subPixel;         // v within the band
    int32_t fragment;          // the fragment shaded, or -1 for the sub-pixel itself
    const float* current;      // the colour the sample holds so far
};

struct ShadeResult {
    float colour[3];
    double pixelTransparency;     // from the texture's alpha, 0..1
    double materialTransparency;  // from the material, 0..1
};

void ShadePixel(RenderJob& job, const ShadeInput& in, ShadeResult& out);

// A sample of the current polygon that the colour pass in image mode found visible: its place,
// its interpolated normal (smooth polygons; not yet unit) and its surface point.
struct RunSample {
    uint32_t subPixel;
    int32_t column;
    double depth;
    Point3D normal, point;
};
constexpr int kRunLength = 32;  // the most samples the rasteriser gathers into one run

// Shades up to kRunLength samples of sub-row `row`, in order, each exactly as ShadeSample
// would (ShadeRun.cpp); `smooth` says whether the samples carry normals.
void ShadeRun(RenderJob& job, int row, const RunSample* samples, int count, bool smooth);
