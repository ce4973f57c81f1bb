// A scripted engine host for the job's tests and the benchmark: the records a job reads, a host
// image with a guard row below it, and a log of RowsDone rectangles and callback registrations.
// One FakeHost is current at a time (the table's functions are free functions).
#pragma once
#include <cstdint>
#include <vector>
#include "EngineHostTable.h"

struct FakeHost {
    RenderSettings settings{};
    ViewRecord view{};
    ViewWindow window{0, 8, 0, 6};  // x0, x1, y0, y1
    DepthRange depthRange{-10, -1};
    int materialCount = 1;
    int lightCount = 0;
    int elementCount = 0;
    int queryShadowAnswer = 0;
    int shadowBodiesAdded = 0;        // elements QueryShadowBodies adds to the model
    int registerAnswer = 0;

    std::vector<RowsRect> rowsDone;
    int lightMethod = -1;             // the method code CountLights was asked with
    int registerCalls = 0;
    int registeredLightCount = -1;
    VisibilityCallback registeredCallback = nullptr;

    std::vector<uint8_t> imageBytes;  // header, pixels of height + 1 rows (the last one a guard)
    HostImage image = nullptr;
    EngineHostTable table{};

    FakeHost();   // becomes current; width x height 8 x 6, l = 1, brightness 1
    ~FakeHost();

    // A new image of width x height (settings follow), every pixel from `pattern`; stride 0 = 4 * width.
    void MakeImage(int width, int height, uint32_t stride = 0);
    uint8_t* Pixel(int x, int y);
    // Bytes 1..3 of the pixel as 0xRRGGBB.
    uint32_t Rgb(int x, int y);
    static uint32_t Pattern(int x, int y);  // the background MakeImage draws
    uint32_t Stride() const;

    static FakeHost* current;
};

// Physical memory the job is told (ENGINE_PHYSICAL_MEMORY); 0 removes the override.
void SetPhysicalMemory(uint64_t bytes);
