// Perspective, parallel and panorama projections with their inverses (see EngineProjection.h).
#include <cmath>
#include <cstring>
#include "engine/EngineProjection.h"

namespace host {

namespace {

// Turns a scene camera into an eye frame and a projection, maps points both ways, and stores the
// parameters in a view record from which the same mapping can be rebuilt. The constructor derives
// everything from the camera; FillView writes the result and FromView reads it back, except for
// the window, which the record's parameters do not carry. EyeToProjected and ProjectedToEye must
// stay exact inverses for every kind of view. The lighting fields are filled separately, straight
// from the scene.
constexpr double kPi = 3.14159265358979323846;

// Rounds, then clamps before the cast, since converting an out-of-range double to an integer is
// undefined. 0.5 gives 32768, 1.2 gives 65535 and -0.1 gives 0.
uint16_t Channel16(double c) {
    double v = std::round(c * 65535);
    return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

}  // namespace

// Eye and target must differ, as their distance becomes m_d, and width must not be zero.
Projection::Projection(const SceneCamera& camera, int width, int height) : m_kind(camera.kind) {
    Vec3 forward = camera.target - camera.eye;
    m_d = Length(forward);
    m_forward = Normalised(forward);
    double aspect = static_cast<double>(height) / width;
    if (m_kind == ViewKind::Panorama) {
        Vec3 up = Normalised(camera.up);
        // Takes the part along up out of the view direction, so a tilted camera still gives a
        // level strip; looking straight along up would leave nothing to normalise. m_d keeps the
        // full slanted distance.
        Vec3 level = Normalised(m_forward - up * Dot(m_forward, up));  // the strip turns about up
        m_forward = level;
        Vec3 right = Cross(level, up);
        m_axes = Mat3{{right, up, -level}};
        m_origin = camera.eye;
        // x covers the full turn, -pi to pi times the radius. y reaches one radius each way, which
        // is 45 degrees up and down, whatever the image's proportions.
        m_window = {static_cast<float>(-kPi * m_d), static_cast<float>(kPi * m_d), static_cast<float>(-m_d),
                    static_cast<float>(m_d)};
        return;
    }
    Vec3 right = Normalised(Cross(m_forward, camera.up));
    // Recomputed from the other two axes, so the frame is orthogonal even if camera.up leans;
    // ModelToEye and EyeToModel invert each other only then.
    Vec3 up = Cross(right, m_forward);
    m_axes = Mat3{{right, up, m_forward}};
    m_origin = camera.target;
    // Dividing by 360 halves the angle as well as converting it to radians: 60 degrees at distance
    // 10 gives 5.77, and a 320 by 240 image then reaches 4.33 vertically.
    double half = m_kind == ViewKind::Perspective ? m_d * std::tan(camera.fieldOfView * kPi / 360) : camera.windowWidth / 2;
    m_window = {static_cast<float>(-half), static_cast<float>(half), static_cast<float>(-half * aspect),
                static_cast<float>(half * aspect)};
}

Projection Projection::FromView(const ViewRecord& view) {
    ViewParams p;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(&view) + kViewParamsOffset, sizeof p);
    Projection r;
    r.m_kind = static_cast<ViewKind>(p.kind);
    r.m_origin = {p.origin[0], p.origin[1], p.origin[2]};
    for (int i = 0; i < 3; ++i) r.m_axes.row[i] = {p.axes[i][0], p.axes[i][1], p.axes[i][2]};
    r.m_d = p.eyeDistance;
    // The direction is not stored but taken from the third axis, which points backward in a
    // panorama.
    r.m_forward = r.m_kind == ViewKind::Panorama ? -r.m_axes.row[2] : r.m_axes.row[2];
    return r;
}

Vec3 Projection::EyePoint() const {
    return m_kind == ViewKind::Panorama ? m_origin : m_origin - m_forward * m_d;
}

Vec3 Projection::EyeToProjected(Vec3 e) const {
    switch (m_kind) {
    case ViewKind::Perspective: {
        // With d = 10, the eye point (2, 1, 10) has w = 20 and projects to (1, 0.5) at depth 5. w
        // is zero in the plane of the eye, so points must lie in front of it.
        double w = e.z + m_d;
        return {e.x * m_d / w, e.y * m_d / w, m_d * m_d / w};
    }
    case ViewKind::Parallel:
        return {e.x, e.y, -e.z};
    case ViewKind::Panorama: {
        double r = std::sqrt(e.x * e.x + e.z * e.z);
        return {m_d * std::atan2(e.x, -e.z), m_d * e.y / r, m_d * m_d / r};
    }
    }
    return e;
}

Vec3 Projection::ProjectedToEye(Vec3 p) const {
    switch (m_kind) {
    case ViewKind::Perspective: {
        // Depth gives w back first, then w undoes the division: depth 5 at d = 10 gives w = 20, so
        // x' = 1 returns to 2. Depth must not be zero.
        double w = m_d * m_d / p.z;
        return {p.x * w / m_d, p.y * w / m_d, w - m_d};
    }
    case ViewKind::Parallel:
        return {p.x, p.y, -p.z};
    case ViewKind::Panorama: {
        double r = m_d * m_d / p.z, a = p.x / m_d;
        return {r * std::sin(a), p.y * r / m_d, -r * std::cos(a)};
    }
    }
    return p;
}

bool Projection::FacesAway(Vec3 p, Vec3 n) const {
    if (m_kind == ViewKind::Parallel) return Dot(m_forward, n) > 0;
    // The line of sight differs from point to point here, while a parallel view has one direction
    // for all and ignores p. A face seen edge-on gives zero and does not count as turned away.
    return Dot(p - EyePoint(), n) > 0;
}

void Projection::FillView(ViewRecord& view) const {
    view.projectionKind = m_kind == ViewKind::Perspective ? kViewCodePerspective
                          : m_kind == ViewKind::Parallel  ? kViewCodeParallel
                                                          : kViewCodePanorama;
    // viewDirX holds the z component in a perspective view but the negated x component in the
    // others, so a reader must look at projectionKind first.
    if (m_kind == ViewKind::Perspective) {
        // The engine takes the eye image of this direction as the camera light's.
        view.lightPointX = m_forward.x;
        view.lightPointY = m_forward.y;
        view.viewDirX = m_forward.z;
    } else {
        view.viewDirX = -m_forward.x;  // towards the viewer
        view.viewDirY = -m_forward.y;
        view.viewDirZ = -m_forward.z;
    }
    view.eyeDistance = m_d;
    ViewParams p{};
    p.kind = static_cast<int32_t>(m_kind);
    p.origin[0] = m_origin.x, p.origin[1] = m_origin.y, p.origin[2] = m_origin.z;
    for (int i = 0; i < 3; ++i) {
        p.axes[i][0] = m_axes.row[i].x;
        p.axes[i][1] = m_axes.row[i].y;
        p.axes[i][2] = m_axes.row[i].z;
    }
    p.eyeDistance = m_d;
    std::memcpy(reinterpret_cast<uint8_t*>(&view) + kViewParamsOffset, &p, sizeof p);
}

void FillViewLighting(ViewRecord& view, const Scene& scene) {
    Vec3 sun = Normalised(scene.sunDirection);
    view.sunDirection[0] = static_cast<float>(sun.x);
    view.sunDirection[1] = static_cast<float>(sun.y);
    view.sunDirection[2] = static_cast<float>(sun.z);
    // Sources and destinations are paired by position; both arrays must keep the same order.
    const Vec3* colours[3] = {&scene.sunColour, &scene.ambient, &scene.fogColour};
    uint16_t* fields[3] = {view.sunColour, view.ambientColour, view.fogColour};
    for (int i = 0; i < 3; ++i) {
        fields[i][0] = Channel16(colours[i]->x);
        fields[i][1] = Channel16(colours[i]->y);
        fields[i][2] = Channel16(colours[i]->z);
    }
}

}  // namespace host
