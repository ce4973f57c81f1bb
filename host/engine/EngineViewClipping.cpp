// What the host mends in the model for one view before it serves it (EngineModel.h):
// perspective faces are clipped just in front of the eye plane, so that no vertex the engine
// meets lies at or behind the eye; panorama faces that cross the strip's ends (the half-plane
// behind the eye) or touch them are split there, each piece a hair on its own side, so that no
// polygon wraps round the strip (a vertex on the ends belongs to neither end); a face round
// the panorama's axis (a floor under the eye), or one that meets it (a corner under the eye),
// loses a tiny square about the axis, and the rest is cut in four pieces none of which goes
// round it or meets it. Faces are clipped in the body's own coordinates: the cutting plane is
// carried through the body's transform, new vertices are appended (the body's vertex numbers,
// and with them its texture mapping, stay), and an edge's cut is shared by the faces on either
// side of it.
#include <algorithm>
#include <cmath>
#include <map>
#include "engine/EngineModel.h"

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// value(p) = w . p + k; the kept side is value >= 0.
struct Plane {
    Vec3 w;
    double k = 0;
    double Value(Vec3 p) const { return Dot(w, p) + k; }
};

// The affine function f of model points as a plane (f must be affine: a view coordinate).
template <class F>
Plane PlaneOf(F f) {
    double origin = f(Vec3{0, 0, 0});
    return Plane{{f(Vec3{1, 0, 0}) - origin, f(Vec3{0, 1, 0}) - origin, f(Vec3{0, 0, 1}) - origin}, origin};
}

// The plane in the body's own coordinates: model p = linear q + translation.
Plane InBody(const SceneBody& body, const Plane& model) {
    if (!body.hasTransform) return model;
    return Plane{body.linear.ApplyTransposed(model.w), Dot(model.w, body.translation) + model.k};
}

Plane Negated(const Plane& p) { return Plane{-p.w, -p.k}; }

// Clips faces to one side of a plane, sharing the cut vertex of each edge between faces. With a
// `nudge`, what a face keeps lies at least that far on the kept side: a vertex nearer the plane
// (or on it) is cut off like one beyond it, and new vertices are placed at the nudge.
class FaceClipper {
public:
    FaceClipper(SceneBody& body, const Plane& plane, double nudge) : m_body(body), m_plane(plane), m_nudge(nudge) {}

    std::vector<int> Clip(const std::vector<int>& face) {
        std::vector<int> out;
        const size_t n = face.size();
        for (size_t i = 0; i < n; ++i) {
            int a = face[i], b = face[(i + 1) % n];
            bool keepA = Value(a) >= 0, keepB = Value(b) >= 0;
            if (keepA) out.push_back(a);
            if (keepA != keepB) out.push_back(Cut(a, b));
        }
        return out.size() >= 3 ? out : std::vector<int>();
    }

private:
    // Signed distance beyond the nudge, in the plane's units.
    double Value(int v) const { return m_plane.Value(m_body.vertices[v]) - m_nudge; }

    int Cut(int a, int b) {
        if (a > b) std::swap(a, b);  // the same arithmetic from either face
        auto found = m_cuts.find({a, b});
        if (found != m_cuts.end()) return found->second;
        Vec3 A = m_body.vertices[a], B = m_body.vertices[b];
        double va = Value(a), vb = Value(b);
        Vec3 p = A + (B - A) * (va / (va - vb));
        double w2 = Dot(m_plane.w, m_plane.w);
        if (w2 > 0) p = p + m_plane.w * ((m_nudge - m_plane.Value(p)) / w2);
        m_body.vertices.push_back(p);
        int index = static_cast<int>(m_body.vertices.size()) - 1;
        m_cuts[{a, b}] = index;
        return index;
    }

    SceneBody& m_body;
    Plane m_plane;
    double m_nudge;
    std::map<std::pair<int, int>, int> m_cuts;
};

// The face's turn about the panorama's axis, in full turns (0 unless it surrounds the axis).
double TurnsAboutAxis(const std::vector<Vec3>& eye, const std::vector<int>& face) {
    double sum = 0;
    for (size_t i = 0; i < face.size(); ++i) {
        const Vec3 &a = eye[face[i]], &b = eye[face[(i + 1) % face.size()]];
        double d = std::atan2(b.x, -b.z) - std::atan2(a.x, -a.z);
        if (d > kPi) d -= 2 * kPi;
        if (d < -kPi) d += 2 * kPi;
        sum += d;
    }
    return sum / (2 * kPi);
}

// True when the face crosses the half-plane behind the eye (x = 0, z > 0) or touches it: a
// vertex nearer to it than `reach` projects to either end of the strip, whichever way rounding
// takes its x (even -0), so its face would wrap round the strip from its own side to the other.
bool ReachesSeam(const std::vector<Vec3>& eye, const std::vector<int>& face, double reach) {
    for (size_t i = 0; i < face.size(); ++i) {
        const Vec3 &a = eye[face[i]], &b = eye[face[(i + 1) % face.size()]];
        if (std::fabs(a.x) <= reach && a.z > 0) return true;
        if ((a.x < 0 && b.x > 0) || (a.x > 0 && b.x < 0)) {
            double t = a.x / (a.x - b.x);
            if (a.z + (b.z - a.z) * t > 0) return true;
        }
    }
    return false;
}

// True when an edge of the face passes through the square |x|, |z| <= s about the panorama's
// axis: a vertex on the axis has no angle and projects to infinity (which would lose the whole
// element), and an edge through the axis runs half round the strip at once.
bool MeetsAxis(const std::vector<Vec3>& eye, const std::vector<int>& face, double s) {
    for (size_t i = 0; i < face.size(); ++i) {
        const Vec3 &a = eye[face[i]], &b = eye[face[(i + 1) % face.size()]];
        const double p[4] = {a.x - b.x, b.x - a.x, a.z - b.z, b.z - a.z};  // the segment clipped to
        const double q[4] = {a.x + s, s - a.x, a.z + s, s - a.z};          // the square's four sides
        double t0 = 0, t1 = 1;
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
            if (p[k] == 0) inside = q[k] >= 0;
            else if (p[k] < 0) t0 = std::max(t0, q[k] / p[k]);
            else t1 = std::min(t1, q[k] / p[k]);
        }
        if (inside && t0 <= t1) return true;
    }
    return false;
}

// The side of a perspective view's eye plane that is kept, in the body's own coordinates. Not
// inlined: the clipping and the check whether it changes anything must see the same rounded
// plane (x87 code may keep an inlined result in wider registers).
__attribute__((noinline)) Plane EyePlaneInBody(const SceneBody& body, const Projection& view) {
    const double margin = 1e-3 * view.EyeDistance();
    Plane front = PlaneOf([&](Vec3 p) { return view.ModelToEye(p).z + view.EyeDistance() - margin; });
    return InBody(body, front);
}

void ClipToEyePlane(SceneBody& body, const Projection& view) {
    FaceClipper clipper(body, EyePlaneInBody(body, view), 0);
    std::vector<std::vector<int>> faces;
    for (const std::vector<int>& face : body.faces) {
        std::vector<int> kept = clipper.Clip(face);
        if (!kept.empty()) faces.push_back(kept);
    }
    body.faces = faces;
}

// A face round the axis in pieces that are not: the parts right (x >= s) and left (x <= -s)
// of the axis, and of the strip between them the parts in front (z <= -s) and behind (z >= s);
// the square |x|, |z| < s about the axis goes. The cuts shared by two pieces are the same points.
class AxisCutter {
public:
    AxisCutter(SceneBody& body, const Projection& view, double s)
        : m_right(body, Side(body, view, 1, 0, s), 0), m_left(body, Side(body, view, -1, 0, s), 0),
          m_stripLeft(body, Side(body, view, 1, 0, -s), 0), m_stripRight(body, Side(body, view, -1, 0, -s), 0),
          m_behind(body, Side(body, view, 0, 1, s), 0), m_front(body, Side(body, view, 0, -1, s), 0) {}

    // The pieces; the one behind the eye still crosses the seam, the caller splits it there.
    std::vector<int> Right(const std::vector<int>& face) { return m_right.Clip(face); }
    std::vector<int> Left(const std::vector<int>& face) { return m_left.Clip(face); }
    std::vector<int> Front(const std::vector<int>& face) { return m_front.Clip(Strip(face)); }
    std::vector<int> Behind(const std::vector<int>& face) { return m_behind.Clip(Strip(face)); }

private:
    // The side a x + b z - s >= 0 of the eye frame, in the body's coordinates.
    static Plane Side(const SceneBody& body, const Projection& view, double a, double b, double s) {
        return InBody(body, PlaneOf([&](Vec3 p) {
                          Vec3 e = view.ModelToEye(p);
                          return a * e.x + b * e.z - s;
                      }));
    }
    std::vector<int> Strip(const std::vector<int>& face) {
        std::vector<int> piece = m_stripLeft.Clip(face);
        return piece.empty() ? piece : m_stripRight.Clip(piece);
    }
    FaceClipper m_right, m_left, m_stripLeft, m_stripRight, m_behind, m_front;
};

// The panorama's seam split and axis cut leave a face as it is when this is false.
bool SplitsAtSeam(const std::vector<Vec3>& eye, const std::vector<int>& face, const Projection& view) {
    const double nudge = 1e-7, square = 1e-4 * view.EyeDistance();
    return std::fabs(TurnsAboutAxis(eye, face)) > 0.5 || MeetsAxis(eye, face, square) || ReachesSeam(eye, face, nudge);
}

void EyeVertices(const SceneBody& body, const Projection& view, std::vector<Vec3>& eye) {
    eye.clear();
    for (const Vec3& v : ModelVertices(body)) eye.push_back(view.ModelToEye(v));
}

// Returns the faces that surround the axis and could not be mended (none, as it stands).
int SplitAtSeam(SceneBody& body, const Projection& view) {
    const double nudge = 1e-7;
    Plane right = InBody(body, PlaneOf([&](Vec3 p) { return view.ModelToEye(p).x; }));
    FaceClipper rightSide(body, right, nudge), leftSide(body, Negated(right), nudge);
    const double square = 1e-4 * view.EyeDistance();
    AxisCutter axis(body, view, square);
    std::vector<Vec3> eye;
    EyeVertices(body, view, eye);
    std::vector<std::vector<int>> faces;
    auto keep = [&faces](std::vector<int> piece) {
        if (!piece.empty()) faces.push_back(std::move(piece));
    };
    auto splitAtSeam = [&](const std::vector<int>& face) {
        for (FaceClipper* side : {&rightSide, &leftSide}) keep(side->Clip(face));
    };
    for (const std::vector<int>& face : body.faces) {
        if (std::fabs(TurnsAboutAxis(eye, face)) > 0.5 || MeetsAxis(eye, face, square)) {
            keep(axis.Right(face));
            keep(axis.Left(face));
            keep(axis.Front(face));
            splitAtSeam(axis.Behind(face));
        } else if (ReachesSeam(eye, face, nudge)) {
            splitAtSeam(face);
        } else {
            faces.push_back(face);
        }
    }
    body.faces = faces;
    return 0;
}

}  // namespace

bool ViewLeavesAsIs(const SceneBody& body, const Projection& view, std::vector<Vec3>& eye) {
    switch (view.Kind()) {
    case ViewKind::Parallel:
        return true;
    case ViewKind::Perspective: {
        // Every vertex on the kept side (an unused one too: a stricter test than the clipping's).
        const Plane front = EyePlaneInBody(body, view);
        for (const Vec3& v : body.vertices)
            if (!(front.Value(v) >= 0)) return false;
        for (const std::vector<int>& face : body.faces)
            if (face.size() < 3) return false;  // the clipping drops it
        return true;
    }
    case ViewKind::Panorama:
        EyeVertices(body, view, eye);
        for (const std::vector<int>& face : body.faces)
            if (SplitsAtSeam(eye, face, view)) return false;
        return true;
    }
    return false;
}

SceneBody BodyForView(const SceneBody& body, const Projection& view, int* surroundingFaces) {
    SceneBody out = body;
    if (view.Kind() == ViewKind::Perspective) ClipToEyePlane(out, view);
    int surrounding = view.Kind() == ViewKind::Panorama ? SplitAtSeam(out, view) : 0;
    if (surroundingFaces) *surroundingFaces += surrounding;
    return out;
}

}  // namespace host
