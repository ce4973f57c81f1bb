// What the render engine can't draw and what this 32-bit host can't hold, both known from the
// scene before any work: the readers and commands refuse it, naming the key and the limit,
// instead of ending in the engine's bare -1111 or in std::bad_alloc halfway through.
//
// The engine's limits: a side of the image (a panorama's strip included) times supersampling
// counts 16-bit sub-pixels, at most 32767; the view window reaches it as floats, so a field of
// view too small (or an eye too far) for a float's range gives it an empty or infinite window;
// its band budget, a quarter of the physical memory it is told (an eighth with transparency or
// textures) and at most 512 MiB, must hold one row of sub-pixel buffers.
#pragma once
#include <cstdint>
#include <string>
#include "engine/EngineScene.h"

namespace host {

constexpr int kMaxEngineSubPixels = 32767;
constexpr uint64_t kEngineBudgetCap = uint64_t(512) << 20;
// What the host holds at most of a model (faces of every body, fewer with shadows: each light
// that casts them gets shadow bodies as large as the model) and of an image (pixels), each with
// the engine's band buffers beside it in 2 GB of address space. Measured under Wine: 3.0 million
// faces rendered and 3.9 million ran out; with the sun's shadows 0.92 million rendered and 1.97
// million ran out; 4088 x 16416 pixels were written, 4088 x 24000 could not be encoded.
constexpr size_t kMaxModelFaces = 2000000;
constexpr int64_t kMaxImagePixels = 64 << 20;

// Counts the faces of the bodies as a reader makes them, against the limit for the shadows the
// scene's settings and lights (read before the bodies) ask for.
class ModelSize {
public:
    explicit ModelSize(const Scene& scene);
    // "" while the model fits; else what does not fit and the limit.
    std::string Add(const SceneBody& body);

private:
    size_t m_faces = 0;
    size_t m_shadowLights = 0;
};

// "" when the engine can draw the scene's image through its camera (sizes, supersampling,
// view window); else the keys and the limit, e.g. "camera.fov: 1e-300 is below ...".
std::string SceneBeyondEngine(const Scene& scene);

// The same for a tour's panoramas of width x height at supersampling l: "" or what does not fit
// ("width: 2048 pixels times supersampling 16 is 32768 sub-pixels, ...").
std::string PanoramaBeyondEngine(int width, int height, int l);

// The smallest physical memory figure for which the engine's budget holds one band of the
// scene's image; more than UINT64_MAX/2 when no figure can (one row beyond the cap).
uint64_t SmallestEngineMemory(const Scene& scene);

}  // namespace host
