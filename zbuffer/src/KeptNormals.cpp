/*
 * Keeps at most one block per element number and counts the bytes held against a budget. Make
 * hands out a block that its caller must fill, and Find returns it while the count asked for
 * matches.
 */
#include "KeptNormals.h"
#include <algorithm>

const Point3D* KeptNormals::Find(int32_t e, int64_t count) const {
    if (e < 0 || e >= elements || of[e].count != count) return nullptr;
    return of[e].normals;
}

Point3D* KeptNormals::Make(int32_t e, int64_t count) {
    if (e < 0 || e == INT32_MAX || count < 1) return nullptr;
    const int64_t size = count * static_cast<int64_t>(sizeof(Point3D));
    if (bytes + size > kKeptNormalsBytes) return nullptr;
    if (e >= elements) {
        if (!of.Reserve(static_cast<int64_t>(e) + 1, 1024)) return nullptr;
        // The capacity may exceed e + 1, and Find and Free read each entry below elements, so all
        // new ones start empty.
        std::fill(of.data + elements, of.data + of.capacity, Kept{nullptr, 0});
        elements = of.capacity;
    }
    Kept& kept = of[e];
    if (kept.normals) bytes -= kept.count * static_cast<int64_t>(sizeof(Point3D));
    bmManager::Free(&kept.normals);
    // Emptied before allocating, so a failure leaves Find answering null.
    kept.count = 0;
    kept.normals = static_cast<Point3D*>(bmManager::AllocBlock(static_cast<uint32_t>(size), 0, 0));
    if (!kept.normals) return nullptr;
    kept.count = count;
    bytes += size;
    return kept.normals;
}

void KeptNormals::Free() {
    for (int32_t e = 0; e < elements; ++e) bmManager::Free(&of[e].normals);
    of.Free();
    elements = 0, bytes = 0;
}
