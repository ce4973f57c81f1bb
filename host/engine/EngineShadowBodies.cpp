// Shadow volumes the host adds as shadow-body elements for a job with shadows. The engine
// counts the windings of a volume's faces in front of each visible point (front faces +1,
// back faces -1), so a volume must be closed wherever a view ray can enter or leave it: the
// silhouette sides and the far cap are built; the near cap coincides with the lit faces of the
// body itself and is left out, so that those faces do not shadow themselves.
//
// The count starts at the eye, so it holds only for an eye outside the volume. An eye inside
// one (under a roof, in a building's shadow) gets a small box round it whose faces face the
// eye: the volume less the box, which every view ray leaves the box through once.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include "engine/EngineModel.h"

namespace host {

namespace {

bool CastsShadows(const Scene& scene, const SceneBody& body) {
    if (!body.castsShadows || body.hidden) return false;
    int m = body.material;
    return !(m >= 1 && m <= static_cast<int>(scene.materials.size()) && scene.materials[m - 1].transparency > 0);
}

// How far volumes reach: `length` at most, and downwards only a little below the lowest point
// of the model (nothing lies lower to be shadowed).
struct Reach {
    double length = 1, floor = 0;
};

Reach ReachOf(const Scene& scene) {
    Vec3 lo{DBL_MAX, DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const SceneBody& b : scene.bodies)
        for (const Vec3& v : ModelVertices(b)) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
    if (lo.x > hi.x) return {};
    double diameter = std::max(Length(hi - lo), 1e-6);
    return {diameter * 3, lo.z - diameter * 0.01};
}

// Where the sweep of vertex p along unit dir ends: within reach, and in a perspective view
// never closer to the eye plane than a tenth of the eye distance.
Vec3 SweepEnd(const Projection& view, Vec3 p, Vec3 dir, const Reach& reach) {
    double length = reach.length;
    if (dir.z < -1e-9) length = std::min(length, std::max(0.0, (p.z - reach.floor) / -dir.z));
    if (view.Kind() == ViewKind::Perspective) {
        Vec3 e = view.ModelToEye(p), step = view.ModelToEye(p + dir) - e;
        double room = e.z + view.EyeDistance() * 0.9;
        // A vertex behind that limit is swept whole: the clipping at the eye plane keeps what
        // lies in front (a body behind or above the eye casts its shadow into the view).
        if (step.z < 0 && room > 0) length = std::min(length, room / -step.z);
    }
    return p + dir * length;
}

enum class RayMeets { kNot, kThrough, kGrazing };

// Whether the ray from p along dir passes through triangle abc (Moller-Trumbore); kGrazing when
// it comes too close to an edge or starts too close to the plane to tell.
RayMeets RayMeetsTriangle(Vec3 p, Vec3 dir, Vec3 a, Vec3 b, Vec3 c) {
    const double kEdge = 1e-9;
    const Vec3 e1 = b - a, e2 = c - a, pv = Cross(dir, e2);
    const double det = Dot(e1, pv);
    if (std::fabs(det) <= 1e-12 * Length(e1) * Length(e2)) return RayMeets::kNot;  // along the plane
    const Vec3 tv = p - a, qv = Cross(tv, e1);
    const double u = Dot(tv, pv) / det, w = Dot(dir, qv) / det, t = Dot(e2, qv) / det;
    if (u < -kEdge || w < -kEdge || u + w > 1 + kEdge) return RayMeets::kNot;
    const double reach = Length(e1) + Length(e2);
    if (t < -kEdge * reach) return RayMeets::kNot;
    if (u < kEdge || w < kEdge || u + w > 1 - kEdge || t < kEdge * reach) return RayMeets::kGrazing;
    return RayMeets::kThrough;
}

// Whether p lies inside the closed surface of `faces` (either orientation): the parity of the
// faces a ray from p passes through, each face a fan of triangles. A ray that grazes an edge
// (a fan's diagonal too) could count one face twice, so another ray is tried instead.
bool Encloses(const std::vector<Vec3>& v, const std::vector<std::vector<int>>& faces, Vec3 p) {
    const Vec3 rays[] = {{0.5417, 0.3123, 0.7801}, {-0.2871, 0.8513, -0.4391}, {0.7219, -0.5993, 0.3459},
                         {-0.6037, -0.2213, -0.7659}};
    for (const Vec3& ray : rays) {
        int crossings = 0;
        bool grazed = false;
        for (size_t f = 0; f < faces.size() && !grazed; ++f) {
            const std::vector<int>& face = faces[f];
            for (size_t i = 1; i + 1 < face.size() && !grazed; ++i) {
                const RayMeets meets = RayMeetsTriangle(p, ray, v[face[0]], v[face[i]], v[face[i + 1]]);
                grazed = meets == RayMeets::kGrazing;
                crossings += meets == RayMeets::kThrough;
            }
        }
        if (!grazed) return crossings % 2 == 1;
    }
    return false;
}

// A box round the eye, its faces facing the eye, as part of a volume the eye lies in. Each view
// ray leaves the box once, through a face it sees from the front (+1 to the count of all that
// lies beyond): inside the volume the count is then 1 (in shadow), beyond the volume's far side
// 0 (lit). Its half size is twice the eye plane's clipping margin (EngineViewClipping.cpp), so
// the face ahead of a perspective eye is kept whole; a panorama's box is tall, so that its
// sides cover the strip up to 87 degrees above and below the horizon.
void AddEyeBox(SceneBody& volume, const Projection& view) {
    const double half = 2e-3 * view.EyeDistance();
    const bool panorama = view.Kind() == ViewKind::Panorama;
    const double tall = panorama ? 20 * half : half;
    const Vec3 centre = panorama ? Vec3{} : Vec3{0, 0, -view.EyeDistance()};  // the eye, in the eye frame
    const Vec3 eye = view.EyePoint();
    const int first = static_cast<int>(volume.vertices.size());
    for (int k = 0; k < 8; ++k)
        volume.vertices.push_back(
            view.EyeToModel(centre + Vec3{k & 1 ? half : -half, k & 2 ? tall : -tall, k & 4 ? half : -half}));
    static const int kSides[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& side : kSides) {
        std::vector<int> face;
        Vec3 middle;
        for (int k : side) face.push_back(first + k), middle = middle + volume.vertices[first + k] * 0.25;
        if (Dot(FaceNormal(volume.vertices, face), middle - eye) > 0) std::reverse(face.begin(), face.end());
        volume.faces.push_back(face);
    }
}

SceneBody VolumeOf(const Scene& scene, const Projection& view, const SceneBody& body, int light, const Reach& reach) {
    std::vector<Vec3> v = ModelVertices(body);
    const SceneLight* source = light > 0 ? &scene.lights[light - 1] : nullptr;
    auto direction = [&](Vec3 p) {
        return source ? Normalised(p - source->position) : Normalised(scene.sunDirection);
    };
    std::vector<bool> lit(body.faces.size());
    for (size_t f = 0; f < body.faces.size(); ++f) {
        Vec3 n = FaceNormal(v, body.faces[f]), c;
        for (int i : body.faces[f]) c = c + v[i] * (1.0 / body.faces[f].size());
        lit[f] = Dot(n, direction(c)) < 0;
    }
    std::map<std::pair<int, int>, int> litEdges;  // directed edge of a lit face -> count
    for (size_t f = 0; f < body.faces.size(); ++f)
        if (lit[f])
            for (size_t i = 0; i < body.faces[f].size(); ++i)
                ++litEdges[{body.faces[f][i], body.faces[f][(i + 1) % body.faces[f].size()]}];
    SceneBody volume;
    volume.closed = true;
    volume.material = body.material;
    volume.vertices = v;
    for (const Vec3& p : v) volume.vertices.push_back(SweepEnd(view, p, direction(p), reach));
    const int n = static_cast<int>(v.size());
    for (size_t f = 0; f < body.faces.size(); ++f) {
        if (!lit[f]) continue;
        const std::vector<int>& face = body.faces[f];
        std::vector<int> cap(face.rbegin(), face.rend());
        for (int& i : cap) i += n;
        volume.faces.push_back(cap);
        for (size_t i = 0; i < face.size(); ++i) {
            int a = face[i], b = face[(i + 1) % face.size()];
            if (litEdges.count({b, a})) continue;  // shared with another lit face: inside the sweep
            volume.faces.push_back({b, a, a + n, b + n});
        }
    }
    if (view.Kind() != ViewKind::Parallel && !volume.faces.empty()) {
        std::vector<std::vector<int>> closed = volume.faces;  // with the near cap: the lit faces
        for (size_t f = 0; f < body.faces.size(); ++f)
            if (lit[f]) closed.push_back(body.faces[f]);
        if (Encloses(volume.vertices, closed, view.EyePoint())) AddEyeBox(volume, view);
    }
    return volume;
}

}  // namespace

std::vector<SceneBody> BuildShadowBodies(const Scene& scene, const Projection& view, int light) {
    std::vector<SceneBody> volumes;
    if (light > 0) {
        const SceneLight& l = scene.lights[light - 1];
        if (!l.castsShadows || l.typeCode / 100 * 100 == kLightCamera) return volumes;
    }
    Reach reach = ReachOf(scene);
    for (const SceneBody& body : scene.bodies)
        if (CastsShadows(scene, body)) {
            SceneBody volume = VolumeOf(scene, view, body, light, reach);
            if (!volume.faces.empty()) volumes.push_back(std::move(volume));
        }
    return volumes;
}

}  // namespace host
