// A shading stage for the passes' tests: it records every call with what the buffers held for the
// sample (shadow counter, mask, fragments in the list) and shades with the material's surface
// colour, keeping the material's transparency for transparent polygons.
#pragma once
#include <cstdint>
#include <vector>
#include "EngineJobRecords.h"
#include "EngineStages.h"

struct ShadeCall {
    int column, row;
    Point3D normal;
    int material;         // number of the polygon's material
    bool fragment;        // a transparent polygon's fragment was shaded
    int counter;          // shadow counter of the sample (or of the fragment)
    uint8_t mask0;        // first mask byte, 0 without masks
    int fragments;        // fragments in the sample's list
    Point3D projected;    // the sample in the host's projected x, y and depth
};

extern std::vector<ShadeCall> g_shadeCalls;

// The engine's passes, shaded by the probe.
EngineStages ProbeStages();
