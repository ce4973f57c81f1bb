// A growable array of plain records in one block of the host's block manager: the engine's
// working arrays (edge cache, polygon edge list, vertex normals). It grows in steps and keeps
// its block for the rest of the job, so elements and polygons after the largest one allocate
// nothing; Free gives the block back at the end of the job.
#pragma once
#include <cstdint>
#include "bmManager.h"

template <class T>
struct WorkArray {
    T* data = nullptr;
    int32_t capacity = 0;

    // Room for n entries, grown to the next multiple of `step`; false (contents kept) when the
    // block can't grow.
    bool Reserve(int64_t n, int32_t step) {
        if (n <= capacity) return true;
        int64_t wanted = (n + step - 1) / step * step;
        if (wanted * static_cast<int64_t>(sizeof(T)) > 0x7FFFFFFF) return false;
        void* block = data;
        if (!bmManager::ResizeBlock(&block, static_cast<uint32_t>(wanted * sizeof(T)))) return false;
        data = static_cast<T*>(block);
        capacity = static_cast<int32_t>(wanted);
        return true;
    }
    void Free() {
        bmManager::Free(&data);
        capacity = 0;
    }
    T& operator[](int32_t i) { return data[i]; }
    const T& operator[](int32_t i) const { return data[i]; }
};
