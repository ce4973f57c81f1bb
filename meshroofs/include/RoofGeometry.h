// The geometry of roofs from mesh faces, free of host calls: the three points that span a
// face's plane, the roof's plan outline, and the roof plane (pitch, reference line, rising
// side). Lengths are model units, angles radians; tolerances are those of the host's model.
#pragma once
#include <cstdint>
#include "AddOnRecords.h"
#include "BlockArray.h"

struct Point3 {
    double x, y, z;
};

// A polygon's loop: vertex indexes (1-based into the vertex array) with 0 between contours.
struct LoopView {
    const int32_t* entries;
    uint32_t count;
};

// The body's vertices, entry 0 unused.
struct VertexView {
    const Point3* points;
    uint32_t count;  // entries including entry 0
};

// The first three points of the loop whose plan triangle has an area of at least 0.00001;
// the first two points are never replaced. False when there are none, or when an entry of
// the loop is not a vertex of the body.
bool FindPlanePoints(LoopView loop, VertexView vertices, Point3 points[3]);

// The plan outline of the loop: coordinates from entry 1 with each contour closed by its
// first point again, and the index of each contour's closing point. Only contours that have
// points are closed.
void BuildOutline(LoopView loop, VertexView vertices, BlockArray<RoofPoint>& coordinates,
                  BlockArray<int32_t>& contourEnds);

struct RoofPlane {
    Point3 lineStart;  // P1, the middle point by height
    double lineEndX, lineEndY;  // M: on the edge P0-P2 at the height of P1
    double pitch;
    bool risesOnLeft;
};

// The roof plane through the three points; false when they give no roof (a vertical face, or
// one whose plane is not finite).
bool ComputeRoofPlane(const Point3 points[3], RoofPlane& plane);
