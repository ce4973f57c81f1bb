// The per-element stage for the job's tests: records every call and runs an optional probe,
// so a test sees which passes the driver ran, for which light, and what the buffers held.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "RenderJobRecord.h"
#include "RenderJob.h"

struct PassCall {
    PassKind kind;
    int light;
    int element;
};

extern std::vector<PassCall> g_passCalls;
extern std::function<void(RenderJob&, int32_t)> g_elementProbe;

// Passes that record each call instead of drawing (no shading is ever asked for).
EngineStages RecordingStages();

// The passes of the calls as "D0 S0 S1 C0" (kind letter and light), one entry per run over the
// elements; "?" when a run did not visit elements 1..elementCount in order.
std::string PassSequence(int elementCount);
