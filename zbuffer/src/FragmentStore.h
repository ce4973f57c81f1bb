// Paged store of transparent fragments: fragment f lives in page f / kFragmentsPerPage at slot
// f % kFragmentsPerPage of parallel arrays, each reached through a directory of
// kPagesPerDirectory page pointers. Directories are allocated with the band buffers; pages come
// on demand while a pass inserts fragments, and everything is released with the band buffers.
//
// Each sub-pixel v has a list of fragments (head[v], -1 = none) kept farthest first: depths
// never increase along a list (a larger depth is farther). Removed fragments go to a free list
// and are handed out again before fresh ones. The store holds at most pageLimit pages; when it
// is full, or a page can't be had, AllocateFragment answers -1 and the caller drops the
// fragment.
//
// Only the arrays a job needs are present: counter with shadows, mask with per-light shadows;
// the visibility query keeps next, depth and the element of each fragment only. Writers touch
// only the present ones.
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
    int32_t** element = nullptr;     // element number (visibility query)
    int maskBytes = 0;
    int pages = 0;                   // pages allocated in every present array
    int32_t nextFresh = 0;           // fragments handed out from fresh pages
    int32_t freeHead = -1;           // recycled fragments
    int pageLimit = kPagesPerDirectory;

    bool Present() const { return next != nullptr; }
    // Directories for the arrays the job needs; false (and nothing held) on failure.
    bool AllocateDirectories(bool withCounter, bool withMask, int maskBytesPerFragment);
    // The visibility query's: next, depth and element.
    bool AllocateQueryDirectories();
    void FreeAll();                  // pages and directories
    void Empty() { nextFresh = 0; freeHead = -1; }

    // Bytes one page takes in all present arrays.
    uint32_t PageBytes() const;

    // A fragment number from the free list or a fresh slot, or -1 when the store is full.
    int32_t AllocateFragment();
    void FreeFragment(int32_t f);
    // A new fragment at depth z in the list at *head, after every fragment at least as far;
    // colour 0, transmittance 1, counter 0, mask 0. -1 (list unchanged) when the store is full.
    int32_t InsertFragment(int32_t* head, double z, int32_t polygon);
    // Frees the fragments of the list that lie behind depth z (depth > z).
    void DropFragmentsBehind(int32_t* head, double z);
    // The fragment of `polygon` in the list, or -1.
    int32_t FindFragment(int32_t head, int32_t polygon);

    int32_t& Next(int32_t f) { return next[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    double& Depth(int32_t f) { return depth[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    float* Colour(int32_t f) { return colour[f / kFragmentsPerPage] + 3 * (f % kFragmentsPerPage); }
    float& Transmittance(int32_t f) { return transmittance[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    int32_t& PolygonId(int32_t f) { return polygonId[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    int32_t& Counter(int32_t f) { return counter[f / kFragmentsPerPage][f % kFragmentsPerPage]; }
    uint8_t* Mask(int32_t f) { return mask[f / kFragmentsPerPage] + maskBytes * (f % kFragmentsPerPage); }
    int32_t& Element(int32_t f) { return element[f / kFragmentsPerPage][f % kFragmentsPerPage]; }

private:
    bool AllocatePage(int page);
};
