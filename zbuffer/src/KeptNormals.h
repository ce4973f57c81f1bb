// The vertex normals of a job's smooth elements, built in an element's first colour pass and
// used again by every later stripe and band: within a job the model and the view stay as they
// are, so each build would give the same normals bit for bit. The store keeps at most
// kKeptNormalsBytes; the elements beyond that are built again wherever they are drawn.
#pragma once
#include <cstdint>
#include "EngineJobRecords.h"
#include "WorkArray.h"

constexpr int64_t kKeptNormalsBytes = 32ll << 20;

struct KeptNormals {
    WorkArray<Point3D> normals;  // the elements' normals back to back, `used` entries
    WorkArray<int64_t> at;       // per element number: 1 + index of its first normal, 0 not kept
    int64_t used = 0;
    int32_t elements = 0;        // entries of `at` in use (zeroed), element numbers 0..elements-1

    // The `count` normals kept for element e, or null.
    const Point3D* Find(int32_t e, int64_t count) const;
    // Room for element e's `count` normals, to be filled now; null when the store is full.
    Point3D* Make(int32_t e, int64_t count);
    void Free() {
        normals.Free();
        at.Free();
        used = 0, elements = 0;
    }
};
