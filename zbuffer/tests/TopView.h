// Small analytic scenes for the passes' tests: a parallel view from straight above whose window
// maps one model unit onto one sample (l = 1), so that shapes can be given in sample
// coordinates (X = column, Y = sub-row, growing downwards) and the covered samples are known
// exactly. Rendered in process through the host stand-in, shaded by ProbeShading.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "PatchedHost.h"
#include "ProbeShading.h"
#include "engine/EngineHost.h"

struct TopView {
    int width, height;
    host::Scene scene;

    TopView(int w, int h);
    // Model point of sample coordinates (X, Y) at height z (a larger z is nearer the viewer).
    host::Vec3 At(double X, double Y, double z) const { return {X - width / 2.0, height / 2.0 - Y, z}; }
    // A material with green channel `green` (tests tell materials apart by it); its number.
    int AddMaterial(double green, double transparency = 0);
    // One polygon through the points in the order given; its element number.
    int AddLoop(const std::vector<std::pair<double, double>>& points, double z, int material, bool closed = false);
    // A rectangle X0..X1 x Y0..Y1, counter-clockwise seen from above.
    int AddRectangle(double X0, double Y0, double X1, double Y1, double z, int material);
    // A floor far below everything else, reaching past the image; material 1 unless told.
    int AddFloor(int material = 1);
};

struct TopViewRender {
    int16_t result = 0;
    std::vector<ShadeCall> calls;
    int edgeRefFetches[8] = {};  // per element 1..7
};

// Renders the scene in process (a panorama camera through the strip entry, all rows); `patch`
// may make elements shadow bodies or edit records before the job runs.
TopViewRender RenderTopView(const TopView& view, const std::function<void(PatchedHost&)>& patch = {});

// One character per sample, rows joined by '\n': '.' where no call matched, else what `mark`
// makes of the last matching call (mark answers 0 for calls it ignores).
std::string SampleGrid(const TopView& view, const std::vector<ShadeCall>& calls,
                       const std::function<char(const ShadeCall&)>& mark);
