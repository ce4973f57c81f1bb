// The host's block memory manager. Modules take their working memory from it, so a test can
// see whether a piece of work released every block it took (LiveBlockCount before and after)
// and can make an allocation fail on purpose.
#pragma once
#include "NyRootApi.h"

class NYROOT_API bmManager {
public:
    // Address of a new block of `bytes` bytes, or null. `flags` and `reserved` are 0.
    static void* AllocBlock(Ny::UInt32 bytes, Ny::Int32 flags, Ny::Int32 reserved);
    // Releases *block (null is allowed) and sets *block to null.
    static void FreeBlock(void** block);
    // Resizes *block, keeping its contents; on failure returns false and leaves *block as it was.
    // A null *block is allocated.
    static bool ResizeBlock(void** block, Ny::UInt32 bytes);
    static Ny::UInt32 BlockSize(const void* block);

    template <class T> static void Free(T** block) { FreeBlock(reinterpret_cast<void**>(block)); }

    // Test controls.
    static Ny::Int32 LiveBlockCount();
    static void FailNthAllocation(Ny::Int32 n);      // the n-th allocation from now (1 = next) fails
    static void FailAllocationsAbove(Ny::UInt32 bytes);  // every request above `bytes` fails (0: off)
    static void ClearFailures();
    // True while the request that FailNthAllocation aims at has not come yet: a sweep that
    // refuses each request in turn is done once a run leaves it pending.
    static bool FailurePending();
};
