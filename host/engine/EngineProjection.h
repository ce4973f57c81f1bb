// The host's three views and their inverses. Every view has an eye frame (ModelToEye, a
// rotation and a shift) and a projection of eye coordinates to projected x, y and depth, where
// a larger depth is nearer (the engine negates it):
//
//   perspective  eye frame: origin at the target, x right, y up, z forward; the eye sits at
//                (0, 0, -d), d = eye distance. w = z + d; x' = x d / w, y' = y d / w,
//                depth = d d / w.
//   parallel     eye frame as perspective; x' = x, y' = y, depth = -z.
//   panorama     eye frame: origin at the eye, y along the camera's up, x right, z backward;
//                angle a = atan2(x, -z) grows to the right, r = |(x, z)|; x' = d a,
//                y' = d y / r, depth = d d / r (a cylinder of radius d about the up axis).
//
// Perspective and panorama depths go with 1 / distance: the engine interpolates depth linearly
// across the image, which is exact for a plane only in that form (linear distance would put
// long polygons in front of what lies before them).
//
// Frames the engine meets: UnprojectPerspective and UnprojectPanorama give eye coordinates,
// UnprojectParallel gives model coordinates; directions taken through ModelToEye (normals, the
// sun) are eye-frame directions, while lights (FetchLight) and EyeToModel's points are in model
// coordinates. In the view record, 0x50..0x60 of a perspective view is the viewing direction
// (model), and 0x60/0x78/0x90 of the other views the direction towards the viewer (model).
//
// The parameters live in the host's bytes of the view record (from kViewParamsOffset), so the
// transform operations work from whatever copy of the record the engine hands back.
//
// Classes in this file: ViewParams, Projection
#pragma once
#include <cstdint>
#include "EngineBoundary.h"
#include "engine/EngineScene.h"

namespace host {

// View record kind codes; 10 is the one the engine knows.
enum : int16_t { kViewCodeParallel = 1, kViewCodePerspective = 10, kViewCodePanorama = 20 };

struct ViewParams {
    int32_t kind;              // ViewKind
    int32_t reserved;
    double origin[3];          // of the eye frame, model coordinates
    double axes[3][3];         // eye-frame axes in model coordinates (rows)
    double eyeDistance;
};
constexpr size_t kViewParamsOffset = 0x100;
static_assert(kViewParamsOffset + sizeof(ViewParams) <= sizeof(ViewRecord), "view params fit the record");

class Projection {
public:
    Projection() = default;
    Projection(const SceneCamera& camera, int width, int height);
    static Projection FromView(const ViewRecord& view);

    ViewKind Kind() const { return m_kind; }
    double EyeDistance() const { return m_d; }
    Vec3 EyePoint() const;               // model coordinates of the eye

    Vec3 ModelToEye(Vec3 model) const { return m_axes.Apply(model - m_origin); }
    Vec3 EyeToModel(Vec3 eye) const { return m_axes.ApplyTransposed(eye) + m_origin; }
    Vec3 EyeToProjected(Vec3 eye) const;
    Vec3 ProjectedToEye(Vec3 projected) const;
    Vec3 Project(Vec3 model) const { return EyeToProjected(ModelToEye(model)); }
    Vec3 Unproject(Vec3 projected) const { return EyeToModel(ProjectedToEye(projected)); }

    // True when a face with outward normal n (model) at point p shows its back to the viewer.
    bool FacesAway(Vec3 p, Vec3 n) const;
    ViewWindow Window() const { return m_window; }

    // Writes the view record: kind, directions, eye distance, and the parameters above.
    void FillView(ViewRecord& view) const;

private:
    ViewKind m_kind = ViewKind::Perspective;
    Vec3 m_origin;
    Mat3 m_axes{};
    Vec3 m_forward;                      // model direction from the eye into the scene
    double m_d = 1;
    ViewWindow m_window{};
};

// Fills the view record's lighting fields (sun direction and colour, ambient, fog colour).
void FillViewLighting(ViewRecord& view, const Scene& scene);

}  // namespace host
