// What ShadePixel (ShadePixel.cpp) and the pair path of ShadeRun (ShadeRun.cpp) share.
#pragma once
#include "RenderJobRecord.h"

// Fog factor in [0, 1]: 1 leaves the colour, 0 gives the fog colour. A point nearer than the
// near distance is not fogged (its distance beyond the near one counts as 0).
double FogFactor(const RenderJob& job, double distance);
// The polygon's surface and ambient term in job.pass.shadeCache, worked out at its first
// sample (a polygon without texture or host shader).
void PreparePolygonSurface(RenderJob& job, const MaterialRecord& m);
