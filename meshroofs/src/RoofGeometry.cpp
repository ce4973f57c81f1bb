/*
 * Turns a face, given as a loop of vertex numbers with 0 between contours, into the numbers of a
 * roof. FindPlanePoints picks three vertices that span an area in plan, and ComputeRoofPlane makes
 * the level reference line, the pitch and the rising side from such a triple. BuildOutline works
 * apart from them and writes the closed contours. No state is kept between calls.
 */
#include "RoofGeometry.h"
#include <cmath>
#include <utility>

namespace {
const double kTolerance = 0.00001;

// Entry 0 of the vertices is unused, so valid numbers run from 1 to count - 1; negative ones fail
// before the cast.
bool IsVertex(int32_t entry, VertexView vertices) { return entry >= 1 && uint32_t(entry) < vertices.count; }
}  // namespace

bool FindPlanePoints(LoopView loop, VertexView vertices, Point3 points[3]) {
    // The whole loop is checked first, so a bad number behind the third vertex also refuses the
    // face.
    for (uint32_t i = 0; i < loop.count; ++i)
        if (loop.entries[i] != 0 && !IsVertex(loop.entries[i], vertices)) return false;
    int held = 0;
    for (uint32_t i = 0; i < loop.count; ++i) {
        if (loop.entries[i] == 0) continue;
        points[held++] = vertices.points[loop.entries[i]];
        if (held < 3) continue;
        const Point3 &p0 = points[0], &p1 = points[1], &p2 = points[2];
        double area = ((p2.y - p0.y) * (p1.x - p0.x) - (p1.y - p0.y) * (p2.x - p0.x)) * 0.5;
        if (std::fabs(area) >= kTolerance) return true;
        // The first two points are never replaced. For vertices 1, 2, 3 in a line and 4 beside it,
        // 3 is dropped and 4 taken; if 1 and 2 coincide in plan, no third point helps.
        held = 2;  // drop P2 and go on
    }
    return false;
}

void BuildOutline(LoopView loop, VertexView vertices, BlockArray<RoofPoint>& coordinates,
                  BlockArray<int32_t>& contourEnds) {
    coordinates.Resize(0);
    contourEnds.Resize(0);
    coordinates.Append(RoofPoint{0, 0});
    contourEnds.Append(0);
    auto closeContour = [&]() {
        // A contour starts right after the last end. With two triangles the ends become 0, 4, 8,
        // and the second contour starts at 5.
        uint32_t first = uint32_t(contourEnds[contourEnds.Count() - 1]) + 1;
        if (first >= coordinates.Count()) return;  // no points since the last contour
        RoofPoint start = coordinates[first];
        coordinates.Append(start);
        contourEnds.Append(int32_t(coordinates.Count() - 1));
    };
    for (uint32_t i = 0; i < loop.count; ++i) {
        int32_t entry = loop.entries[i];
        if (entry == 0) {
            closeContour();
        } else if (IsVertex(entry, vertices)) {
            coordinates.Append(RoofPoint{vertices.points[entry].x, vertices.points[entry].y});
        }
    }
    closeContour();
}

bool ComputeRoofPlane(const Point3 points[3], RoofPlane& plane) {
    Point3 p[3] = {points[0], points[1], points[2]};
    // Sorts by height with a strict test, so three points of equal height keep their order.
    for (int i = 0; i < 2; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (p[i].z > p[j].z) std::swap(p[i], p[j]);
    const Point3 &p0 = p[0], &p1 = p[1], &p2 = p[2];
    double dz = p2.z - p0.z;
    double t = std::fabs(dz) > kTolerance ? (p1.z - p0.z) / dz : 0.0;
    // The point on the way from p0 to p2 that is as high as p1; the line from p1 to it is
    // therefore level.
    double mx = p0.x + t * (p2.x - p0.x), my = p0.y + t * (p2.y - p0.y);
    // The end further from p1 in height is used to measure the slope.
    const Point3& q = t < 0.5 ? p2 : p0;
    double dx = mx - p1.x, dy = my - p1.y;
    double w = dx * (q.y - p1.y) - dy * (q.x - p1.x);
    if (!(std::fabs(w) >= kTolerance)) return false;  // written so that NaN fails too
    // |w| is the length of the line times the plan distance of q from it, so length times |s| is
    // the slope. For (0,0,0), (2,0,0), (0,1,1): d is (-2,0), w is -2, s is -0.5, the slope is 1
    // and the pitch a quarter of pi.
    double s = (q.z - p1.z) / w;
    plane.lineStart = p1;
    plane.lineEndX = mx;
    plane.lineEndY = my;
    plane.pitch = std::acos(1.0 / std::sqrt((std::pow(dx, 2) + std::pow(dy, 2)) * std::pow(s, 2) + 1.0));
    // A positive w puts q to the left of the line as seen from p1. A q below p1 turns the answer
    // round.
    plane.risesOnLeft = (q.z > p1.z) != (w < 0);
    // Points far out overflow on the way: such a plane is no roof either.
    return std::isfinite(p1.x) && std::isfinite(p1.y) && std::isfinite(p1.z) && std::isfinite(mx) &&
           std::isfinite(my) && std::isfinite(plane.pitch);
}
