// One roof record as the slab a CAD host shows: its top face in the record's plane (through
// the reference line at the record's height over its story's level, rising at its pitch on its
// rising side), cut to its contours with the holes kept, its bottom face `thickness` below the
// top measured square to the plane, and upright sides along every contour.
#pragma once
#include <string>
#include <vector>
#include "addon/AddOnProject.h"
#include "engine/EngineMath.h"

namespace host {

constexpr double kDefaultRoofThickness = 0.3;  // when the project's roof defaults give none

struct RoofSlab {
    std::vector<Vec3> vertices;   // model coordinates: each contour point on top, then below
    std::vector<std::vector<int>> top, bottom, sides;  // 0-based loops, counter-clockwise from outside
};

// The plane of the roof's top: a unit normal pointing up and a point on it.
struct RoofPlane {
    Vec3 normal, point;
};
// False with `error` when the record describes no plane (a pitch outside -pi/2..pi/2, a
// sloping roof whose reference line has no length).
bool RoofTopPlane(const ElementRecord& roof, double storyLevel, RoofPlane& plane, std::string& error);

// False with `error` saying why when the roof can't be built: no plane, an outline of fewer
// than three points or without area, contours that cross.
bool BuildRoofSlab(const ProjectElement& roof, double storyLevel, double thickness, RoofSlab& slab, std::string& error);

}  // namespace host
