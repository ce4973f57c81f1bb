// Texture pixels (image files, or drawn by the host), texture sampling, the host's surface
// shaders.
#include <cmath>
#include <cstdint>
#include <cstring>
#include "engine/EngineHost.h"
#include "engine/EngineTextureFile.h"
#include "engine/EngineTextures.h"

namespace host {

namespace {

void Put(std::vector<uint8_t>& rgba, int i, int r, int g, int b, int a) {
    rgba[4 * i] = static_cast<uint8_t>(r), rgba[4 * i + 1] = static_cast<uint8_t>(g);
    rgba[4 * i + 2] = static_cast<uint8_t>(b), rgba[4 * i + 3] = static_cast<uint8_t>(a);
}

// Small deterministic noise for the drawn textures.
int Noise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 31);
}

void Draw(const SceneTexture& t, int n, std::vector<uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int i = y * n + x, k = Noise(x, y);
            if (t.procedural == "checker") {
                bool dark = ((x * 8 / n) + (y * 8 / n)) % 2;
                Put(rgba, i, dark ? 40 + k : 225 - k, dark ? 40 + k : 225 - k, dark ? 50 + k : 215 - k, 255);
            } else if (t.procedural == "bricks") {
                int row = y * 4 / n, bx = (x + (row % 2) * n / 4) % n;
                bool mortar = (y * 4) % n < n / 16 + 1 || (bx * 2) % n < n / 16 + 1;
                if (mortar) Put(rgba, i, 200 - k, 195 - k, 185 - k, 255);
                else Put(rgba, i, 150 + k, 60 + k / 2, 40 + k / 2, 255);
            } else {  // leaves: green blotches on transparent ground
                double cx = std::fmod(x * 3.0 / n, 1.0) - 0.5, cy = std::fmod(y * 3.0 / n, 1.0) - 0.5;
                bool leaf = cx * cx * 2 + cy * cy < 0.12 + k * 0.002;
                Put(rgba, i, 40 + k, 120 + 2 * k, 30, leaf ? 255 : 0);
            }
        }
}

}  // namespace

bool MakeTexturePixels(const SceneTexture& t, const std::string& folder, std::vector<uint8_t>& rgba, int& width,
                       int& height, std::string& error) {
    if (!t.procedural.empty()) {
        Draw(t, t.pixelSize, rgba);
        width = height = t.pixelSize;
        return true;
    }
    return ReadTextureFile(folder + t.file, rgba, width, height, error);
}

// The answer is how much of the surface the texel leaves uncovered: 0 for an opaque texel (the
// surface takes its colour), 255 for a clear one or no texel at all (the surface keeps its
// own colour and lets everything through); a texture without alpha covers everywhere.
int SampleTexturePixels(const TextureRecord& t, float* rgb, double u, double v) {
    if (!t.pixels || t.hostPixelWidth < 1 || t.hostPixelHeight < 1) {
        rgb[0] = rgb[1] = rgb[2] = 0.5f;
        return 255;
    }
    auto wrap = [](double a) { return a - std::floor(a); };
    int x = static_cast<int>(wrap(u) * t.hostPixelWidth), y = static_cast<int>((1 - wrap(v)) * t.hostPixelHeight);
    x = std::min(std::max(x, 0), t.hostPixelWidth - 1);
    y = std::min(std::max(y, 0), t.hostPixelHeight - 1);
    const uint8_t* p = t.pixels + 4 * (static_cast<size_t>(y) * t.hostPixelWidth + x);
    for (int c = 0; c < 3; ++c) rgb[c] = p[c] / 255.0f;
    return (t.flags & kTextureAlpha) ? 255 - p[3] : 0;
}

// The shaders cover the surface wholly: they answer 0 (no transparency of their own).
int EvaluateHostShader(int kind, const TextureRecord* texture, Vec3 p, Vec3& normal, ShaderColourBlock& colour) {
    float tint[3] = {1, 1, 1};
    if (kind == 1) {  // planar: the material's texture laid flat in plan
        if (texture) {
            float rgb[3];
            SampleTexturePixels(*texture, rgb, p.x / texture->repeatWidth, p.y / texture->repeatHeight);
            std::copy(rgb, rgb + 3, tint);
        }
    } else if (kind == 2) {  // ripples: concentric waves that tilt the normal
        double r = std::sqrt(p.x * p.x + p.y * p.y), w = std::sin(r * 6) * 0.25;
        Vec3 radial = r > 1e-9 ? Vec3{p.x / r, p.y / r, 0} : Vec3{};
        normal = Normalised(normal + radial * w);
        tint[0] = tint[1] = tint[2] = static_cast<float>(0.85 + 0.15 * std::cos(r * 6));
    }
    for (int c = 0; c < 3; ++c) {
        colour.surfaceColour[c] *= tint[c];
        colour.ambientReflectance[c] *= tint[c];
    }
    return 0;
}

}  // namespace host
