// Roof records as slabs: the top in the plane the record describes, the outline its contours
// (holes kept), the bottom a thickness below; and the records that describe no slab.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "model/RoofSlab.h"
#include "model/Triangulate.h"

namespace host {
namespace {

// Used at both ends of the pitch range: a pitch 1e-3 short of this must still build a slab, and a
// pitch equal to it must be refused.
const double kHalfPi = 1.57079632679489661923;

using Contour = std::vector<RoofPoint>;

// Takes contours without a closing point and lays them out as a record holds them: entry 0 of both
// arrays is a placeholder, and each contour ends at the index of its closing point. kSquare alone
// gives 6 coordinates and ends {0, 5}; adding kHole gives 11 coordinates and ends {0, 5, 10}.
ProjectElement Roof(double height, double pitch, RoofPoint start, RoofPoint end, bool left,
                    const std::vector<Contour>& contours) {
    ProjectElement roof;
    // Zeroes the record's fields that are not set below, so that no case depends on leftover
    // memory.
    std::memset(&roof.record, 0, sizeof roof.record);
    roof.record.type = kElementRoof;
    roof.record.height = height;
    roof.record.pitch = pitch;
    roof.record.lineStartX = start.x, roof.record.lineStartY = start.y;
    roof.record.lineEndX = end.x, roof.record.lineEndY = end.y;
    roof.record.risesOnLeft = left ? 1 : 0;
    roof.coordinates.assign(1, RoofPoint{0, 0});
    roof.contourEnds.assign(1, 0);
    for (const Contour& c : contours) {  // each closed by its first point again, as records are
        roof.coordinates.insert(roof.coordinates.end(), c.begin(), c.end());
        // An empty contour has no first point to repeat; it adds no coordinates, and its end
        // equals the one before.
        if (!c.empty()) roof.coordinates.push_back(c.front());
        roof.contourEnds.push_back(int32_t(roof.coordinates.size() - 1));
    }
    return roof;
}

// The record's plane worked out on its own: the height over the level on the reference line,
// rising by tan(pitch) per unit of plan distance on the rising side.
double PlaneZ(const ElementRecord& r, double level, double x, double y) {
    const double dx = r.lineEndX - r.lineStartX, dy = r.lineEndY - r.lineStartY, length = std::hypot(dx, dy);
    // The cross product over the line's length is the signed plan distance, positive on the left.
    // For the line (0, 0) to (8, 0) and a point at y = 6 it is 8 * 6 / 8 = 6. A line without
    // length gives 0 instead of a division by zero, which would turn even a flat roof's height
    // into NaN.
    const double left = length > 0 ? (dx * (y - r.lineStartY) - dy * (x - r.lineStartX)) / length : 0;
    return level + r.height + std::tan(r.pitch) * (r.risesOnLeft ? left : -left);
}

// Shoelace sum over the plan coordinates, ignoring z. The sign is kept on purpose: positive means
// anticlockwise seen from above, so a face that looks up.
double TwiceArea(const std::vector<Vec3>& v, const std::vector<int>& loop) {
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = v[size_t(loop[i])], b = v[size_t(loop[(i + 1) % loop.size()])];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice;
}

double ContourArea(const Contour& c) {
    double twice = 0;
    for (size_t i = 0; i < c.size(); ++i) twice += c[i].x * c[(i + 1) % c.size()].y - c[(i + 1) % c.size()].x * c[i].y;
    // The sign is dropped here, because contours may run either way: kSquare and kSquareClockwise
    // both give 48.
    return std::fabs(twice) / 2;
}

const Contour kSquare = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
const Contour kSquareClockwise = {{0, 0}, {0, 6}, {8, 6}, {8, 0}};
// Runs clockwise while kSecondHole runs anticlockwise, so holes of both directions are covered.
const Contour kHole = {{2, 2}, {2, 4}, {3, 4}, {3, 2}};
const Contour kSecondHole = {{5, 1}, {6, 1}, {6, 5}, {5, 5}};
const Contour kTriangle = {{1, 1}, {4, 1.5}, {2, 3}};
// An L: the notch makes ears that a fan would get wrong.
const Contour kEll = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}};

TEST(RoofSlab, TopInTheRecordsPlaneOutlineItsContoursThicknessAsStated) {
    struct Case {
        const char* what;
        ProjectElement roof;
        // The level is added to the record's own height: level 3 and height 2.5 put the reference
        // line at 5.5. The thickness is measured at right angles to the roof's plane, not
        // vertically.
        double level, thickness;
    } cases[] = {
        {"rises left of a line east", Roof(2.5, 0.6, {0, 0}, {8, 0}, true, {kSquare}), 3, 0.3},
        {"rises right of a line east", Roof(2.5, 0.6, {0, 6}, {8, 6}, false, {kSquare}), 0, 0.3},
        {"rises left of a line north", Roof(1, 0.4, {8, 0}, {8, 6}, true, {kSquare}), 0, 0.2},
        {"rises right of a line west", Roof(1, 0.4, {8, 0}, {0, 0}, false, {kSquare}), -2, 0.2},
        {"rises left of a slanting line", Roof(0.5, 0.9, {0, 6}, {8, 0}, true, {kSquare}), 0, 0.25},
        {"rises right of a slanting line", Roof(0.5, 0.9, {0, 6}, {8, 0}, false, {kSquare}), 0, 0.25},
        {"line away from the roof", Roof(4, 0.3, {-5, -5}, {-4, -5}, true, {kSquare}), 0, 0.3},
        {"pitch 0", Roof(3, 0, {0, 0}, {8, 0}, true, {kSquare}), 3, 0.3},
        {"pitch 0, no reference line", Roof(3, 0, {0, 0}, {0, 0}, false, {kSquare}), 0, 0.3},
        {"pitch near pi/2", Roof(1, kHalfPi - 1e-3, {0, 0}, {8, 0}, true, {kSquare}), 0, 0.3},
        {"clockwise outline", Roof(1, 0.5, {0, 0}, {8, 0}, true, {kSquareClockwise}), 0, 0.3},
        {"a hole", Roof(1, 0.5, {0, 0}, {8, 0}, true, {kSquare, kHole}), 0, 0.3},
        {"two holes", Roof(1, 0.5, {0, 0}, {8, 0}, true, {kSquare, kHole, kSecondHole}), 0, 0.3},
        {"one triangle", Roof(2, 0.7, {1, 1}, {4, 1.5}, true, {kTriangle}), 0, 0.3},
        {"not convex", Roof(2, 0.7, {0, 0}, {6, 0}, true, {kEll}), 0, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoofSlab slab;
        std::string error;
        ASSERT_TRUE(BuildRoofSlab(c.roof, c.level, c.thickness, slab, error)) << error;
        std::vector<Contour> contours;
        // Starts at 1 to pass over the placeholder. For ends {0, 5} the range is coordinates 1 to
        // 4, the four corners.
        for (size_t k = 1; k < c.roof.contourEnds.size(); ++k)
            contours.emplace_back(c.roof.coordinates.begin() + c.roof.contourEnds[k - 1] + 1,
                                  c.roof.coordinates.begin() + c.roof.contourEnds[k]);  // without the closing point
        size_t points = 0;
        for (const Contour& contour : contours) points += contour.size();
        // The top's points come first and the bottom's follow in the same order, so point i of the
        // top lies over point i + points. This has to hold before the loops below index by it.
        ASSERT_EQ(2 * points, slab.vertices.size());
        double size = 0;
        for (const Vec3& v : slab.vertices) size = std::max({size, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        // Multiplying a vertical difference by the cosine turns it into a distance across the
        // plane. Without it the steep case would fail on rounding, as its tangent is about 1000.
        // The tolerance grows with the largest coordinate for the same reason.
        const double cosine = std::cos(c.roof.record.pitch), tolerance = 1e-9 * size;
        size_t at = 0;
        for (const Contour& contour : contours)
            for (const RoofPoint& p : contour) {  // the top's points are the contour's, in order, on the plane
                const Vec3 top = slab.vertices[at], bottom = slab.vertices[at + points];
                EXPECT_EQ(p.x, top.x) << "point " << at;
                EXPECT_EQ(p.y, top.y) << "point " << at;
                EXPECT_LT(std::fabs(top.z - PlaneZ(c.roof.record, c.level, p.x, p.y)) * cosine, tolerance) << "point " << at;
                EXPECT_EQ(p.x, bottom.x);
                EXPECT_EQ(p.y, bottom.y);
                // The vertical gap is thickness / cos(pitch): at pitch 0.6 and thickness 0.3 it is
                // about 0.363.
                EXPECT_NEAR(c.thickness, (top.z - bottom.z) * cosine, tolerance) << "point " << at;
                ++at;
            }
        // The top covers the outline less its holes, once, facing up; the bottom mirrors it.
        double covered = 0;
        for (const std::vector<int>& face : slab.top) {
            EXPECT_GT(TwiceArea(slab.vertices, face), 0) << "a top face turned down";
            // Each face has to be positive by the check above, so a reversed face can't cancel out
            // the surplus of an overlapping one.
            covered += TwiceArea(slab.vertices, face) / 2;
        }
        double expected = ContourArea(contours[0]);
        // With both holes in kSquare this leaves 48 - 2 - 4 = 42.
        for (size_t h = 1; h < contours.size(); ++h) expected -= ContourArea(contours[h]);
        EXPECT_NEAR(expected, covered, 1e-9 * size * size);
        ASSERT_EQ(slab.top.size(), slab.bottom.size());
        // Negative in plan means clockwise from above, so the face looks down.
        for (const std::vector<int>& face : slab.bottom) EXPECT_LT(TwiceArea(slab.vertices, face), 0);
        // One upright side per contour edge, facing away from the slab's inside.
        EXPECT_EQ(points, slab.sides.size());
        for (const std::vector<int>& side : slab.sides) {
            // The first two corners of a side are its bottom edge, and their order decides which
            // way the side faces.
            const Vec3 a = slab.vertices[size_t(side[0])], b = slab.vertices[size_t(side[1])];
            const Vec3 middle{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
            const Vec3 outward{b.y - a.y, a.x - b.x, 0};  // right of the edge, bottom a to bottom b
            // Steps just off the middle of the edge, near enough not to reach another edge. For
            // the edge (0, 0) to (8, 0) the probe is (4, -0.001).
            const Vec3 probe = middle + Normalised(outward) * 1e-3;
            std::vector<std::vector<Point2>> region;
            // Holes count as well as the outline: a probe inside kHole at (2.001, 3) passes the
            // hole's edge at x = 3 and the outline's at x = 8, which is even and so outside the
            // slab.
            for (const Contour& contour : contours) {
                region.emplace_back();
                for (const RoofPoint& p : contour) region.back().push_back({p.x, p.y});
            }
            int crossings = 0;  // the probe lies outside the slab: an even number of edges to its right
            for (const auto& contour : region)
                for (size_t i = 0; i < contour.size(); ++i) {
                    const Point2 p = contour[i], q = contour[(i + 1) % contour.size()];
                    // The strict comparison on both ends skips level edges, so the division is
                    // never by zero, and counts a corner shared by two edges only once.
                    if ((p.y > probe.y) != (q.y > probe.y) && probe.x < p.x + (probe.y - p.y) * (q.x - p.x) / (q.y - p.y))
                        ++crossings;
                }
            EXPECT_EQ(0, crossings % 2) << "a side faces into the slab at " << middle.x << ", " << middle.y;
        }
    }
}

// Each case breaks one condition. Three points in a row pass the count but have no area, and a
// missing reference line is refused only with a slope, since the same line with pitch 0 builds in
// the test above.
TEST(RoofSlab, RecordsThatDescribeNoSlabAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        ProjectElement roof;
        const char* reason;
    } cases[] = {
        {"no contour", Roof(1, 0.5, {0, 0}, {1, 0}, true, {}), "fewer than three points"},
        {"an empty contour", Roof(1, 0.5, {0, 0}, {1, 0}, true, {{}}), "fewer than three points"},
        {"two points", Roof(1, 0.5, {0, 0}, {1, 0}, true, {{{0, 0}, {4, 0}}}), "fewer than three points"},
        {"no area", Roof(1, 0.5, {0, 0}, {1, 0}, true, {{{0, 0}, {2, 0}, {4, 0}}}), "no area"},
        {"pitch pi/2", Roof(1, kHalfPi, {0, 0}, {1, 0}, true, {kSquare}), "pitch"},
        {"pitch beyond", Roof(1, -2, {0, 0}, {1, 0}, true, {kSquare}), "pitch"},
        {"sloping, no reference line", Roof(1, 0.5, {2, 2}, {2, 2}, true, {kSquare}), "reference line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoofSlab slab;
        std::string error;
        EXPECT_FALSE(BuildRoofSlab(c.roof, 0, 0.3, slab, error));
        // Looks for a fragment of the message, so the rest of its wording may change, but a
        // refusal for a different reason still fails.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

}  // namespace
}  // namespace host
