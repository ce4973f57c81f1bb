// The job's light sources, fetched once per job and turned into the frame of the shading: the
// host serves lights in model coordinates, the frame of the polygon normals it serves; in
// perspective and strip mode the normals reach the shading in the eye frame (EyeFrame.h), so
// positions go through ModelToEye and axes through ToEyeFrame there, while a parallel view
// shades in model coordinates. A camera light (9600) in perspective sits at the eye,
// (0, 0, -eye distance) of the eye frame, and points along the camera light, as a spot; in
// other views it is an ordinary light at its own position.
#pragma once
#include "RenderJobRecord.h"

// job.lights for 1..lightCount (index 0 unused); false when the table can't be allocated.
bool LoadLightSources(RenderJob& job);
void FreeLightSources(RenderJob& job);
