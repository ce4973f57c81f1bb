// The per-element work of a pass: scene traversal, rasterisation into the band's buffers and
// shading, for the pass kind and light set in the job. The band driver calls it, through the
// job's PassStage (kScanlinePasses), for every element 1..N of every pass; it may set
// job.aborted to stop the driver. Implemented by SceneTraversal.cpp.
#pragma once
#include <cstdint>

struct RenderJob;

// Before the passes of each band (or stripe): forgets what the last band's passes noted.
void BeginBandPasses(RenderJob& job);
void RenderElement(RenderJob& job, int32_t element);
