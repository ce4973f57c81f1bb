/*
 * Reads a JSON scene file, and the OBJ files it names, into the flat arrays that the renderer
 * draws. ReadScene checks the image, camera and settings, then reads lighting, materials and
 * elements in turn; materials precede elements because each element's material number is checked
 * against them. An element's mesh is loaded, placed, and appended to the shared vertex and index
 * arrays, with a range that records its part. Whatever can't be drawn the same way is refused, not
 * ignored. Helpers report trouble by throwing, and ReadScene turns the exception into its error
 * text.
 */
#include "SceneFile.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace peer {

namespace {

using json = nlohmann::json;

// Faces may have more than three corners; they stay whole until Append, so that each counts once
// in the vertex normals.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<std::vector<uint32_t>> faces;  // 0-based
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

Vec3 VecOf(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where + ": three numbers expected");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The fallback serves only for an absent key; a value that is present but malformed still fails.
Vec3 VecOr(const json& j, const char* key, Vec3 fallback, const std::string& where) {
    return j.contains(key) ? VecOf(j[key], where + "." + key) : fallback;
}

// A missing setting counts as off, while a value that isn't a boolean throws.
bool Flag(const json& settings, const char* key) { return settings.value(key, false); }

Vec3 Sub(Vec3 a, Vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// A zero vector comes back unchanged, so a face without area adds nothing to the normals instead
// of spreading NaN.
Vec3 Unit(Vec3 a) {
    const float n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return n > 0 ? Vec3{a[0] / n, a[1] / n, a[2] / n} : a;
}

// Lines other than "v" and "f" are skipped, stored normals included, since Append computes its
// own. Vertices must come before the faces that use them.
Mesh ReadObj(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("can't read " + path);
    Mesh m;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            Vec3 v{};
            if (!(words >> v[0] >> v[1] >> v[2])) Fail(path + ":" + std::to_string(number) + ": a vertex needs x y z");
            m.vertices.push_back(v);
        } else if (kind == "f") {
            std::vector<uint32_t> face;
            for (std::string corner; words >> corner;) {
                // strtol stops at the first slash, so "7/2/5" gives 7. Text without a number gives
                // 0 and fails the range check below, as do negative indices.
                const long v = std::strtol(corner.c_str(), nullptr, 10);  // "v", "v/t" or "v/t/n"
                if (v < 1 || v > static_cast<long>(m.vertices.size()))
                    Fail(path + ":" + std::to_string(number) + ": face names a missing vertex");
                face.push_back(static_cast<uint32_t>(v - 1));
            }
            if (face.size() < 3) Fail(path + ":" + std::to_string(number) + ": a face needs three vertices");
            m.faces.push_back(face);
        }
    }
    return m;
}

// Corners count from 0 here, while an OBJ file counts from 1.
Mesh InlineMesh(const json& j, const std::string& where) {
    Mesh m;
    for (const json& v : j.at("vertices")) m.vertices.push_back(VecOf(v, where + ".vertices"));
    for (const json& f : j.at("faces")) {
        std::vector<uint32_t> face;
        for (const json& v : f) {
            // Read as 64 bits so that a negative or huge index is caught before it is narrowed to
            // uint32_t.
            const int64_t i = v.get<int64_t>();
            if (i < 0 || i >= static_cast<int64_t>(m.vertices.size())) Fail(where + ": face names a missing vertex");
            face.push_back(static_cast<uint32_t>(i));
        }
        if (face.size() < 3) Fail(where + ": a face needs three vertices");
        m.faces.push_back(face);
    }
    return m;
}

// Scale, rotation about an axis (degrees), then translation, as the host places an element.
void Place(Mesh& m, const json& t, const std::string& where) {
    const Vec3 axis = Unit(VecOr(t, "axis", {0, 0, 1}, where)), move = VecOr(t, "translate", {0, 0, 0}, where);
    const float scale = t.value("scale", 1.0f), radians = t.value("rotate", 0.0f) * 3.14159265f / 180;
    // A negative scale would mirror the mesh and turn its faces inside out; zero would flatten it
    // to a point.
    if (!(scale > 0)) Fail(where + ": the scale must be positive");
    const float c = std::cos(radians), s = std::sin(radians);
    for (Vec3& v : m.vertices) {
        // k and d are taken from the vertex before the loop overwrites it. Rotating (1, 0, 0) by
        // 90 degrees about z gives k = (0, 1, 0) and the result (0, 1, 0); scale 2 and a move of
        // (1, 0, 0) then make it (1, 2, 0).
        const Vec3 k = Cross(axis, v);
        const float d = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
        for (int i = 0; i < 3; ++i) v[i] = scale * (v[i] * c + k[i] * s + axis[i] * d * (1 - c)) + move[i];
    }
}

// Appends the mesh as fan-split triangles with each vertex's normal, as the engine takes a
// smooth element's, the sum of the unit normals of the faces at that corner, made unit.
void Append(const Mesh& m, Scene& s) {
    // A vertex takes six floats, so this is the number of vertices already stored; adding it makes
    // the mesh's own indices global.
    const uint32_t base = static_cast<uint32_t>(s.vertices.size() / 6);
    std::vector<Vec3> normals(m.vertices.size(), Vec3{0, 0, 0});
    for (const std::vector<uint32_t>& f : m.faces) {
        // The first three corners set the face's normal, which points outwards when they run
        // counter-clockwise from outside. Being of unit length, it weighs the same for large and
        // small faces.
        const Vec3 n = Unit(Cross(Sub(m.vertices[f[1]], m.vertices[f[0]]), Sub(m.vertices[f[2]], m.vertices[f[0]])));
        for (uint32_t v : f)
            for (int i = 0; i < 3; ++i) normals[v][i] += n[i];
        // A face 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3, which keeps the winding and fits convex
        // faces.
        for (size_t k = 1; k + 1 < f.size(); ++k) s.indices.insert(s.indices.end(), {base + f[0], base + f[k], base + f[k + 1]});
    }
    for (size_t v = 0; v < m.vertices.size(); ++v) {
        // A vertex that no face uses keeps a zero normal.
        const Vec3 n = Unit(normals[v]);
        s.vertices.insert(s.vertices.end(), {m.vertices[v][0], m.vertices[v][1], m.vertices[v][2], n[0], n[1], n[2]});
    }
}

void RefuseWhatThePeerDoesNotDraw(const json& settings) {
    for (const char* key : {"transparency", "shadows", "shadowPass", "perLightShadows", "textures", "fog", "emission"})
        if (Flag(settings, key)) Fail(std::string("settings.") + key + " is on: the peer draws opaque, unshadowed, untextured scenes only");
    // An absent "smooth" is refused as well, because Flag reads it as off.
    if (!Flag(settings, "smooth")) Fail("settings.smooth is off: the peer draws smooth elements only");
}

void ReadLighting(const json& j, Scene& s) {
    const json& st = j.at("settings");
    s.sun = Flag(st, "sun"), s.lights = Flag(st, "lights"), s.specular = Flag(st, "specular");
    if (j.contains("sun")) {
        s.sunDirection = Unit(VecOr(j["sun"], "direction", s.sunDirection, "sun"));
        s.sunColour = VecOr(j["sun"], "colour", s.sunColour, "sun");
    }
    s.ambient = VecOr(j, "ambient", s.ambient, "scene");
    // Lights are read even when the "lights" flag is off; the flag travels separately in the
    // scene.
    for (const json& l : j.value("lights", json::array())) {
        if (l.value("kind", std::string("point")) != "point") Fail("lights: the peer draws point lights only");
        PointLight p;
        p.position = VecOf(l.at("position"), "lights.position");
        p.colour = VecOr(l, "colour", p.colour, "lights");
        // With attenuation 0 the falloff 1 / ((d - minDistance) * 0 + 1) stays 1, so such a light
        // doesn't fade.
        p.minDistance = l.value("minDistance", 0.0f), p.attenuation = l.value("attenuation", 0.0f);
        s.pointLights.push_back(p);
    }
}

void ReadMaterials(const json& j, Scene& s) {
    // The file's first material is therefore number 1, and an element that names none gets number
    // 0.
    s.materials.push_back(Material{});  // number 0: the host's default
    for (const json& m : j.value("materials", json::array())) {
        Material out;
        out.colour = VecOr(m, "colour", out.colour, "materials");
        out.ambient = VecOr(m, "ambient", out.ambient, "materials");
        out.specularColour = VecOr(m, "specularColour", out.specularColour, "materials");
        out.diffuse = m.value("diffuse", 1.0f), out.specular = m.value("specular", 0.0f);
        out.shininess = m.value("shininess", 0.0f);
        if (m.value("transparency", 0.0) != 0) Fail("materials: the peer draws opaque materials only");
        s.materials.push_back(out);
    }
}

void ReadElements(const json& j, const std::string& folder, Scene& s) {
    std::map<std::string, Mesh> objs;  // the spheres share one file
    for (const json& e : j.at("elements")) {
        const std::string where = "element " + e.value("name", std::string("?"));
        Mesh m;
        if (e.contains("obj")) {
            const std::string path = folder + e["obj"].get<std::string>();
            if (!objs.count(path)) objs[path] = ReadObj(path);
            // A copy, because Place moves vertices in place and the cached mesh must stay unplaced
            // for the next element.
            m = objs[path];
        } else if (e.contains("mesh")) {
            m = InlineMesh(e["mesh"], where);
        } else {
            Fail(where + ": the peer reads obj and mesh elements only");
        }
        if (!e.value("smooth", false)) Fail(where + ": the peer draws smooth elements only");
        if (e.contains("transform")) Place(m, e["transform"], where);
        ElementRange r;
        // Taken before Append and subtracted after it, so the range covers exactly this element's
        // triangles.
        r.firstIndex = static_cast<uint32_t>(s.indices.size());
        Append(m, s);
        r.indexCount = static_cast<uint32_t>(s.indices.size()) - r.firstIndex;
        r.material = e.value("material", 0);
        r.closed = e.value("closed", false);
        if (r.material < 0 || r.material >= static_cast<int>(s.materials.size())) Fail(where + ": no such material");
        s.elements.push_back(r);
    }
}

}  // namespace

// Pass a fresh Scene: lists are appended to, not cleared, and a failed read leaves it partly
// filled.
bool ReadScene(const std::string& jsonPath, Scene& s, std::string& error) {
    try {
        std::ifstream in(jsonPath);
        if (!in) Fail("can't read " + jsonPath);
        const json j = json::parse(in);
        const json& image = j.at("image");
        s.width = image.at("width").get<int>(), s.height = image.at("height").get<int>();
        s.background = VecOr(image, "background", s.background, "image");
        const json& camera = j.at("camera");
        if (camera.value("kind", std::string("perspective")) != "perspective") Fail("camera: the peer draws perspective views only");
        s.horizontalFov = camera.value("fov", 60.0f);
        s.eye = VecOf(camera.at("eye"), "camera.eye"), s.target = VecOf(camera.at("target"), "camera.target");
        s.up = VecOr(camera, "up", s.up, "camera");
        const json& settings = j.at("settings");
        RefuseWhatThePeerDoesNotDraw(settings);
        s.supersampling = settings.value("supersampling", 1);
        if (s.width < 1 || s.height < 1 || s.supersampling < 1 || s.supersampling > 16)
            Fail("image: width and height must be positive and supersampling 1..16");
        s.overflowMode = settings.value("overflow", 2);
        if (s.overflowMode < 0 || s.overflowMode > 2) Fail("settings.overflow: the peer applies rules 0, 1 and 2 only");
        // A larger setting darkens: 255 gives a factor of 1 and 510 gives 0.5. The clamp keeps the
        // divisor above zero and the factor at most 255 / 105, about 2.43.
        s.brightness = 255.0f / std::clamp(settings.value("brightness", 255), 105, 1023);
        ReadLighting(j, s);
        ReadMaterials(j, s);
        // The slash is kept, so "scenes/a.json" gives "scenes/" and OBJ names resolve beside the
        // JSON file; without a slash they resolve against the working directory.
        const size_t slash = jsonPath.find_last_of('/');
        ReadElements(j, slash == std::string::npos ? "" : jsonPath.substr(0, slash + 1), s);
        return true;
    } catch (const std::exception& e) {  // nlohmann's own errors name the field's type or path
        error = jsonPath + ": " + e.what();
        return false;
    }
}

}  // namespace peer
