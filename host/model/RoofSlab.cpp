// A roof record as a slab (RoofSlab.h). The top's height at a plan point p is
//   level + height + tan(pitch) * ((p - start) . rising)
// with `rising` the unit plan direction square to the reference line on its rising side; the
// bottom lies thickness / cos(pitch) lower, so that the two faces are `thickness` apart.
#include "model/RoofSlab.h"
#include <cmath>
#include "model/Triangulate.h"

namespace host {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// The record's contours without their closing points.
std::vector<std::vector<Point2>> Contours(const ProjectElement& roof) {
    std::vector<std::vector<Point2>> contours;
    const int32_t count = int32_t(roof.coordinates.size());
    for (size_t c = 1; c < roof.contourEnds.size(); ++c) {
        contours.emplace_back();
        for (int32_t i = roof.contourEnds[c - 1] + 1; i <= roof.contourEnds[c] && i < count; ++i)
            if (i >= 1) contours.back().push_back({roof.coordinates[size_t(i)].x, roof.coordinates[size_t(i)].y});
        std::vector<Point2>& points = contours.back();
        if (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
            points.pop_back();
    }
    return contours;
}

double TwiceArea(const std::vector<Point2>& contour) {
    double twice = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const Point2 a = contour[i], b = contour[(i + 1) % contour.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice;
}

// Upright faces along one contour, outward: the outline's outside, a hole's inside. `first`
// is the contour's first point among the slab's top vertices, `below` how far the bottom
// copies lie after the top ones.
void AddSides(const std::vector<Point2>& contour, bool outline, int first, int below, RoofSlab& slab) {
    const int n = int(contour.size());
    const bool forward = (TwiceArea(contour) > 0) == outline;  // walk the outline anticlockwise, holes clockwise
    for (int k = 0; k < n; ++k) {
        int i = first + k, j = first + (k + 1) % n;
        if (!forward) std::swap(i, j);
        const Vec3 a = slab.vertices[size_t(i)], b = slab.vertices[size_t(j)];
        if (a.x == b.x && a.y == b.y) continue;
        slab.sides.push_back({i + below, j + below, j, i});
    }
}

}  // namespace

bool RoofTopPlane(const ElementRecord& roof, double storyLevel, RoofPlane& plane, std::string& error) {
    if (!(std::fabs(roof.pitch) < kHalfPi)) {
        error = "its pitch " + std::to_string(roof.pitch) + " is not between -pi/2 and pi/2";
        return false;
    }
    const double dx = roof.lineEndX - roof.lineStartX, dy = roof.lineEndY - roof.lineStartY;
    const double length = std::hypot(dx, dy);
    if (roof.pitch != 0 && !(length > 0)) {
        error = "it slopes, but its reference line has no length";
        return false;
    }
    Vec3 rising{0, 0, 0};
    if (length > 0) {
        rising = {-dy / length, dx / length, 0};  // left of the line, seen from its start
        if (!roof.risesOnLeft) rising = -rising;
    }
    const double slope = std::tan(roof.pitch);
    plane.normal = Normalised(Vec3{-slope * rising.x, -slope * rising.y, 1});
    plane.point = {roof.lineStartX, roof.lineStartY, storyLevel + roof.height};
    return true;
}

bool BuildRoofSlab(const ProjectElement& roof, double storyLevel, double thickness, RoofSlab& slab, std::string& error) {
    slab = RoofSlab();
    RoofPlane plane;
    if (!RoofTopPlane(roof.record, storyLevel, plane, error)) return false;
    const std::vector<std::vector<Point2>> contours = Contours(roof);
    std::vector<std::array<int, 3>> triangles;
    if (contours.empty() || contours[0].size() < 3) {
        error = "its outline has fewer than three points";
        return false;
    }
    if (!TriangulateContours(contours, triangles)) {
        error = "its contours enclose no area or cross one another";
        return false;
    }
    // z on the plane n . (p - point) = 0, n.z > 0.
    auto topAt = [&](Point2 p) {
        return plane.point.z -
               (plane.normal.x * (p.x - plane.point.x) + plane.normal.y * (p.y - plane.point.y)) / plane.normal.z;
    };
    const double drop = thickness / plane.normal.z;  // normal.z = cos(pitch)
    for (const std::vector<Point2>& contour : contours)
        for (const Point2& p : contour) slab.vertices.push_back({p.x, p.y, topAt(p)});
    const int below = int(slab.vertices.size());
    for (int i = 0; i < below; ++i) {
        Vec3 v = slab.vertices[size_t(i)];
        slab.vertices.push_back({v.x, v.y, v.z - drop});
    }
    for (const std::array<int, 3>& t : triangles) {
        slab.top.push_back({t[0], t[1], t[2]});
        slab.bottom.push_back({t[2] + below, t[1] + below, t[0] + below});
    }
    int first = 0;
    for (size_t c = 0; c < contours.size(); ++c) {
        if (contours[c].size() >= 2) AddSides(contours[c], c == 0, first, below, slab);
        first += int(contours[c].size());
    }
    return true;
}

}  // namespace host
