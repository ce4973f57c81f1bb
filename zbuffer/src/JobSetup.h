// The steps of a job before its first band. Each answers false when the job must fail;
// whatever a step took stays in the job for the clean-up.
#pragma once
#include "RenderJobRecord.h"

// Derived feature switches and pixel rules from the host's settings record.
void DeriveSwitches(RenderJob& job);

bool ReadSettings(RenderJob& job);        // settings, switches, sizes and rows, light counts
bool PrepareShadowBodies(RenderJob& job); // false when the host refuses the callback
bool LoadMaterials(RenderJob& job);
bool ReadView(RenderJob& job);            // view, colours, eye point, light directions
bool AllocateBands(RenderJob& job);
