// The mapping of the job's view onto sub-pixel columns and rows (RenderJob::projection), with
// the image's culling bounds and the depth scale; image mode from the host's view window and
// depth range, strip mode from the eye distance and the strip's rows.
#pragma once
#include "RenderJobRecord.h"

// False when the host's window or operations can't give a usable mapping.
bool SetUpProjection(RenderJob& job);
