// The benchmark scene as zbuffer_bench_scene.exe writes it (a JSON file and the spheres' OBJ
// mesh beside it), read into what the native peer draws: every element's triangles in world
// coordinates with smooth vertex normals, its material, the camera, the sun and the point lights.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace peer {

using Vec3 = std::array<float, 3>;

struct Material {
    Vec3 colour{0.8f, 0.8f, 0.8f}, ambient{0.8f, 0.8f, 0.8f}, specularColour{1, 1, 1};
    float diffuse = 1, specular = 0, shininess = 0;
};

struct PointLight {
    Vec3 position{}, colour{1, 1, 1};
    float minDistance = 0, attenuation = 0;
};

// One element's run of triangles in the shared index list.
struct ElementRange {
    uint32_t firstIndex = 0, indexCount = 0;
    int material = 0;  // into Scene::materials
    bool closed = false;
};

struct Scene {
    int width = 0, height = 0, supersampling = 1;
    int overflowMode = 2;   // a pixel with a channel above 1: 0 clipped, 1 white, 2 scaled down
    float brightness = 1;   // 255 / the brightness divisor (105..1023)
    Vec3 background{};
    Vec3 eye{}, target{}, up{0, 1, 0};
    float horizontalFov = 60;  // degrees across the width
    Vec3 sunDirection{0, 0, -1}, sunColour{}, ambient{};
    bool sun = false, lights = false, specular = false;
    std::vector<PointLight> pointLights;
    std::vector<Material> materials;
    std::vector<float> vertices;    // x y z nx ny nz per vertex, world coordinates
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise from outside
    std::vector<ElementRange> elements;

    size_t Triangles() const { return indices.size() / 3; }
};

// False with `error` when the file can't be read or asks for what the peer doesn't draw
// (transparency, shadows, textures, fog, emission, flat shading, lights other than points,
// overflow rule 3).
bool ReadScene(const std::string& jsonPath, Scene& scene, std::string& error);

}  // namespace peer
