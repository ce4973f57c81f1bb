// The benchmark scene: 6 x 6 x 6 smooth UV spheres of one colour each on a grid through
// [-1, 1]^3, seen from (2.7, 2.0, 3.6) with a sun, two point lights and Phong highlights,
// sized by a target triangle count T. Variants add shadows, or eight transparent panes that
// face the eye across the field. Every figure here is fixed, so that anyone can render the
// same frames (MakeBenchScene in memory, WriteBenchScene as a scene file for modhost render).
//
// Sphere resolution for T: stacks = max(2, round(sqrt(T / 216 / 4))),
// slices = max(3, round((T / 216) / (2 (stacks - 1)))), 2 slices (stacks - 1) triangles each.
#pragma once
#include <cstdint>
#include <string>
#include "engine/EngineScene.h"

namespace bench {

struct BenchVariant {
    bool shadows = false;  // sun shadows and per-light shadows of both point lights
    bool panes = false;    // eight 3.2 x 3.2 panes of transparency 0.65 facing the eye
};

constexpr int kSpheresPerAxis = 6;
constexpr double kSphereRadius = 0.168;

int SphereStacks(int64_t targetTriangles);
int SphereSlices(int64_t targetTriangles);
int64_t BenchTriangles(int64_t targetTriangles);  // what the spheres really have

// A unit UV sphere about the origin with poles on z: `stacks` latitude bands of `slices`
// faces, triangles counter-clockwise from outside.
host::SceneBody UnitUvSphere(int stacks, int slices);

// The whole scene for an image of width x height with supersampling l.
host::Scene MakeBenchScene(int64_t targetTriangles, int width, int height, int l, BenchVariant variant = {});

// Sphere centres and the camera, for checks against the exact spheres.
host::Vec3 SphereCentre(int index);  // index 0..215
constexpr int kSphereCount = kSpheresPerAxis * kSpheresPerAxis * kSpheresPerAxis;

// Writes the scene as `jsonPath` with the spheres' mesh in one OBJ file beside it (named after
// the JSON file); false with `error` when a file can't be written.
bool WriteBenchScene(const host::Scene& scene, const std::string& jsonPath, std::string& error);

}  // namespace bench
