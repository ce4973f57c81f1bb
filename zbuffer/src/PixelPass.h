// The per-sample rule of each pass (PixelPass.cpp): depth test, then depth and fragment writes
// (depth pass), shadow-volume counting (shadow pass) or shading (colour pass).
#pragma once
#include <cstdint>
#include "RenderJobRecord.h"
#include "Shading.h"

// The current polygon's own normal, asked of the host once per polygon (pass.flatNormal): turned
// with the element, flipped by the sign of its reference and for a polygon that faces away, in
// the frame of the shading.
const Point3D& FlatNormal(RenderJob& job);

// Sample (column j, sub-row y) of the current polygon at depth z with the winding sum w;
// `normal` is the interpolated normal of a smooth polygon in the colour pass, else null.
void PlotSubPixel(RenderJob& job, int j, int y, double z, const Point3D* normal, int w);

// The colour pass's rule for a sample at v that passed the depth test (z <= depth[v]): the
// sample, or the polygon's fragment there, is shaded. PlotSubPixel in the colour pass is the
// depth test followed by this. `point` is the sample's surface point in the unprojection's frame
// when the rasteriser knows it (image mode), else null and the host unprojects the sample.
void ShadeSample(RenderJob& job, uint32_t v, int j, int y, double z, const Point3D* normal, const Point3D* point);

// ShadeSample for a sample of a colour-pass run, with the normal (when smooth) and point that
// SampleOnRow interpolates: the run's one-at-a-time path.
void ShadeSampleOnRow(RenderJob& job, const RunRow& row, const RunSample& sample, bool smooth);
