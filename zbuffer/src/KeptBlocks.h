// Per-element records that a job keeps from one stripe, band or pass to the next: vertex
// normals, projected vertices, polygon reaches (PassState.h). Within a job the model and the
// view stay as they are, so each rebuild would give the same records bit for bit. Each
// element's records take a block of their own (a small block, which the allocator serves again
// in the next job without fresh pages); a store keeps at most kKeptBlockBytes, and the elements
// beyond that are built again wherever they are drawn.
#pragma once
#include <algorithm>
#include <cstdint>
#include "WorkArray.h"

constexpr int64_t kKeptBlockBytes = 32ll << 20;

template <class T>
struct KeptBlocks {
    struct Kept {
        T* records;  // null: not kept
        int64_t count;
    };
    WorkArray<Kept> of;    // per element number, `elements` entries in use (the rest unset)
    int32_t elements = 0;
    int64_t bytes = 0;     // held in the elements' blocks

    // The `count` records kept for element e, or null.
    T* Find(int32_t e, int64_t count) const {
        if (e < 0 || e >= elements || of[e].count != count) return nullptr;
        return of[e].records;
    }

    // Room for element e's `count` records, to be filled now; null when the store is full.
    T* Make(int32_t e, int64_t count) {
        if (e < 0 || e == INT32_MAX || count < 1) return nullptr;
        const int64_t size = count * static_cast<int64_t>(sizeof(T));
        if (bytes + size > kKeptBlockBytes) return nullptr;
        if (e >= elements) {
            if (!of.Reserve(static_cast<int64_t>(e) + 1, 1024)) return nullptr;
            std::fill(of.data + elements, of.data + of.capacity, Kept{nullptr, 0});
            elements = of.capacity;
        }
        Kept& kept = of[e];
        if (kept.records) bytes -= kept.count * static_cast<int64_t>(sizeof(T));
        bmManager::Free(&kept.records);
        kept.count = 0;
        kept.records = static_cast<T*>(bmManager::AllocBlock(static_cast<uint32_t>(size), 0, 0));
        if (!kept.records) return nullptr;
        kept.count = count;
        bytes += size;
        return kept.records;
    }

    void Free() {
        for (int32_t e = 0; e < elements; ++e) bmManager::Free(&of[e].records);
        of.Free();
        elements = 0, bytes = 0;
    }
};

// Element e's `count` records: those kept (`built` false), else a block kept from now on when
// `keep` and the store has room, else the scratch array (`built` true for both: to be filled
// now); null when there is no room at all.
template <class T>
T* ElementRecords(KeptBlocks<T>& kept, WorkArray<T>& scratch, int32_t e, int64_t count, bool keep, bool& built) {
    built = false;
    if (T* found = kept.Find(e, count)) return found;
    built = true;
    if (T* made = keep ? kept.Make(e, count) : nullptr) return made;
    return scratch.Reserve(count, 100) ? scratch.data : nullptr;
}
