/*
 * Batches runs of the colour pass in fixed-size slots and shades them across threads. DeferRun
 * flushes a full batch, claims the next slot and marks its sub-row; its caller must fill the
 * returned record before the next DeferRun or FinishDeferredRuns call, since the slot already
 * counts. FinishDeferredRuns shades the batch, then frees slots and marks for reuse.
 */
#include "DeferredRuns.h"
#include <algorithm>
#include <cstring>
#include "BandWorkers.h"
#include "RenderJobRecord.h"

namespace {

constexpr uint32_t kHeaderBytes = 32;  // the header, padded so that the record is aligned
static_assert(sizeof(DeferredRuns::Header) <= kHeaderBytes, "the header fits its room");

bool TakeSlots(RenderJob& job) {
    DeferredRuns& d = job.deferred;
    const int32_t bandRows = job.band.subLastRow - job.band.subFirstRow + 1;
    if (!d.slots) {
        // The 32 spare bytes leave room to align the first slot: an address with remainder 20
        // moves up 12, and the outer remainder keeps an aligned one in place.
        if (!d.block.Reserve(static_cast<int64_t>(kDeferredRunsPerBatch) * kDeferredSlotBytes + 32, 1)) return false;
        const uintptr_t at = reinterpret_cast<uintptr_t>(d.block.data);
        d.slots = d.block.data + ((32 - at % 32) % 32);
    }
    if (bandRows > d.rows) {
        if (!d.pendingRows.Reserve(bandRows, 1024)) return false;
        d.rows = bandRows;
        // Zeroing every mark loses nothing, because DeferRun finishes waiting runs before it calls
        // this.
        std::memset(d.pendingRows.data, 0, static_cast<size_t>(d.rows));
    }
    return true;
}

DeferredRuns::Header& HeaderOf(uint8_t* slots, int32_t k) {
    return *reinterpret_cast<DeferredRuns::Header*>(slots + static_cast<size_t>(k) * kDeferredSlotBytes);
}

}  // namespace

void* DeferRun(RenderJob& job, int row, ShadeDeferredRun shade) {
    DeferredRuns& d = job.deferred;
    if (!job.workers || d.unavailable || job.passKind != PassKind::kColour) return nullptr;
    if (job.buffers.count < kLeastDeferringSamples) return nullptr;  // too little to wake workers for
    if (!d.slots || d.rows < job.band.subLastRow - job.band.subFirstRow + 1) {
        if (d.count > 0) FinishDeferredRuns(job);
        if (!TakeSlots(job)) {
            d.unavailable = true;
            return nullptr;
        }
    }
    if (row < 0 || row >= d.rows) return nullptr;
    if (d.count == kDeferredRunsPerBatch) FinishDeferredRuns(job);
    DeferredRuns::Header& h = HeaderOf(d.slots, d.count++);
    h.shade = shade, h.row = row;
    d.pendingRows[row] = 1;
    return reinterpret_cast<uint8_t*>(&h) + kHeaderBytes;
}

void FinishDeferredRuns(RenderJob& job) {
    DeferredRuns& d = job.deferred;
    if (d.count == 0) return;
    uint8_t* const slots = d.slots;
    const int32_t count = d.count;
    const int pieces = job.workers ? job.workers->Threads() : 1;
    auto shadeRows = [&](int piece) {
        for (int32_t k = 0; k < count; ++k) {
            const DeferredRuns::Header& h = HeaderOf(slots, k);
            // Sub-rows go to pieces in pairs: with 4 pieces, rows 0, 1, 8 and 9 fall to piece 0.
            // Scanning slots upwards keeps each row's runs in order.
            if ((h.row >> 1) % pieces == piece) h.shade(job, reinterpret_cast<const uint8_t*>(&h) + kHeaderBytes);
        }
    };
    if (job.workers)
        job.workers->Share(pieces, shadeRows);
    else
        shadeRows(0);
    for (int32_t k = 0; k < count; ++k) d.pendingRows[HeaderOf(slots, k).row] = 0;
    d.count = 0;
}
