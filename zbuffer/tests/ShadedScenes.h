// Small analytic scenes rendered in process by the whole engine (passes and shading) over the
// host stand-in: a floor seen from straight above with one model unit per pixel (the sample of
// pixel (j, i) lies at model (j - width / 2, height / 2 - i)), no light but what a case adds,
// and helpers that find the pixel showing a model point in image and strip renders.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/EngineHost.h"

struct Rendered {
    int16_t result = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // the host image's rows
    uint8_t At(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

// width x height, black background, every switch off but light sources, l = 1, overflow 0,
// no ambient, sun or camera light; material 1 of colour (0.8, 0.6, 0.4); element 1 a floor at
// z = 0 reaching past the image.
host::Scene FloorScene(int width, int height);
host::Vec3 SampleAt(const host::Scene& scene, int column, int row);  // model point of a pixel's sample

// Renders an image job, or a strip job of all rows through a panorama about the camera's eye.
Rendered RenderInProcess(const host::Scene& scene, bool strip = false);

// Column and row of the pixel that shows model point p (image: scene's camera; strip: the
// panorama about its eye, as RenderInProcess renders it).
bool PixelOf(const host::Scene& scene, host::Vec3 p, bool strip, int& column, int& row);
