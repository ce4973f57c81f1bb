// Shadow volumes the host adds as shadow-body elements for a job with shadows. The engine
// counts the windings of a volume's faces in front of each visible point (front faces +1,
// back faces -1), so a volume must be closed wherever a view ray can enter or leave it: the
// silhouette sides and the far cap are built; the near cap coincides with the lit faces of the
// body itself and is left out, so that those faces do not shadow themselves.
#include <algorithm>
#include <cfloat>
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
        if (step.z < 0 && room > 0) length = std::min(length, room / -step.z);
        if (room <= 0) length = 0;
    }
    return p + dir * length;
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
