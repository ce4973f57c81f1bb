// The host stand-in set up for the job's tests: a scene with every switch off and a parallel
// view of one model unit per pixel, whose image carries a pattern that tells every pixel apart
// (so a resolve that moves or alters a pixel shows).
#pragma once
#include <cstdint>
#include <memory>
#include "engine/EngineHost.h"

// width x height pixels, l = 1, brightness 1, overflow mode 0, one material, nothing else.
host::Scene JobScene(int width, int height);
// n small bodies that cast no shadows (elements 1..n).
void AddJobElements(host::Scene& scene, int n);
// n point lights.
void AddJobLights(host::Scene& scene, int n);

// The host with the edits, its image job begun and the pattern painted.
std::unique_ptr<host::EngineHost> MakeJobHost(const host::Scene& scene, const host::HostRecordEdits& edits = {});
// A new job of the same host: a fresh image with the pattern, the logs cleared.
void RestartJob(host::EngineHost& host);
// Paints the pattern into every pixel of the image (extension byte 0).
void PaintJobPattern(host::HostImageBuffer& image);
uint32_t JobPattern(int x, int y);  // 0xRRGGBB
