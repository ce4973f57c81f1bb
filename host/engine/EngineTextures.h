// The host's textures and surface shaders: texture pixels read from image files or drawn by
// the host, texture sampling, and the shaders the engine asks for per sample.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "EngineBoundary.h"
#include "engine/EngineMath.h"
#include "engine/EngineScene.h"

namespace host {

// Pixels of a texture as RGBA rows, top row first; false with `error` when a file can't be read.
bool MakeTexturePixels(const SceneTexture& texture, const std::string& folder, std::vector<uint8_t>& rgba,
                       int& width, int& height, std::string& error);
// Colour at (u, v) in 0..1 (v upwards) into rgb; answers how much the texel leaves the
// surface uncovered, 0 (opaque) .. 255 (clear, or no texel).
int SampleTexturePixels(const TextureRecord& texture, float* rgb, double u, double v);
// The host's surface shader `shader` at model point p and model normal: may change the colour
// block and the normal; answers its transparency 0..255 (0: opaque).
int EvaluateHostShader(int shader, const TextureRecord* texture, Vec3 p, Vec3& normal, ShaderColourBlock& colour);

}  // namespace host
