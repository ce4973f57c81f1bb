// Blocks carry a small header with their size, so that ResizeBlock and BlockSize need no table.
#include "bmManager.h"
#include <cstdlib>
#include <cstring>

namespace {

// Sits directly before the bytes the caller sees; callers get the address just past it.
struct BlockHeader {
    Ny::UInt32 size;
    Ny::UInt32 magic;
};
const Ny::UInt32 kMagic = 0x4B4C4231;  // marks a live block

Ny::Int32 g_live = 0;
Ny::Int32 g_failCountdown = 0;  // 0: off; 1: the next request fails
Ny::UInt32 g_failAbove = 0;     // 0: off

bool RequestRefused(Ny::UInt32 bytes) {
    // A request refused here does not use up the countdown below.
    if (g_failAbove != 0 && bytes > g_failAbove) return true;
    // With a countdown of 2, the first request lowers it to 1 and passes, the second lowers it to
    // 0 and is refused, and later ones pass again.
    if (g_failCountdown > 0 && --g_failCountdown == 0) return true;
    // Leaves room for the header, so adding its size cannot overflow.
    return bytes > 0x7FFFFFF0u - sizeof(BlockHeader);
}

// Steps back one header from the caller's address; null means the mark is not there.
BlockHeader* HeaderOf(const void* block) {
    BlockHeader* h = const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
    return h->magic == kMagic ? h : nullptr;
}

}  // namespace

void* bmManager::AllocBlock(Ny::UInt32 bytes, Ny::Int32, Ny::Int32) {
    if (RequestRefused(bytes)) return nullptr;
    // The header makes even a request of 0 bytes a real block with an address of its own.
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (!h) return nullptr;
    h->size = bytes;
    h->magic = kMagic;
    ++g_live;
    return h + 1;
}

void bmManager::FreeBlock(void** block) {
    if (!block || !*block) return;
    if (BlockHeader* h = HeaderOf(*block)) {
        // Clears the mark before the memory goes back to the heap.
        h->magic = 0;
        std::free(h);
        --g_live;
    }
    *block = nullptr;
}

bool bmManager::ResizeBlock(void** block, Ny::UInt32 bytes) {
    if (!block) return false;
    // A first allocation goes through AllocBlock, which runs the refusal check and raises the live
    // count itself.
    if (!*block) return (*block = AllocBlock(bytes, 0, 0)) != nullptr;
    BlockHeader* h = HeaderOf(*block);
    if (!h || RequestRefused(bytes)) return false;
    // realloc may move the block, so *block is updated only after success. The live count stays
    // the same, as one block replaces another.
    auto* grown = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + bytes));
    if (!grown) return false;
    grown->size = bytes;
    *block = grown + 1;
    return true;
}

Ny::UInt32 bmManager::BlockSize(const void* block) {
    const BlockHeader* h = block ? HeaderOf(block) : nullptr;
    return h ? h->size : 0;
}

Ny::Int32 bmManager::LiveBlockCount() { return g_live; }
void bmManager::FailNthAllocation(Ny::Int32 n) { g_failCountdown = n > 0 ? n : 0; }
void bmManager::FailAllocationsAbove(Ny::UInt32 bytes) { g_failAbove = bytes; }
void bmManager::ClearFailures() { g_failCountdown = 0; g_failAbove = 0; }
bool bmManager::FailurePending() { return g_failCountdown > 0; }
