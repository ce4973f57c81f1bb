/*
 * Hands out numbered fragments for the sub-pixels' depth-sorted lists and grows their parallel
 * arrays a page at a time. One of the two directory set-ups must succeed first. InsertFragment
 * then takes a number from AllocateFragment, which prefers recycled numbers and calls AllocatePage
 * only when the fresh ones run past the last page. Dropped fragments return to the free list,
 * which is threaded through the same next array as the lists themselves.
 */
#include "FragmentStore.h"
#include <cstring>
#include "bmManager.h"

namespace {

template <class T>
bool AllocateDirectory(T*** directory) {
    *directory = static_cast<T**>(bmManager::AllocBlock(kPagesPerDirectory * sizeof(T*), 0, 0));
    // Null entries tell the freeing functions which pages were never allocated.
    if (*directory) std::memset(*directory, 0, kPagesPerDirectory * sizeof(T*));
    return *directory != nullptr;
}

template <class T>
void FreeDirectory(T*** directory) {
    if (!*directory) return;  // every page pointer, also of a page whose allocation stopped halfway
    for (int p = 0; p < kPagesPerDirectory; ++p)
        if ((*directory)[p]) bmManager::Free(&(*directory)[p]);
    bmManager::Free(directory);
}

// Page `page` of one array: allocated when the array is present; true when it is absent.
template <class T>
bool AllocatePageOf(T** directory, int page, uint32_t bytesPerFragment) {
    if (!directory) return true;
    directory[page] = static_cast<T*>(bmManager::AllocBlock(kFragmentsPerPage * bytesPerFragment, 0, 0));
    return directory[page] != nullptr;
}

template <class T>
void FreePageOf(T** directory, int page) {
    if (directory && directory[page]) bmManager::Free(&directory[page]);
}

}  // namespace

bool FragmentStore::AllocateDirectories(bool withCounter, bool withMask, int maskBytesPerFragment) {
    maskBytes = withMask ? maskBytesPerFragment : 0;
    bool ok = AllocateDirectory(&next) && AllocateDirectory(&depth) && AllocateDirectory(&colour) &&
              AllocateDirectory(&transmittance) && AllocateDirectory(&polygonId) &&
              (!withCounter || AllocateDirectory(&counter)) && (!withMask || AllocateDirectory(&mask));
    // FreeAll copes with a partial set because absent directories are null. Afterwards Present()
    // is false, so AllocateFragment answers -1.
    if (!ok) FreeAll();
    // The limit starts at the whole directory; AllocateBands lowers it to what the memory budget
    // leaves.
    pageLimit = kPagesPerDirectory;
    Empty();
    return ok;
}

bool FragmentStore::AllocateQueryDirectories() {
    maskBytes = 0;
    bool ok = AllocateDirectory(&next) && AllocateDirectory(&depth) && AllocateDirectory(&element);
    if (!ok) FreeAll();
    pageLimit = kPagesPerDirectory;
    Empty();
    return ok;
}

void FragmentStore::FreeAll() {
    FreeDirectory(&next);
    FreeDirectory(&depth);
    FreeDirectory(&colour);
    FreeDirectory(&transmittance);
    FreeDirectory(&polygonId);
    FreeDirectory(&counter);
    FreeDirectory(&mask);
    FreeDirectory(&element);
    pages = 0;
    Empty();
}

uint32_t FragmentStore::PageBytes() const {
    // With transparency but no shadows a fragment takes 4 + 8 + 12 + 4 + 4 = 32 bytes, so a page
    // takes 32 * 16384 = 524288 bytes.
    uint32_t perFragment = (next ? sizeof(int32_t) : 0) + (depth ? sizeof(double) : 0) +
                           (colour ? 3 * sizeof(float) : 0) + (transmittance ? sizeof(float) : 0) +
                           (polygonId ? sizeof(int32_t) : 0) + (counter ? sizeof(int32_t) : 0) + (mask ? maskBytes : 0) +
                           (element ? sizeof(int32_t) : 0);
    return perFragment * kFragmentsPerPage;
}

// Every present array gets the page, or none keeps it.
bool FragmentStore::AllocatePage(int page) {
    bool ok = AllocatePageOf(next, page, sizeof(int32_t)) && AllocatePageOf(depth, page, sizeof(double)) &&
              AllocatePageOf(colour, page, 3 * sizeof(float)) && AllocatePageOf(transmittance, page, sizeof(float)) &&
              AllocatePageOf(polygonId, page, sizeof(int32_t)) && AllocatePageOf(counter, page, sizeof(int32_t)) &&
              (maskBytes < 1 || AllocatePageOf(mask, page, static_cast<uint32_t>(maskBytes))) &&
              AllocatePageOf(element, page, sizeof(int32_t));
    if (ok) return true;
    FreePageOf(next, page);
    FreePageOf(depth, page);
    FreePageOf(colour, page);
    FreePageOf(transmittance, page);
    FreePageOf(polygonId, page);
    FreePageOf(counter, page);
    FreePageOf(mask, page);
    FreePageOf(element, page);
    return false;
}

int32_t FragmentStore::AllocateFragment() {
    // Last freed, first reused: after freeing 5 and then 9, the next call answers 9 and the one
    // after it 5.
    if (freeHead >= 0) {
        int32_t f = freeHead;
        freeHead = Next(f);
        return f;
    }
    if (!Present()) return -1;
    // With one page, number 16383 still fits (16383 / 16384 = 0), while 16384 needs page 1.
    // Empty() keeps the pages, so numbers restarted from 0 reuse them without allocating.
    if (nextFresh / kFragmentsPerPage >= pages) {
        if (pages >= pageLimit || pages >= kPagesPerDirectory) return -1;
        if (!AllocatePage(pages)) {
            pageLimit = pages;  // no further attempts in this job
            return -1;
        }
        ++pages;
    }
    return nextFresh++;
}

void FragmentStore::FreeFragment(int32_t f) {
    // Overwrites the fragment's link, so the caller must already have taken it out of its list.
    Next(f) = freeHead;
    freeHead = f;
}

int32_t FragmentStore::InsertFragment(int32_t* head, double z, int32_t polygon) {
    int32_t f = AllocateFragment();
    if (f < 0) return -1;
    if (*head < 0 || z > Depth(*head)) {  // empty list, or farther than the farthest
        Next(f) = *head;
        *head = f;
    } else {
        // Equal depths keep their order of insertion: 7 put into 9, 7, 7, 4 lands after the second
        // 7.
        int32_t at = *head;
        while (Next(at) >= 0 && Depth(Next(at)) >= z) at = Next(at);
        Next(f) = Next(at);
        Next(at) = f;
    }
    Depth(f) = z;
    // A recycled slot still holds its last fragment's values, so every present array gets a
    // starting value here.
    if (polygonId) PolygonId(f) = polygon;
    if (colour) {
        float* c = Colour(f);
        c[0] = c[1] = c[2] = 0;
    }
    if (transmittance) Transmittance(f) = 1;
    if (counter) Counter(f) = 0;
    if (mask && maskBytes > 0) std::memset(Mask(f), 0, maskBytes);
    if (element) Element(f) = 0;
    return f;
}

void FragmentStore::DropFragmentsBehind(int32_t* head, double z) {
    int32_t f = *head;
    // The list is sorted farthest first, so the fragments to drop are all at its front. With z =
    // 7, the list 9, 7, 4 loses only 9.
    while (f >= 0 && Depth(f) > z) {
        // Read before FreeFragment, which redirects this link to the free list.
        int32_t following = Next(f);
        FreeFragment(f);
        f = following;
    }
    *head = f;
}

// Answers the farthest match if the polygon has several. Needs the polygonId array, which the
// visibility query's store lacks.
int32_t FragmentStore::FindFragment(int32_t head, int32_t polygon) {
    for (int32_t f = head; f >= 0; f = Next(f))
        if (PolygonId(f) == polygon) return f;
    return -1;
}
