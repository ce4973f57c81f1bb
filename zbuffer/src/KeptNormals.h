// The vertex normals of a job's smooth elements, built in an element's first colour pass and
// used again by every later stripe and band (a job worked in one piece keeps none): within a
// job the model and the view stay as they are, so each build would give the same normals bit
// for bit. Each element's normals take a block of their own (a small block, which the
// allocator serves again in the next job without fresh pages); the store keeps at most
// kKeptNormalsBytes, and the elements beyond that are built again wherever they are drawn.
#pragma once
#include <cstdint>
#include "EngineJobRecords.h"
#include "WorkArray.h"

constexpr int64_t kKeptNormalsBytes = 32ll << 20;

struct KeptNormals {
    struct Kept {
        Point3D* normals;  // null: not kept
        int64_t count;
    };
    WorkArray<Kept> of;    // per element number, `elements` entries in use (the rest unset)
    int32_t elements = 0;
    int64_t bytes = 0;     // held in the elements' blocks

    // The `count` normals kept for element e, or null.
    const Point3D* Find(int32_t e, int64_t count) const;
    // Room for element e's `count` normals, to be filled now; null when the store is full.
    Point3D* Make(int32_t e, int64_t count);
    void Free();
};
