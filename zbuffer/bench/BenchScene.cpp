/*
 * Builds the benchmark's scene in memory and writes it out as a JSON description with an OBJ mesh
 * beside it. The triangle target is turned into stacks and slices first; one unit sphere of that
 * resolution is then copied into every grid place, with its own material and a transform. Bodies
 * refer to materials by a number that counts from 1, so materials and bodies have to be appended
 * in step, and the panes come after the spheres. When writing, bodies with a transform share the
 * OBJ mesh, while the others carry their vertices in the JSON.
 */
#include "BenchScene.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;
const host::Vec3 kEye{2.7, 2.0, 3.6};
// Degrees across the height. MakeBenchScene converts it to the angle across the width through the
// tangent of the half angle, so the spheres keep their size when the image gets wider: 1920 x 1080
// gives about 72.7 degrees.
constexpr double kVerticalFieldOfView = 45;

double PerSphere(int64_t t) { return static_cast<double>(t) / kSphereCount; }

host::Vec3 ViewDirection() { return host::Normalised(host::Vec3{0, 0, 0} - kEye); }

// Eight panes across the field, square to the line of sight, evenly spaced along it.
void AddPanes(host::Scene& s) {
    host::SceneMaterial glass;
    glass.name = "pane";
    glass.colour = glass.ambient = {0.85, 0.9, 0.95};
    glass.transparency = 0.65;
    s.materials.push_back(glass);
    const host::Vec3 d = ViewDirection();
    const host::Vec3 right = host::Normalised(host::Cross(d, {0, 1, 0}));
    // Both factors are unit vectors at right angles, so the product already has length 1.
    const host::Vec3 up = host::Cross(right, d);
    for (int i = 0; i < 8; ++i) {
        // The centres run from -1.4 to 1.4 in steps of 0.4 along the line of sight. It points away
        // from the eye, so pane 1 is the nearest and pane 8 the farthest.
        host::Vec3 c = d * (-1.4 + 2.8 * i / 7);
        host::SceneBody pane;
        pane.name = "pane " + std::to_string(i + 1);
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            pane.vertices.push_back(c + right * (1.6 * a) + up * (1.6 * b));
        pane.faces.push_back({0, 1, 2, 3});  // counter-clockwise seen from the eye
        // The glass was appended last, so the size of the list is its number counted from 1.
        pane.material = static_cast<int>(s.materials.size());
        pane.closed = false;
        pane.castsShadows = false;
        s.bodies.push_back(pane);
    }
}

}  // namespace

// With about twice as many slices as stacks, a sphere has close to 4 x stacks squared triangles,
// hence the square root of a quarter. For a target of 1,000,000 each sphere should have 4629.6,
// which gives 34 stacks. The minimum of 2 keeps the divisor in SphereSlices above zero.
int SphereStacks(int64_t t) { return std::max(2, static_cast<int>(std::lround(std::sqrt(PerSphere(t) / 4)))); }

int SphereSlices(int64_t t) {
    // Takes up what the rounding of the stacks left over: 4629.6 / (2 x 33) gives 70 slices. Fewer
    // than 3 could not enclose a volume.
    return std::max(3, static_cast<int>(std::lround(PerSphere(t) / (2.0 * (SphereStacks(t) - 1)))));
}

// The real count differs from the target through rounding: 216 x 2 x 70 x 33 = 997,920 for a
// target of 1,000,000. Small targets end at 216 x 6 = 1296. The cast comes first so that the whole
// product is computed in 64 bits.
int64_t BenchTriangles(int64_t t) { return int64_t(kSphereCount) * 2 * SphereSlices(t) * (SphereStacks(t) - 1); }

host::SceneBody UnitUvSphere(int stacks, int slices) {
    host::SceneBody b;
    // Vertex 0 is the south pole, then come stacks - 1 rings of `slices` vertices from south to
    // north, and the north pole is last. The index arithmetic in `at` depends on this order.
    b.vertices.push_back({0, 0, -1});
    for (int r = 1; r < stacks; ++r) {
        double phi = -kPi / 2 + kPi * r / stacks;
        for (int a = 0; a < slices; ++a) {
            double theta = 2 * kPi * a / slices;
            b.vertices.push_back({std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi)});
        }
    }
    const int north = static_cast<int>(b.vertices.size());
    b.vertices.push_back({0, 0, 1});
    // Rings count from 1. The remainder closes each ring: with 3 slices, at(1, 3) is vertex 1
    // again, so no seam vertices are doubled.
    auto at = [&](int ring, int a) { return 1 + (ring - 1) * slices + (a % slices); };
    for (int a = 0; a < slices; ++a) {
        // The fan at the south pole runs against the angle, because it is seen from below; the fan
        // at the north pole runs with it.
        b.faces.push_back({0, at(1, a + 1), at(1, a)});
        // Each quad between two rings becomes two triangles along the same diagonal. With 2 stacks
        // there is one ring and the loop does not run. Together with the fans this makes 2 x
        // slices x (stacks - 1) faces, the number BenchTriangles counts on.
        for (int r = 1; r + 1 < stacks; ++r) {
            b.faces.push_back({at(r, a), at(r, a + 1), at(r + 1, a + 1)});
            b.faces.push_back({at(r, a), at(r + 1, a + 1), at(r + 1, a)});
        }
        b.faces.push_back({at(stacks - 1, a), at(stacks - 1, a + 1), north});
    }
    b.closed = true;
    b.smooth = true;
    return b;
}

host::Vec3 SphereCentre(int index) {
    // The index is i + 6j + 36k, with x running fastest. Index 100 gives 4, 4, 2 and so the centre
    // (0.6, 0.6, -0.2). Centres lie 0.4 apart and a sphere is 0.336 wide, so neighbours never
    // touch.
    const int i = index % kSpheresPerAxis, j = index / kSpheresPerAxis % kSpheresPerAxis,
              k = index / (kSpheresPerAxis * kSpheresPerAxis);
    auto at = [](int n) { return -1 + 0.4 * n; };
    return {at(i), at(j), at(k)};
}

host::Scene MakeBenchScene(int64_t t, int width, int height, int l, BenchVariant variant) {
    host::Scene s;
    s.width = width, s.height = height;
    s.backgroundTop = s.backgroundBottom = {0.55, 0.6, 0.7};
    s.camera.kind = host::ViewKind::Perspective;
    s.camera.eye = kEye;
    s.camera.target = {0, 0, 0};
    s.camera.up = {0, 1, 0};
    // The host's angle runs across the width.
    s.camera.fieldOfView =
        2 * std::atan(std::tan(kVerticalFieldOfView * kPi / 360) * width / height) * 180 / kPi;
    host::SceneSettings& st = s.settings;
    st.transparency = variant.panes;
    st.textures = false;
    st.smooth = true, st.specular = true, st.fog = false, st.emission = false;
    st.sun = true, st.lights = true;
    st.shadows = st.shadowPass = st.perLightShadows = variant.shadows;
    st.supersampling = l;
    s.sunDirection = host::Normalised(host::Vec3{-0.4, -0.8, -0.45});
    s.sunColour = {0.7, 0.7, 0.65};
    s.ambient = {0.12, 0.12, 0.14};
    for (auto [position, colour] : {std::pair<host::Vec3, host::Vec3>{{1.3, 1.5, 1.7}, {0.9, 0.55, 0.3}},
                                    {{-1.6, 0.3, 1.1}, {0.3, 0.5, 1.0}}}) {
        host::SceneLight light;
        light.typeCode = 9100;
        light.position = position;
        light.colour = colour;
        s.lights.push_back(light);
    }
    const host::SceneBody sphere = UnitUvSphere(SphereStacks(t), SphereSlices(t));
    for (int n = 0; n < kSphereCount; ++n) {
        host::SceneMaterial m;
        m.name = "sphere " + std::to_string(n + 1);
        host::Vec3 c = SphereCentre(n);
        // Maps each coordinate from -1..1 to 0.15..0.95, so that place and colour correspond and
        // no channel leaves 0..1.
        m.colour = m.ambient = {0.55 + 0.4 * c.x, 0.55 + 0.4 * c.y, 0.55 + 0.4 * c.z};
        m.diffuse = 1, m.specular = 0.5, m.shininess = 32;
        // Sphere n has its material at position n of this list. LightSamples looks materials up by
        // sphere index and relies on that.
        s.materials.push_back(m);
        host::SceneBody body = sphere;
        body.name = m.name;
        body.material = n + 1;
        host::SetBodyTransform(body, {0, 0, 1}, 0, kSphereRadius, c);
        s.bodies.push_back(std::move(body));
    }
    if (variant.panes) AddPanes(s);
    return s;
}

namespace {

std::string Json(host::Vec3 v) {
    char text[128];
    // 17 significant digits bring back exactly the same double when read. A number takes at most
    // 24 characters, so three with their punctuation stay well below 128.
    std::snprintf(text, sizeof text, "[%.17g, %.17g, %.17g]", v.x, v.y, v.z);
    return text;
}

const char* Bool(bool b) { return b ? "true" : "false"; }

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at the end is
    // reported too. A file that could not be opened stays in the failed state and is caught by the
    // same test.
    out.close();
    if (!out) error = "can't write " + path;
    return static_cast<bool>(out);
}

std::string SceneJson(const host::Scene& s, const std::string& objName) {
    std::ostringstream j;
    j.precision(17);
    const host::SceneSettings& st = s.settings;
    // One background colour is written, taken from the top; MakeBenchScene sets top and bottom
    // alike.
    j << "{\n\"image\": {\"width\": " << s.width << ", \"height\": " << s.height
      << ", \"background\": " << Json(s.backgroundTop) << "},\n";
    j << "\"camera\": {\"kind\": \"perspective\", \"fov\": " << s.camera.fieldOfView << ", \"eye\": " << Json(s.camera.eye)
      << ", \"target\": " << Json(s.camera.target) << ", \"up\": " << Json(s.camera.up) << "},\n";
    j << "\"settings\": {\"transparency\": " << Bool(st.transparency) << ", \"smooth\": " << Bool(st.smooth)
      << ", \"shadows\": " << Bool(st.shadows) << ", \"emission\": " << Bool(st.emission)
      << ", \"specular\": " << Bool(st.specular) << ", \"fog\": " << Bool(st.fog)
      << ", \"textures\": " << Bool(st.textures) << ", \"sun\": " << Bool(st.sun)
      << ", \"shadowPass\": " << Bool(st.shadowPass) << ", \"lights\": " << Bool(st.lights)
      << ", \"perLightShadows\": " << Bool(st.perLightShadows) << ", \"supersampling\": " << st.supersampling
      << ", \"overflow\": " << st.overflowMode << ", \"brightness\": " << st.brightnessDivisor << "},\n";
    j << "\"sun\": {\"direction\": " << Json(s.sunDirection) << ", \"colour\": " << Json(s.sunColour) << "},\n";
    j << "\"ambient\": " << Json(s.ambient) << ",\n\"lights\": [\n";
    for (size_t i = 0; i < s.lights.size(); ++i)
        j << "  {\"kind\": \"point\", \"position\": " << Json(s.lights[i].position)
          << ", \"colour\": " << Json(s.lights[i].colour) << "}" << (i + 1 < s.lights.size() ? ",\n" : "\n");
    j << "],\n\"materials\": [\n";
    for (size_t i = 0; i < s.materials.size(); ++i) {
        const host::SceneMaterial& m = s.materials[i];
        j << "  {\"name\": \"" << m.name << "\", \"colour\": " << Json(m.colour) << ", \"ambient\": " << Json(m.ambient)
          << ", \"diffuse\": " << m.diffuse << ", \"specular\": " << m.specular << ", \"shininess\": " << m.shininess
          << ", \"transparency\": " << m.transparency << "}" << (i + 1 < s.materials.size() ? ",\n" : "\n");
    }
    j << "],\n\"elements\": [\n";
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        const host::SceneBody& b = s.bodies[i];
        j << "  {\"name\": \"" << b.name << "\", \"material\": " << b.material << ", \"closed\": " << Bool(b.closed)
          << ", \"smooth\": " << Bool(b.smooth) << ", \"shadows\": " << Bool(b.castsShadows);
        // Bodies placed by a transform name the common OBJ file and give only their shift and
        // scale. The panes have world coordinates and are written in full, with vertex numbers
        // that count from 0.
        if (b.hasTransform) {
            j << ", \"obj\": \"" << objName << "\", \"transform\": {\"translate\": " << Json(b.translation)
              << ", \"scale\": " << b.scale << "}";
        } else {
            j << ", \"mesh\": {\"vertices\": [";
            for (size_t v = 0; v < b.vertices.size(); ++v) j << (v ? ", " : "") << Json(b.vertices[v]);
            j << "], \"faces\": [";
            for (size_t f = 0; f < b.faces.size(); ++f) {
                j << (f ? ", [" : "[");
                for (size_t k = 0; k < b.faces[f].size(); ++k) j << (k ? ", " : "") << b.faces[f][k];
                j << "]";
            }
            j << "]}";
        }
        j << "}" << (i + 1 < s.bodies.size() ? ",\n" : "\n");
    }
    j << "]\n}\n";
    return j.str();
}

std::string ObjText(const host::SceneBody& b) {
    std::ostringstream o;
    o.precision(17);
    o << "# unit UV sphere of the benchmark scene\n";
    for (const host::Vec3& v : b.vertices) o << "v " << v.x << " " << v.y << " " << v.z << "\n";
    for (const std::vector<int>& f : b.faces) {
        o << "f";
        // OBJ files number vertices from 1.
        for (int v : f) o << " " << v + 1;
        o << "\n";
    }
    return o.str();
}

}  // namespace

bool WriteBenchScene(const host::Scene& s, const std::string& jsonPath, std::string& error) {
    // The folder keeps its separator and is empty for a bare name: "out/a.json" gives "out/" and
    // "a.obj". A name that is just ".json" is not shortened.
    const size_t slash = jsonPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : jsonPath.substr(0, slash + 1);
    std::string base = jsonPath.substr(folder.size());
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    const std::string objName = base + ".obj";
    // The spheres share one mesh in their own unit coordinates; the transforms place them.
    const host::SceneBody* sphere = nullptr;
    for (const host::SceneBody& b : s.bodies)
        if (b.hasTransform) sphere = &b;
    // The mesh goes first, so a failure here leaves no new JSON that points to a missing mesh.
    if (sphere && !WriteFile(folder + objName, ObjText(*sphere), error)) return false;
    return WriteFile(jsonPath, SceneJson(s, objName), error);
}

}  // namespace bench
