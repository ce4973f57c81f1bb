// Runs of the colour pass handed to the job's workers. The packed shading of a run (ShadeRun.cpp)
// needs no host call once the host's thread has gathered it: that thread copies what the run's
// shading reads into a slot here and goes on scanning, and the runs are shaded a batch at a
// time on all threads, each sub-row's runs by one thread in the order they came.
//
// Order is what keeps the image the same: two polygons can shade one sample only where their
// depths are equal, and the later must win. So every other write of a colour on the host's
// thread first (RowWaits) has the deferred runs of its sub-row shaded, and the pass
// ends with all of them shaded (FinishDeferredRuns).
//
// The slots are one block of the host's block manager, taken at the first run of the job and
// kept until its end; without it, or without workers, runs are shaded at once.
#pragma once
#include <cstdint>
#include "WorkArray.h"

struct RenderJob;

// Shades the run in `slot` (laid out by whoever deferred it).
using ShadeDeferredRun = void (*)(RenderJob& job, const void* slot);

constexpr uint32_t kDeferredSlotBytes = 1280;  // the largest run's record, 32-byte aligned
constexpr int32_t kDeferredRunsPerBatch = 512;
constexpr uint32_t kLeastDeferringSamples = 1u << 18;  // a band's sub-pixels below which runs are shaded at once

struct DeferredRuns {
    struct Header {
        ShadeDeferredRun shade;
        int32_t row;             // band-relative sub-row
    };
    WorkArray<uint8_t> block;   // kDeferredRunsPerBatch slots, aligned to 32 bytes inside
    uint8_t* slots = nullptr;
    int32_t count = 0;
    WorkArray<uint8_t> pendingRows;  // per band sub-row: 1 while a deferred run of it waits
    int32_t rows = 0;
    bool unavailable = false;        // the block could not be had: shade at once
    void Free() {
        block.Free(), pendingRows.Free();
        slots = nullptr, count = 0, rows = 0;
    }
};

// Room for the record of a run of band sub-row `row` (at most kDeferredSlotBytes - 32 bytes,
// 32-byte aligned), shaded later by `shade`; null when the job does not defer runs (no workers,
// not the colour pass, no memory): the caller shades it now, once RowWaits says no.
void* DeferRun(RenderJob& job, int row, ShadeDeferredRun shade);
// Whether a deferred run of band sub-row `row` waits: the host's thread then has them shaded
// (FinishDeferredRuns) before it writes a colour of that sub-row itself.
inline bool RowWaits(const DeferredRuns& d, int row) {
    return d.count > 0 && row >= 0 && row < d.rows && d.pendingRows[row];
}
void FinishDeferredRuns(RenderJob& job);
