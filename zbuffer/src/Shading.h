// The shading entry of the colour pass: the colour of one visible sample of the current
// polygon (an opaque sub-pixel or a transparent fragment). Its inputs are the job (view,
// lights, switches), the polygon's state in job.pass and what ShadeInput names; it yields the
// colour and the two transparency terms from which a fragment's transmittance follows,
// T = 1 - (1 - materialTransparency) * (1 - pixelTransparency).
#pragma once
#include <cstdint>
#include "Interpolation.h"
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

// The ends of sub-row `row` of the current polygon, between which the colour pass in image mode
// interpolates the normal (smooth polygons) and the surface point of its visible samples:
// linearly on the screen, or perspective-correct through the ends' view-axis distances.
struct RunRow {
    int row;
    bool perspective;
    double wLeft, wRight;
    Point3D normalLeft, normalRight;
    Point3D pointLeft, pointRight;
};
// A visible sample of the row, at screen fraction `fraction` (0..1) from the left end.
struct RunSample {
    uint32_t subPixel;
    int32_t column;
    double depth, fraction;
};
constexpr int kRunLength = 32;  // the most samples the rasteriser gathers into one run

// The sample's normal (when smooth) and surface point, as the rasteriser interpolates them.
inline void SampleOnRow(const RunRow& r, const RunSample& s, bool smooth, Point3D& normal, Point3D& point) {
    const double t = r.perspective ? PerspectiveFraction(s.fraction, r.wLeft, r.wRight) : s.fraction;
    if (smooth) normal = Lerp(r.normalLeft, r.normalRight, t);
    point = Lerp(r.pointLeft, r.pointRight, t);
}

// Shades up to kRunLength samples of a row, in order, each exactly as `one` (the passes'
// ShadeSampleOnRow) would shade it with SampleOnRow's normal and point (ShadeRun.cpp), and hands
// those the packed path does not take to `one`; `smooth` says whether they have normals.
void ShadeRun(RenderJob& job, const RunRow& row, const RunSample* samples, int count, bool smooth, ShadeOneOfRun one);
