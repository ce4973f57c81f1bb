// The sub-pixel buffers of one band: n = subWidth * l * bandRows sub-pixels, indexed
// v = (subRow - band.subFirstRow) * subWidth + subColumn. Allocated once per job from the host's
// block manager, in the order depth, colour, shadow counter, shadow mask, fragment head,
// fragment-store directories, and freed together.
#pragma once
#include <cstdint>
#include "DepthTiles.h"
#include "FragmentStore.h"

constexpr double kFarDepth = 10000000.0;

struct BandLayout {
    bool colour = true;          // false: the visibility query's depth-only buffers
    bool elementOwner = false;   // the element each sample shows, and the store's element array
    bool shadowCounter = false;  // shadowPass or perLightShadows
    bool shadowMask = false;     // perLightShadows
    int maskBytes = 0;           // per sub-pixel when shadowMask
    bool fragmentStore = false;
};

struct BandBuffers {
    uint32_t count = 0;              // sub-pixels
    double* depth = nullptr;
    float* colour = nullptr;         // 3 floats per sub-pixel
    int32_t* counter = nullptr;
    uint8_t* mask = nullptr;         // maskBytes per sub-pixel
    int32_t* fragmentHead = nullptr;
    int32_t* owner = nullptr;        // element shown at the sample, 0 none (visibility query)
    FragmentStore fragments;
    DepthTiles tiles;                // taken after the depth pass, forgotten by Clear

    // All buffers of the layout for `subPixels` sub-pixels; false with nothing held on failure.
    bool Allocate(const BandLayout& layout, uint32_t subPixels);
    void Free();
    // Far depth, zero counters and masks, empty fragment lists (the colours are the caller's),
    // for sub-rows of `subWidth` sub-pixels: the depth only where the passes may have written
    // it since the last clear (DepthTiles.h).
    void Clear(int maskBytes, int subWidth);
    // The same in parts for the job's threads, when count is whole sub-rows of subWidth:
    // BeginClear on the caller's thread (true: every depth is cleared), then ClearTileRows over
    // disjoint ranges of the TileRows rows of depth tiles, on any threads, then EndClear.
    bool BeginClear(int subWidth);
    int TileRows(int subWidth) const {
        return static_cast<int>((count / subWidth + DepthTiles::kRows - 1) / DepthTiles::kRows);
    }
    void ClearTileRows(int maskBytes, int subWidth, bool wholeDepth, int ty0, int ty1);
    void EndClear();
};

// Bytes per sub-pixel of the layout (the band sizing's per-row figure divided by subWidth).
uint32_t BytesPerSubPixel(const BandLayout& layout);
