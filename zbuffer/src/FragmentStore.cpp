#include "FragmentStore.h"
#include <cstring>
#include "bmManager.h"

namespace {

template <class T>
bool AllocateDirectory(T*** directory) {
    *directory = static_cast<T**>(bmManager::AllocBlock(kPagesPerDirectory * sizeof(T*), 0, 0));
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

}  // namespace

bool FragmentStore::AllocateDirectories(bool withCounter, bool withMask, int maskBytesPerFragment) {
    maskBytes = withMask ? maskBytesPerFragment : 0;
    bool ok = AllocateDirectory(&next) && AllocateDirectory(&depth) && AllocateDirectory(&colour) &&
              AllocateDirectory(&transmittance) && AllocateDirectory(&polygonId) &&
              (!withCounter || AllocateDirectory(&counter)) && (!withMask || AllocateDirectory(&mask));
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
    pages = 0;
    Empty();
}
