// Paged store of transparent fragments: fragment f lives in page f / kFragmentsPerPage at slot
// f % kFragmentsPerPage of parallel arrays, each reached through a directory of
// kPagesPerDirectory page pointers. Directories are allocated with the band buffers; pages come
// on demand while a pass inserts fragments, and everything is released with the band buffers.
#pragma once
#include <cstdint>

constexpr int kFragmentsPerPage = 16384;
constexpr int kPagesPerDirectory = 1000;  // a directory is 4000 bytes

struct FragmentStore {
    // One directory per parallel array; counter and mask only when shadows need them.
    int32_t** next = nullptr;        // next fragment, -1 = end of list
    double** depth = nullptr;
    float** colour = nullptr;        // 3 floats per fragment
    float** transmittance = nullptr;
    int32_t** polygonId = nullptr;
    int32_t** counter = nullptr;     // shadow counter
    uint8_t** mask = nullptr;        // maskBytes per fragment
    int maskBytes = 0;
    int pages = 0;                   // pages allocated in every present array
    int32_t nextFresh = 0;           // fragments handed out from fresh pages
    int32_t freeHead = -1;           // recycled fragments
    int pageLimit = kPagesPerDirectory;

    bool Present() const { return next != nullptr; }
    // Directories for the arrays the job needs; false (and nothing held) on failure.
    bool AllocateDirectories(bool withCounter, bool withMask, int maskBytesPerFragment);
    void FreeAll();                  // pages and directories
    void Empty() { nextFresh = 0; freeHead = -1; }

    int32_t& Next(int32_t f) { return next[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    double& Depth(int32_t f) { return depth[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    float* Colour(int32_t f) { return colour[f / kFragmentsPerPage] + 3 * (f % kFragmentsPerPage); }
    float& Transmittance(int32_t f) { return transmittance[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    int32_t& PolygonId(int32_t f) { return polygonId[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    int32_t& Counter(int32_t f) { return counter[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    uint8_t* Mask(int32_t f) { return mask[f / kFragmentsPerPage] + maskBytes * (f % kFragmentsPerPage); }
};
