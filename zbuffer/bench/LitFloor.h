// The lit-frame floor of the benchmark scene: every visible sub-pixel of a frame, found by
// casting the sub-pixel's ray at the exact spheres (before any clock starts), then lit once
// by a plain loop with the scene's lights (ambient, the camera light, the sun, the point
// lights, Phong highlights) from the stored positions and normals, with the engine's
// arithmetic for the highlight's power. That loop is the least work that lighting those sub-pixels takes; with a
// plain clear and a plain resolve of the frame's buffers it makes the lit-frame floor that the
// engine's frame is held against (render_bench.cpp).
#pragma once
#include <cstdint>
#include <vector>
#include "BenchScene.h"

namespace bench {

struct LitSamples {
    std::vector<float> position, normal;  // x, y, z per sample, model coordinates
    std::vector<uint8_t> sphere;          // index into the scene's materials
};

// The visible sub-pixels of the scene's image at supersampling l.
LitSamples VisibleSamples(const host::Scene& scene, int l);
// The highlight's power: as the engine takes it (a whole shininess by squaring), or by pow.
enum class Power { kLikeTheEngine, kPow };
// Lights every sample once; `colour` receives three floats per sample.
void LightSamples(const host::Scene& scene, const LitSamples& samples, std::vector<float>& colour, Power power);

}  // namespace bench
