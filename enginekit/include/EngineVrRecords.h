// Records of the VR engine that cross the host boundary: the links the host
// supplies per node, the hot-spot rectangles the engine lays out. The signatures of the entries
// that take them (slots 3 and 4) are in EngineBoundary.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include "EngineOutputFile.h"

#pragma pack(push, 4)

// One link from one node to another. The links of one node form a run of consecutive records
// with the same from-node number.
struct LinkRecord {
    int32_t fromNode;   // counted from 1
    int32_t toNode;     // counted from 1
    double direction;   // degrees, -180..180, of the to-node seen from the from-node
    float x, y, z;      // the from-node's position
    uint8_t reserved[12];  // not read by the engine; copied with the record
};

// One hot spot on a node's panorama, in pixels (column 0 left, row 0 top).
struct HotSpotRect {
    int32_t left, top, right, bottom;
    int16_t identifier;  // 254 minus the rectangle's index in its list
    uint8_t unused[2];   // not written
};

#pragma pack(pop)

static_assert(sizeof(LinkRecord) == 40, "LinkRecord is 40 bytes");
// 4, not 8: the host packs its VR records to 4, the double included
static_assert(alignof(LinkRecord) == 4, "LinkRecord alignment");
static_assert(offsetof(LinkRecord, fromNode) == 0 && offsetof(LinkRecord, toNode) == 4, "link nodes");
static_assert(offsetof(LinkRecord, direction) == 8, "link direction");
static_assert(offsetof(LinkRecord, x) == 16 && offsetof(LinkRecord, y) == 20 && offsetof(LinkRecord, z) == 24,
              "link position");
static_assert(offsetof(LinkRecord, reserved) == 28, "link tail");
static_assert(sizeof(HotSpotRect) == 20, "HotSpotRect is 20 bytes");
static_assert(alignof(HotSpotRect) == 4, "HotSpotRect alignment");
static_assert(offsetof(HotSpotRect, left) == 0 && offsetof(HotSpotRect, top) == 4 &&
              offsetof(HotSpotRect, right) == 8 && offsetof(HotSpotRect, bottom) == 12, "rect edges");
static_assert(offsetof(HotSpotRect, identifier) == 16, "rect identifier");

// Description table of a scene: one NUL-terminated text per node, entry i for node i + 1.
using NodeDescription = char[32];
