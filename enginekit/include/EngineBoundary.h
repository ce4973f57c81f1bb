// The engine module boundary: everything a host and an engine module agree on, and all that
// either side includes from the other. The module frame (EngineFrame.h) builds on it; a host
// includes this header and nothing else of enginekit/. It holds the three exports' types, the
// entry table's slots and signatures, the add-on manager interface's number and block, and
// the method code of CountLights; the host table (EngineHostTable.h), the job, scene and VR
// records and the output file object are declared in their own headers, included here.
//
// Naming: every function type at the boundary is `<Operation>Fn`.
#pragma once
#include <cstddef>
#include <cstdint>
#include "EngineHostTable.h"
#include "EngineJobRecords.h"
#include "EngineOutputFile.h"
#include "EngineResults.h"
#include "EngineSceneRecords.h"
#include "EngineVrRecords.h"

// An entry of the host's EngineEntryTable: a free function taking 32-bit argument slots and
// returning a 16-bit result code. Stored untyped; each entry has its own arguments.
using EngineEntry = void (*)();

// Slots of EngineEntryTable. The render engine fills 5 (slot 0 and 3..4 do nothing), the VR
// engine 6 (slots 0..2 do nothing, slot 5 refuses); the same count stands in TCNF 32500.
enum EngineEntrySlot : int32_t {
    kEntryRenderImage = 1,
    kEntryRenderStrip = 2,
    kEntryComputeLinkHotSpots = 3,
    kEntryWriteRealSpaceScene = 4,
};
enum : int32_t {
    kRenderEngineEntryCount = 5,
    kVrEngineEntryCount = 6,
    kEngineEntryTableSlots = 16,  // room a host gives GetExportedFuncAddrs
};

// Entry signatures. Every argument takes one 32-bit slot; 16-bit and 8-bit values arrive in
// the low bits of theirs.
extern "C" {
// Slot 1: renders the current view into the host's image.
using RenderImageFn = int16_t (*)(int32_t, int32_t jobContext, HostImage* image);
// Slot 2: renders rows firstRow..lastRow of the panorama strip (0, 0: registers the
// visibility callback only).
using RenderStripFn = int16_t (*)(int32_t, int32_t jobContext, HostImage* image, int32_t width, int32_t height,
                                  int32_t firstRow, int32_t lastRow, double depthRange);
// Slot 3: lays out the hot spots of one node. Returns 0, or -1111 when an array can't be had.
using ComputeLinkHotSpotsFn = int16_t (*)(int32_t linkCount, const LinkRecord* links, float hotSpotAngle,
                                          int32_t node, int16_t height, int16_t width, int16_t* rectCount,
                                          HotSpotRect** rects, LinkRecord** linkCopies, int32_t sphere);
// Slot 4: writes the scene of a tour into `file`. Returns 0.
using WriteRealSpaceSceneFn = int16_t (*)(
    int32_t, IO::EngineOutputFile* file, int32_t, uint32_t imageNameArgument, const char* imageNamePattern,
    int32_t, int16_t nodeCount, const NodeDescription* descriptions, int32_t, int32_t, int16_t width,
    int16_t height, int32_t, int32_t, float verticalAngle, int32_t linkCount, const LinkRecord* links,
    float hotSpotAngle, float viewAngle, int32_t, uint8_t sphere);
}  // extern "C"

// The three exports (undecorated cdecl names) as a host looks them up with GetProcAddress.
using GetExportedFuncAddrsFn = EngineEntry* (*)(EngineEntry* table);
using SetImportedFuncAddrsFn = int16_t (*)(const EngineHostTable* hostTable);
using GetNyModelerInterfaceFn = void* (*)(int32_t interfaceId, int32_t version);

// The add-on manager interface, through which the host reads the engine's name and
// description: GetNyModelerInterface(kAddOnManagerInterface, kAddOnManagerVersion).
enum : int32_t { kAddOnManagerInterface = 204, kAddOnManagerVersion = 1 };

// The interface block as the host sees it through GetNyModelerInterface.
struct AddOnManagerBlock {
    int32_t interfaceId;  // 204
    int32_t version;      // 1
    int32_t (*SupportsVersion)(int32_t version, bool* supported);
    int32_t (*GetAddOnName)(char* buffer);
    int32_t (*GetAddOnDescription)(char* buffer);
};
static_assert(sizeof(AddOnManagerBlock) == 20, "five 32-bit fields");
static_assert(alignof(AddOnManagerBlock) == 4, "AddOnManagerBlock alignment");
static_assert(offsetof(AddOnManagerBlock, SupportsVersion) == 8 && offsetof(AddOnManagerBlock, GetAddOnName) == 12 &&
                  offsetof(AddOnManagerBlock, GetAddOnDescription) == 16,
              "the block's functions follow id and version");

// The method code the render engine passes to CountLights (slot 42).
enum : int32_t { kCountLightsMethod = 372 };
