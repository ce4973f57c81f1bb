// What ShadePixel (ShadePixel.cpp) and the packed path of ShadeRun (ShadeRun.cpp, ShadeGroups.inc) share.
#pragma once
#include <cmath>
#include "RenderJobRecord.h"

// Distance fog on a colour when the job has it on: colour f + fog colour (1 - f), f in [0, 1]
// (1 leaves the colour). A point nearer than the near distance is not fogged (its distance
// beyond the near one counts as 0).
void ApplyFog(const JobSetup& job, double distance, double colour[3]);
// A colour channel as the colour buffer stores it: a float, 0 for a value that is not finite.
inline float StoredChannel(double c) { return std::isfinite(c) ? static_cast<float>(c) : 0.0f; }
// The polygon's surface and ambient term in job.pass.shadeCache, worked out at its first
// sample (a polygon without texture or host shader).
void PreparePolygonSurface(RenderJob& job, const MaterialRecord& m);
