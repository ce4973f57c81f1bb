// Shape builders of the scene model: every shape becomes a mesh whose faces run
// counter-clockwise seen from outside.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "engine/EngineScene.h"

namespace host {

namespace {
// Builds polygon meshes for the basic shapes, reads meshes from OBJ text and records a body's
// transform. A cylinder is an extruded circle moved to its base, and the path form of ReadObjMesh
// just opens the file for the stream form. The shape builders return a new body, whereas the
// reader appends to the one it is given. A transform is stored beside the vertices, which stay in
// their own coordinates.
constexpr double kPi = 3.14159265358979323846;
}

SceneBody MakeBox(Vec3 lo, Vec3 hi) {
    SceneBody b;
    // The bits of the index choose the corner: bit 0 for x, 1 for y, 2 for z, so vertex 5 is
    // (hi.x, lo.y, hi.z). The face table relies on this numbering, and on lo being below hi on
    // each axis, to keep its normals outward.
    for (int i = 0; i < 8; ++i)
        b.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    b.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return b;
}

SceneBody MakeExtrusion(const std::vector<Vec3>& profile, double height) {
    SceneBody b;
    int n = static_cast<int>(profile.size());
    double area = 0;  // the profile may come either way round; faces need it counter-clockwise
    for (int i = 0; i < n; ++i) {
        const Vec3 &p = profile[i], &q = profile[(i + 1) % n];
        // Sums to twice the signed area: a unit square gives 2 when counter-clockwise and -2 when
        // clockwise. A negative sum makes the next loop read the profile backwards.
        area += p.x * q.y - q.x * p.y;
    }
    for (int i = 0; i < n; ++i) {
        const Vec3& p = profile[area >= 0 ? i : n - 1 - i];
        // Bottom and top vertices alternate, so profile point i is at 2i below and 2i + 1 above.
        // The profile's own z is dropped.
        b.vertices.push_back({p.x, p.y, 0});
        b.vertices.push_back({p.x, p.y, height});
    }
    std::vector<int> bottom, top;
    for (int i = 0; i < n; ++i) {
        // The bottom runs backwards so that its normal points down: four points give 6, 4, 2, 0
        // below and 1, 3, 5, 7 on top.
        bottom.push_back(2 * (n - 1 - i));
        top.push_back(2 * i + 1);
        int j = (i + 1) % n;
        b.faces.push_back({2 * i, 2 * j, 2 * j + 1, 2 * i + 1});
    }
    b.faces.push_back(bottom);
    b.faces.push_back(top);
    return b;
}

SceneBody MakeSphere(Vec3 c, double radius, int segments) {
    SceneBody b;
    // The minimums leave one circle of three points between the poles. With 8 segments there are 3
    // circles of 8, which with both poles makes 26 vertices.
    int rings = std::max(segments / 2, 2), around = std::max(segments, 3);
    b.vertices.push_back(c + Vec3{0, 0, -radius});
    for (int r = 1; r < rings; ++r) {
        double phi = -kPi / 2 + kPi * r / rings;
        for (int a = 0; a < around; ++a) {
            double theta = 2 * kPi * a / around;
            b.vertices.push_back(c + Vec3{std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                                          std::sin(phi)} * radius);
        }
    }
    int north = static_cast<int>(b.vertices.size());
    b.vertices.push_back(c + Vec3{0, 0, radius});
    // Rings count from 1 because vertex 0 is the south pole. The remainder closes the seam: with 8
    // around, at(2, 8) and at(2, 0) are both 9.
    auto at = [&](int ring, int a) { return 1 + (ring - 1) * around + (a % around); };
    for (int a = 0; a < around; ++a) {
        b.faces.push_back({0, at(1, a + 1), at(1, a)});
        // Quads join neighbouring circles; with two rings there is one circle and this loop does
        // not run.
        for (int r = 1; r + 1 < rings; ++r) b.faces.push_back({at(r, a), at(r, a + 1), at(r + 1, a + 1), at(r + 1, a)});
        b.faces.push_back({at(rings - 1, a), at(rings - 1, a + 1), north});
    }
    b.smooth = true;
    return b;
}

SceneBody MakeCylinder(Vec3 base, double radius, double height, int segments) {
    std::vector<Vec3> profile;
    int n = std::max(segments, 3);
    for (int i = 0; i < n; ++i)
        profile.push_back({radius * std::cos(2 * kPi * i / n), radius * std::sin(2 * kPi * i / n), 0});
    SceneBody b = MakeExtrusion(profile, height);
    // The extrusion starts at z = 0 around the origin, so the move to base comes afterwards.
    for (Vec3& v : b.vertices) v = v + base;
    b.smooth = true;
    return b;
}

bool ReadObjMesh(const std::string& path, SceneBody& body, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    return ReadObjMesh(in, path, body, error);
}

// Indices count all vertices already in body, so it should arrive empty for the file's numbering
// to hold. After a failure it keeps what was read up to then. Lines of other kinds are skipped.
bool ReadObjMesh(std::istream& in, const std::string& name, SceneBody& body, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            Vec3 v;
            if (!(words >> v.x >> v.y >> v.z) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                error = name + ":" + std::to_string(number) + ": bad vertex";
                return false;
            }
            body.vertices.push_back(v);
        } else if (kind == "f") {
            std::vector<int> face;
            for (std::string item; words >> item;) {
                // "v", "v/vt" or "v/vt/vn"; the number is range-checked as written, never narrowed first.
                errno = 0;
                // Parsing stops at the slash, so "7/2/5" gives 7; an item that is no number gives
                // 0 and is refused below.
                const long long index = std::strtoll(item.c_str(), nullptr, 10);
                const long long count = static_cast<long long>(body.vertices.size());
                // Negative indices count back from the latest vertex: with 8 read, -1 becomes 7,
                // while 1 becomes 0. A face can therefore name only vertices on earlier lines.
                const long long resolved = index > 0 ? index - 1 : count + index;
                if (errno == ERANGE || index == 0 || resolved < 0 || resolved >= count) {
                    error = name + ":" + std::to_string(number) + ": face names a missing vertex";
                    return false;
                }
                face.push_back(static_cast<int>(resolved));
            }
            // Faces with fewer than three vertices are dropped without an error.
            if (face.size() >= 3) body.faces.push_back(face);
        }
    }
    if (body.faces.empty()) {
        error = name + ": no faces";
        return false;
    }
    return true;
}

void SetBodyTransform(SceneBody& body, Vec3 axis, double degrees, double scale, Vec3 translation) {
    // An axis of zero length falls back to z, so a caller with no rotation can pass a zero vector.
    Mat3 r = RotationAbout(Length(axis) > 0 ? axis : Vec3{0, 0, 1}, degrees);
    // linear already contains the scale; body.scale repeats the factor and must not be applied on
    // top. A second call replaces the transform instead of adding to it.
    for (Vec3& row : r.row) row = row * scale;
    body.linear = r;
    body.scale = scale;
    body.translation = translation;
    body.hasTransform = true;
}

}  // namespace host
