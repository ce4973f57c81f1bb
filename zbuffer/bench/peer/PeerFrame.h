// One frame of a Scene drawn by the software OpenGL rasteriser behind an off-screen context:
// the triangles at l x l sub-pixels per pixel with a GLSL fragment shader that lights every
// sub-pixel (ambient, the sun, the point lights, Phong highlights, as the engine's light model
// does) into half-float sub-pixels, then a second shader pass that box-filters each pixel's
// l x l sub-pixels and applies the engine's pixel rules (brightness, overflow), then the image
// read back into memory. The rasteriser's thread count is its own environment variable
// (LP_NUM_THREADS), read when the context is made.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "SceneFile.h"

namespace peer {

struct FrameTimes {
    double uploadMs = 0;  // vertex and index buffers handed to the rasteriser
    double frameMs = 0;   // upload, clear, draw, resolve and read-back, end to end
};

class PeerFrame {
public:
    PeerFrame() = default;
    PeerFrame(const PeerFrame&) = delete;
    PeerFrame& operator=(const PeerFrame&) = delete;
    ~PeerFrame();

    // Makes the context, the shaders and the buffers for `scene`; false with `error`.
    bool Open(const Scene& scene, std::string& error);
    // Draws one whole frame; when `uploadGeometry` is false the geometry of the last upload
    // is drawn again. The image lands in Image() (RGBA, bottom row first).
    FrameTimes Draw(bool uploadGeometry);
    const std::vector<uint8_t>& Image() const { return m_image; }
    // What the context is (renderer and version strings).
    std::string Describe() const;

private:
    bool MakeTargets(std::string& error);
    bool MakePrograms(std::string& error);
    void Upload();
    void DrawScene();
    void ResolveSubPixels();

    const Scene* m_scene = nullptr;
    void* m_context = nullptr;
    std::vector<uint8_t> m_contextPixels, m_image;
    unsigned m_shade = 0, m_resolve = 0, m_sceneVao = 0, m_emptyVao = 0, m_vertexBuffer = 0, m_indexBuffer = 0;
    unsigned m_sampleFbo = 0, m_sampleColour = 0, m_sampleDepth = 0, m_imageFbo = 0, m_imageColour = 0;
    int m_materialUniforms[4] = {};
};

}  // namespace peer
