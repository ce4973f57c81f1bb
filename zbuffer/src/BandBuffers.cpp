/*
 * Obtains, resets and releases the arrays that a band's sub-pixels are worked in. The layout
 * decides which arrays exist, and a null pointer then tells the clears to skip one. Clearing in
 * parts must keep its order: plan, tile rows, end.
 */
#include "BandBuffers.h"
#include <algorithm>
#include <cstring>
#include "bmManager.h"

namespace {

template <class T>
bool AllocateArray(T** buffer, uint64_t elements, uint32_t elementBytes) {
    // The block size is passed in 32 bits, so the product is taken in 64: 400,000,000 elements of
    // 12 bytes make 4,800,000,000, which would wrap, and the buffer becomes null instead.
    uint64_t bytes = elements * elementBytes;
    *buffer = bytes <= 0xFFFFFFFFu ? static_cast<T*>(bmManager::AllocBlock(static_cast<uint32_t>(bytes), 0, 0))
                                   : nullptr;
    return *buffer != nullptr;
}

}  // namespace

uint32_t BytesPerSubPixel(const BandLayout& layout) {
    return 8 + (layout.colour ? 12 : 0) + (layout.elementOwner ? 4 : 0) + (layout.shadowCounter ? 4 : 0) + (layout.shadowMask ? layout.maskBytes : 0) +
           (layout.fragmentStore ? 4 : 0);
}

bool BandBuffers::Allocate(const BandLayout& layout, uint32_t subPixels) {
    // BeginBand later sets count to the sub-pixels of the rows being worked, so the clears cover
    // those and not the whole allocation.
    count = subPixels;
    bool ok = AllocateArray(&depth, subPixels, sizeof(double)) &&
              (!layout.colour || AllocateArray(&colour, subPixels, 3 * sizeof(float))) &&
              (!layout.shadowCounter || AllocateArray(&counter, subPixels, sizeof(int32_t))) &&
              (!layout.shadowMask || AllocateArray(&mask, subPixels, layout.maskBytes)) &&
              (!layout.fragmentStore || AllocateArray(&fragmentHead, subPixels, sizeof(int32_t))) &&
              (!layout.elementOwner || AllocateArray(&owner, subPixels, sizeof(int32_t))) &&
              (!layout.fragmentStore || (layout.elementOwner ? fragments.AllocateQueryDirectories()
                                                             : fragments.AllocateDirectories(layout.shadowCounter,
                                                                                             layout.shadowMask,
                                                                                             layout.maskBytes)));
    if (!ok) Free();
    return ok;
}

void BandBuffers::Free() {
    bmManager::Free(&depth);
    bmManager::Free(&colour);
    bmManager::Free(&counter);
    bmManager::Free(&mask);
    bmManager::Free(&fragmentHead);
    bmManager::Free(&owner);
    fragments.FreeAll();
    tiles.Free();
    count = 0;
}

void BandBuffers::Clear(int maskBytes, int subWidth) {
    // Zero is tested first because the remainder, like BeginClear, divides by subWidth.
    if (subWidth > 0 && count % subWidth == 0) {
        const bool whole = BeginClear(subWidth);
        ClearTileRows(maskBytes, subWidth, whole, 0, TileRows(subWidth));
        EndClear();
        return;
    }
    std::fill(depth, depth + count, kFarDepth);
    tiles.TouchAll();
    if (counter) std::fill(counter, counter + count, 0);
    if (mask) std::memset(mask, 0, static_cast<size_t>(count) * maskBytes);
    if (fragmentHead) std::fill(fragmentHead, fragmentHead + count, -1);
    if (owner) std::fill(owner, owner + count, 0);
    EndClear();
}

bool BandBuffers::BeginClear(int subWidth) { return tiles.PlanClear(subWidth, static_cast<int>(count / subWidth)); }

void BandBuffers::ClearTileRows(int maskBytes, int subWidth, bool wholeDepth, int ty0, int ty1) {
    const int subRows = static_cast<int>(count / subWidth);
    tiles.ClearTileRows(depth, subWidth, subRows, kFarDepth, wholeDepth, ty0, ty1);
    const size_t from = static_cast<size_t>(ty0) * DepthTiles::kRows * subWidth;
    // TileRows rounds up, so the last tile row may reach past the buffer: if kRows were 8, 20
    // sub-rows would make 3 tile rows ending at sub-row 24, and the minimum cuts that to 20.
    const size_t to = std::min<size_t>(count, static_cast<size_t>(ty1) * DepthTiles::kRows * subWidth);
    if (counter) std::fill(counter + from, counter + to, 0);
    if (mask) std::memset(mask + from * maskBytes, 0, (to - from) * maskBytes);
    // -1 ends a list, as the walks go on while the index is >= 0.
    if (fragmentHead) std::fill(fragmentHead + from, fragmentHead + to, -1);
    if (owner) std::fill(owner + from, owner + to, 0);
}

// Runs once, after every range is cleared, because the fragment store and the tiles belong to the
// whole band.
void BandBuffers::EndClear() {
    fragments.Empty();
    tiles.Forget();
}
