// The roof geometry on its own: plane points, outlines and roof planes.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "RoofGeometry.h"

namespace {

const double kPi = 3.14159265358979323846;

// The extra first point makes a vertex number equal to its index. A view points into the vector,
// so it has to be taken after the last insert.
struct Body {
    std::vector<Point3> points{{0, 0, 0}};  // entry 0 unused
    VertexView View() const { return {points.data(), uint32_t(points.size())}; }
};

// Holds only a pointer, so the entries have to outlive the view; here they live in the table of
// cases.
LoopView Loop(const std::vector<int32_t>& entries) { return {entries.data(), uint32_t(entries.size())}; }

TEST(FindPlanePoints, Cases) {
    Body body;
    // Vertices 1, 2 and 3 lie on the x axis, 4 lies beside it, and 5 stands straight above 1, so 1
    // and 5 are one point in plan.
    body.points.insert(body.points.end(), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 5}});
    struct Case {
        const char* what;
        std::vector<int32_t> loop;
        bool found;
        int third;  // vertex expected as P2
    } cases[] = {
        {"triangle", {1, 2, 4}, true, 4},
        {"collinear start: P2 dropped, next taken", {1, 2, 3, 4}, true, 4},
        {"separators skipped", {1, 0, 2, 0, 4}, true, 4},
        {"all collinear", {1, 2, 3}, false, 0},
        {"first two share their plan position", {1, 5, 2, 4}, false, 0},
        {"too few points", {1, 2}, false, 0},
        {"vertex outside the body", {1, 2, 4, 9}, false, 0},
        {"negative vertex", {1, 2, -4}, false, 0},
    };
    for (const Case& c : cases) {
        Point3 p[3];
        ASSERT_EQ(FindPlanePoints(Loop(c.loop), body.View(), p), c.found) << c.what;
        // Without a result the array may be partly filled or untouched, so it is not looked at.
        if (c.found) {
            // Comparing y is enough: vertex 4 is the only one with a y other than 0.
            EXPECT_EQ(p[2].y, body.points[c.third].y) << c.what;
        }
    }
}

TEST(BuildOutline, ContoursAreClosedByTheirFirstPoint) {
    Body body;
    body.points.insert(body.points.end(), {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    struct Case {
        const char* what;
        std::vector<int32_t> loop;
        std::vector<int32_t> ends;
        // A triangle gives 1 + 3 + 1 = 5, with the placeholder and the closing point; a second one
        // adds 4 and makes 9.
        uint32_t coordinates;  // entries, entry 0 included
    } cases[] = {
        {"one contour", {1, 2, 3}, {0, 4}, 5},
        {"with a hole", {1, 2, 3, 0, 4, 5, 6}, {0, 4, 8}, 9},
        {"trailing separator gives no empty contour", {1, 2, 3, 0}, {0, 4}, 5},
        {"double separator", {1, 2, 3, 0, 0, 4, 5, 6, 0}, {0, 4, 8}, 9},
    };
    for (const Case& c : cases) {
        BlockArray<RoofPoint> outline;
        BlockArray<int32_t> ends;
        BuildOutline(Loop(c.loop), body.View(), outline, ends);
        ASSERT_EQ(outline.Count(), c.coordinates) << c.what;
        ASSERT_EQ(ends.Count(), c.ends.size()) << c.what;
        for (uint32_t i = 0; i < ends.Count(); ++i) EXPECT_EQ(ends[i], c.ends[i]) << c.what;
        EXPECT_EQ(outline[0].x, 0);
        // Every row starts with three vertices, so the first contour fills entries 1 to 3 and is
        // closed by entry 4.
        EXPECT_EQ(outline[4].x, outline[1].x) << c.what;  // closing point repeats the first
        EXPECT_EQ(outline[4].y, outline[1].y) << c.what;
    }
}

TEST(ComputeRoofPlane, Cases) {
    struct Case {
        const char* what;
        // The order counts when heights are equal: swapping the two low points turns the line
        // round, and with it the side on which the face rises.
        Point3 p[3];
        bool roof;
        double pitch;
        Point3 start;
        double endX, endY;
        // For "rising left" the line runs from (0,0) to (2,0) and the high point is (0,1). That
        // gives w = 2, so the higher point lies on the left.
        bool left;
    } cases[] = {
        // Equal heights: no swap, the line runs from the second vertex to the first.
        {"flat triangle", {{0, 0, 2}, {4, 0, 2}, {0, 3, 2}}, true, 0, {4, 0, 2}, 0, 0, true},
        // Rises 1 over a plan distance of 1 from the line y = 0.
        {"one over one, rising right", {{0, 0, 0}, {2, 0, 0}, {0, 1, 1}}, true, kPi / 4, {2, 0, 0}, 0, 0, false},
        {"one over one, rising left", {{2, 0, 0}, {0, 0, 0}, {0, 1, 1}}, true, kPi / 4, {0, 0, 0}, 2, 0, true},
        {"sorted by height", {{0, 1, 1}, {0, 0, 0}, {2, 0, 0}}, true, kPi / 4, {2, 0, 0}, 0, 0, false},
        {"vertical face", {{0, 0, 0}, {1, 0, 0}, {1, 0, 3}}, false, 0, {0, 0, 0}, 0, 0, false},
        // A plane that is not finite is no roof (a NaN passes a plain "less than" test).
        {"NaN coordinate", {{0, 0, 0}, {2, 0, 0}, {0, std::nan(""), 1}}, false, 0, {0, 0, 0}, 0, 0, false},
        {"infinite coordinate", {{0, 0, 0}, {2, 0, 0}, {0, HUGE_VAL, 1}}, false, 0, {0, 0, 0}, 0, 0, false},
    };
    for (const Case& c : cases) {
        RoofPlane plane;
        // In the infinite row t is 0, and 0 times infinity makes the end of the line NaN; w is
        // then NaN too and the face is refused. In the vertical row w is exactly 0.
        ASSERT_EQ(ComputeRoofPlane(c.p, plane), c.roof) << c.what;
        // A refused face may leave the plane unset or half set, so nothing in it is compared.
        if (!c.roof) continue;
        EXPECT_NEAR(plane.pitch, c.pitch, 1e-12) << c.what;
        // The start is a copy of an input point and can be compared exactly; pitch and line end
        // are calculated and get a tolerance.
        EXPECT_EQ(plane.lineStart.x, c.start.x) << c.what;
        EXPECT_EQ(plane.lineStart.y, c.start.y) << c.what;
        EXPECT_EQ(plane.lineStart.z, c.start.z) << c.what;
        EXPECT_NEAR(plane.lineEndX, c.endX, 1e-12) << c.what;
        EXPECT_NEAR(plane.lineEndY, c.endY, 1e-12) << c.what;
        EXPECT_EQ(plane.risesOnLeft, c.left) << c.what;
    }
}

}  // namespace
