// The scene a render job draws, as a scene file or a test describes it: image, camera, render
// settings, sun, ambient light and fog, light sources, textures, materials and bodies. Bodies
// are polygon meshes in their own coordinates with an optional transform; the shape builders
// turn boxes, extrusions, spheres, cylinders and Wavefront OBJ files into meshes.
//
// Conventions: model z is up; a face lists its vertices counter-clockwise seen from outside
// (its normal points out). Colours are 0..1 per channel.
//
// Classes in this file: ViewKind, SceneCamera, SceneSettings, SceneLight, SceneTexture,
// SceneMaterial, SceneBody, Scene
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>
#include "engine/EngineMath.h"

namespace host {

enum class ViewKind { Perspective, Parallel, Panorama };

struct SceneCamera {
    ViewKind kind = ViewKind::Perspective;
    Vec3 eye{0, -10, 2};
    Vec3 target{0, 0, 0};
    Vec3 up{0, 0, 1};
    double fieldOfView = 60;   // perspective: horizontal angle in degrees
    double windowWidth = 10;   // parallel: model units across the image
    // Panorama: the radius (eye distance) is |target - eye|; the strip turns about `up`.
};

// What FetchRenderSettings serves (see RenderSettings for the bytes).
struct SceneSettings {
    bool transparency = true, smooth = true, shadows = false, emission = true, specular = true,
         fog = false, spotExponent = true, textures = true;
    bool sun = true, shadowPass = false, lights = true, perLightShadows = false;
    float fogDensity = 0;
    int supersampling = 1;     // l
    int overflowMode = 2;      // 0..3
    int brightnessDivisor = 255;
    Vec3 overflowColour{1, 1, 1};
};

struct SceneLight {
    int16_t typeCode = 9100;   // 9100 point, 9200 line, 9300 spot, 9600 camera
    Vec3 colour{1, 1, 1};
    Vec3 position;
    Vec3 axis{0, 0, -1};       // unit
    float radius = 0, cosInner = 1, cosOuter = 0, exponent = 0;
    float minDistance = 0, maxDistance = 1e9f, attenuation = 0;
    bool castsShadows = true;
};

struct SceneTexture {
    std::string name;
    std::string file;          // PNG or JPEG, relative to the scene file; or
    std::string procedural;    // "checker", "bricks", "leaves" (drawn by the host)
    int pixelSize = 64;        // procedural textures: width and height in pixels
    double repeatWidth = 1, repeatHeight = 1;
    bool alpha = false, cutOut = false;
    // A file's pixels, decoded once when the scene is read (RGBA rows, top row first); shared
    // by the copies of the scene.
    std::shared_ptr<const std::vector<uint8_t>> filePixels;
    int fileWidth = 0, fileHeight = 0;
};

struct SceneMaterial {
    std::string name;
    Vec3 colour{0.8, 0.8, 0.8};
    Vec3 ambient{0.8, 0.8, 0.8};
    double diffuse = 1, specular = 0, transparency = 0, shininess = 0, falloff = 0;
    Vec3 specularColour{1, 1, 1};
    Vec3 emission{0, 0, 0};
    bool emissive = false, unlit = false;
    int texture = 0;           // 1-based texture of the host's surface shader, 0 none
    int shader = 0;            // host surface shader: 0 none, 1 planar (the default with a texture), 2 ripples
};

struct SceneBody {
    std::string name;
    std::vector<Vec3> vertices;            // own coordinates
    std::vector<std::vector<int>> faces;   // 0-based vertex loops, counter-clockwise from outside
    int material = 1;                      // 1-based
    int texture = 0;                       // 1-based engine texture of every face, 0 none
    bool closed = true, smooth = false, hidden = false, castsShadows = true;
    int mapping[3] = {0, 0, 0};            // 1-based vertices giving texture origin, U and V; 0 none
    bool hasTransform = false;
    Mat3 linear{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // rotation times scale
    double scale = 1;
    Vec3 translation;
};

struct Scene {
    int width = 320, height = 240;
    Vec3 backgroundTop{0.55, 0.7, 0.9}, backgroundBottom{0.55, 0.7, 0.9};
    SceneCamera camera;
    SceneSettings settings;
    Vec3 sunDirection{-0.4, 0.3, -0.87};   // pointing from the sun
    Vec3 sunColour{1, 1, 1};
    Vec3 ambient{0.2, 0.2, 0.2};
    Vec3 fogColour{0.7, 0.7, 0.7};
    std::vector<SceneLight> lights;
    std::vector<SceneTexture> textures;
    std::vector<SceneMaterial> materials;
    std::vector<SceneBody> bodies;
    std::string folder;                    // of the scene file: texture and OBJ paths start here
    std::vector<std::string> files;        // every file the scene was read from: itself, OBJ meshes, textures
};

// Shape builders (faces counter-clockwise from outside).
SceneBody MakeBox(Vec3 min, Vec3 max);
SceneBody MakeExtrusion(const std::vector<Vec3>& profile, double height);  // profile in z = 0
SceneBody MakeSphere(Vec3 centre, double radius, int segments);
SceneBody MakeCylinder(Vec3 baseCentre, double radius, double height, int segments);
// Reads vertices ("v") and faces ("f", 1-based or negative indices) of a Wavefront OBJ file.
bool ReadObjMesh(const std::string& path, SceneBody& body, std::string& error);
// The same from a stream; `name` names it in the errors.
bool ReadObjMesh(std::istream& in, const std::string& name, SceneBody& body, std::string& error);

// Gives the body a transform: rotation of `degrees` about `axis`, uniform scale, translation.
void SetBodyTransform(SceneBody& body, Vec3 axis, double degrees, double scale, Vec3 translation);

}  // namespace host
