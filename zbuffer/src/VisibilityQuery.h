// The callback through which the host asks which elements the current view shows. Registered
// with the host by the render entries (RegisterVisibilityCallback), with the host table the
// query then works through.
//
// The query runs on a job of its own (own settings, buffers, fragment store and tallies), so a
// host that calls it while a render is open finds the render as it was. One sample per pixel,
// no shadows; the bands follow the render job's budget rule.
#pragma once
#include <cstdint>
#include "EngineHostTable.h"
#include "EngineStages.h"

int16_t VisibilityQuery(int32_t width, int32_t height, int32_t countTransparent);

// The table and the stages the next VisibilityQuery works through (set when a render entry
// registers it).
void SetVisibilityHost(const EngineHostTable* host, const EngineStages& stages);
// The query against a given table (only the passes of `stages` run).
int16_t RunVisibilityQuery(const EngineHostTable& host, const EngineStages& stages, int32_t width, int32_t height,
                           bool countTransparent);
