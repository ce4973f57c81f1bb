// The roof geometry on any body and loop: indexes outside the body are refused, the outline
// closes each contour, and a plane that is accepted is finite throughout.
#include <cmath>
#include <vector>
#include "FuzzInput.h"
#include "RoofGeometry.h"

namespace {

bool Finite(const RoofPlane& p) {
    return std::isfinite(p.lineStart.x) && std::isfinite(p.lineStart.y) && std::isfinite(p.lineStart.z) &&
           std::isfinite(p.lineEndX) && std::isfinite(p.lineEndY) && std::isfinite(p.pitch);
}

void CheckOutline(LoopView loop, VertexView view) {
    BlockArray<RoofPoint> outline;
    BlockArray<int32_t> ends;
    BuildOutline(loop, view, outline, ends);
    FUZZ_CHECK(outline.Count() >= 1 && ends.Count() >= 1 && ends[0] == 0);
    for (uint32_t c = 1; c < ends.Count(); ++c) {
        FUZZ_CHECK(ends[c] > ends[c - 1] + 1 && uint32_t(ends[c]) < outline.Count());
        const RoofPoint &first = outline[uint32_t(ends[c - 1]) + 1], &last = outline[uint32_t(ends[c])];
        FUZZ_CHECK(std::memcmp(&first, &last, sizeof first) == 0);  // closed by its first point
    }
    FUZZ_CHECK(uint32_t(ends[ends.Count() - 1]) + 1 == outline.Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint32_t vertexCount = in.Take<uint8_t>() % 16;
    std::vector<Point3> points(vertexCount + 1, Point3{0, 0, 0});
    for (uint32_t i = 1; i <= vertexCount; ++i) points[i] = in.Take<Point3>();
    std::vector<int32_t> entries;
    while (in.Left() > 0 && entries.size() < 256) {
        const int8_t small = in.Take<int8_t>();  // mostly small indexes, now and then any
        entries.push_back(small == -128 ? in.Take<int32_t>() : small);
    }
    LoopView loop{entries.data(), uint32_t(entries.size())};
    VertexView view{points.data(), uint32_t(points.size())};
    try {
        Point3 plane[3];
        if (FindPlanePoints(loop, view, plane)) {
            for (int32_t e : entries) FUZZ_CHECK(e == 0 || (e >= 1 && uint32_t(e) <= vertexCount));
            RoofPlane roof;
            if (ComputeRoofPlane(plane, roof)) FUZZ_CHECK(Finite(roof));
        }
        CheckOutline(loop, view);
    } catch (const TCerror&) {
        // out of memory: not asked for here
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(bmManager::LiveBlockCount() == 0);
    return 0;
}
