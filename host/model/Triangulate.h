// Plane polygons with holes cut into triangles, for the faces the engine draws: a roof's
// outline in plan, a mesh face in its own plane.
//
// Conventions: contour 0 is the outline, every later contour a hole inside it; either may run
// either way round, and no contour repeats its first point at its end. A point is named by
// its place in the contours taken one after another (contour 0's points first). Triangles come
// counter-clockwise in the plane given; a triangle without area is left out.
//
// Method: each hole is bridged to the nearest point it can see (a segment crossing no edge),
// holes farthest right first, which leaves one contour; that contour is cut by ear clipping.
// Both steps compare every point with every edge, which suits the tens of points of a face.
#pragma once
#include <array>
#include <vector>

namespace host {

struct Point2 {
    double x, y;
};

// False when the contours do not make a plane region: an outline of fewer than three points,
// a region without area, or edges that cross so that no ear can be cut.
bool TriangulateContours(const std::vector<std::vector<Point2>>& contours, std::vector<std::array<int, 3>>& triangles);

}  // namespace host
