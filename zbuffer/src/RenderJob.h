// The render job: one host call of RenderImage or RenderStrip, from reading the host's settings
// and view to the last band's RowsDone. Only the light count of the last job outlives it.
//
// Result codes: kEngineOk, or kEngineFailure with every block of the job freed.
#pragma once
#include <cstdint>
#include "EngineHostTable.h"
#include "EngineStages.h"
#include "RenderJobRecord.h"

// Runs a whole job against the host table through the stages given; the result code of the
// entry.
int16_t RunRenderJob(const EngineHostTable& host, const RenderRequest& request, const EngineStages& stages);

// RenderStrip with rows 0..0: registers the visibility callback (which will run `stages`) with
// the light count of the last job and answers the host's result.
int16_t RegisterVisibilityOnly(const EngineHostTable& host, const EngineStages& stages);

// The light count of the last job (0 before any).
int LastJobLightCount();
