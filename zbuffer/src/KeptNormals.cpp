#include "KeptNormals.h"
#include <algorithm>

const Point3D* KeptNormals::Find(int32_t e, int64_t count) const {
    if (e < 0 || e >= elements || at[e] == 0) return nullptr;
    const int64_t first = at[e] - 1;
    return first + count <= used ? normals.data + first : nullptr;
}

Point3D* KeptNormals::Make(int32_t e, int64_t count) {
    if (e < 0 || e == INT32_MAX || count < 1) return nullptr;
    if ((used + count) * static_cast<int64_t>(sizeof(Point3D)) > kKeptNormalsBytes) return nullptr;
    if (e >= elements) {
        if (!at.Reserve(static_cast<int64_t>(e) + 1, 1024)) return nullptr;
        std::fill(at.data + elements, at.data + at.capacity, 0);
        elements = at.capacity;
    }
    if (!normals.Reserve(used + count, 4096)) return nullptr;
    at[e] = used + 1;
    used += count;
    return normals.data + at[e] - 1;
}
