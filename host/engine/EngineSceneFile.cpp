// Scene files in JSON: each section of the file fills one part of the Scene. Unknown names of
// materials and textures, bad shapes and values out of range are errors that name the place.
#include <cmath>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include "engine/EngineTextureFile.h"
#include "engine/EngineSceneFile.h"
#include <type_traits>
#include "files/JsonFile.h"
#include "files/JsonValues.h"
#include "files/WholeFile.h"

namespace host {

namespace {

using nlohmann::json;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw SceneError(where + ": " + what); }

Vec3 ReadVec(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        Fail(where, "three numbers expected");
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
}

// An integer is range-checked as written (never narrowed first); anything else as its kind.
template <class T> void Take(const json& obj, const char* key, T& out) {
    if (!obj.contains(key)) return;
    try {
        if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value)
            out = JsonInteger<T>(obj.at(key), key);
        else
            out = obj.at(key).get<T>();
    } catch (const json::exception&) {
        Fail(key, "wrong kind of value");
    } catch (const std::invalid_argument& e) {
        Fail(key, e.what());
    }
}

// A whole number of the file, as the 64-bit value written.
int64_t WholeNumber(const json& value, const std::string& where) {
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)))
        Fail(where, "a whole number expected");
    return value.get<int64_t>();
}

void TakeVec(const json& obj, const char* key, Vec3& out) {
    if (obj.contains(key)) out = ReadVec(obj.at(key), key);
}

void TakeColour(const json& obj, const char* key, Vec3& out) {
    TakeVec(obj, key, out);
    if (obj.contains(key) && (out.x < 0 || out.y < 0 || out.z < 0)) Fail(key, "colour channels must not be negative");
}

int IndexByName(const std::vector<std::string>& names, const json& value, const std::string& where) {
    if (value.is_number_integer()) {
        const int64_t i = WholeNumber(value, where);
        if (i < 0 || i > static_cast<int64_t>(names.size())) Fail(where, "number out of range");
        return static_cast<int>(i);
    }
    if (!value.is_string()) Fail(where, "name expected");
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == value.get<std::string>()) return static_cast<int>(i + 1);
    Fail(where, "no entry named \"" + value.get<std::string>() + "\"");
}

void ReadImage(const json& j, Scene& s) {
    Take(j, "width", s.width);
    Take(j, "height", s.height);
    if (s.width < 1 || s.height < 1 || s.width > 4088 || s.height > 32767)
        Fail("image", "width must be 1..4088 and height 1..32767");
    if (j.contains("background")) {
        const json& b = j["background"];
        if (b.is_object()) {
            TakeColour(b, "top", s.backgroundTop);
            TakeColour(b, "bottom", s.backgroundBottom);
        } else {
            TakeColour(j, "background", s.backgroundTop);
            s.backgroundBottom = s.backgroundTop;
        }
    }
}

void ReadCamera(const json& j, SceneCamera& c) {
    std::string kind = "perspective";
    Take(j, "kind", kind);
    if (kind == "perspective") c.kind = ViewKind::Perspective;
    else if (kind == "parallel") c.kind = ViewKind::Parallel;
    else if (kind == "panorama") c.kind = ViewKind::Panorama;
    else Fail("camera", "kind must be perspective, parallel or panorama");
    TakeVec(j, "eye", c.eye);
    TakeVec(j, "target", c.target);
    TakeVec(j, "up", c.up);
    Take(j, "fov", c.fieldOfView);
    Take(j, "width", c.windowWidth);
    Vec3 forward = c.target - c.eye;
    if (Length(forward) < 1e-9) Fail("camera", "eye and target coincide");
    if (Length(Cross(forward, c.up)) < 1e-9 * Length(forward)) Fail("camera", "up is parallel to the viewing direction");
    if (!(c.fieldOfView > 0 && c.fieldOfView < 179)) Fail("camera", "fov must lie between 0 and 179 degrees");
    if (!(c.windowWidth > 0)) Fail("camera", "width must be positive");
}

void ReadSettings(const json& j, SceneSettings& s) {
    Take(j, "transparency", s.transparency);
    Take(j, "smooth", s.smooth);
    Take(j, "shadows", s.shadows);
    Take(j, "emission", s.emission);
    Take(j, "specular", s.specular);
    Take(j, "fog", s.fog);
    Take(j, "spotExponent", s.spotExponent);
    Take(j, "textures", s.textures);
    Take(j, "sun", s.sun);
    Take(j, "shadowPass", s.shadowPass);
    Take(j, "lights", s.lights);
    Take(j, "perLightShadows", s.perLightShadows);
    Take(j, "fogDensity", s.fogDensity);
    Take(j, "supersampling", s.supersampling);
    Take(j, "overflow", s.overflowMode);
    Take(j, "brightness", s.brightnessDivisor);
    TakeColour(j, "overflowColour", s.overflowColour);
    if (s.supersampling < 1 || s.supersampling > 16) Fail("settings", "supersampling must be 1..16");
    if (s.overflowMode < 0 || s.overflowMode > 3) Fail("settings", "overflow must be 0..3");
    if (s.brightnessDivisor < 0 || s.brightnessDivisor > 16383) Fail("settings", "brightness must be 0..16383");
}

SceneLight ReadLight(const json& j, size_t index) {
    std::string where = "lights[" + std::to_string(index) + "]";
    SceneLight l;
    std::string kind = "point";
    Take(j, "kind", kind);
    if (kind == "point") l.typeCode = 9100;
    else if (kind == "line") l.typeCode = 9200;
    else if (kind == "spot") l.typeCode = 9300;
    else if (kind == "camera") l.typeCode = 9600;
    else Fail(where, "kind must be point, line, spot or camera");
    TakeColour(j, "colour", l.colour);
    Vec3 position, axis = l.axis;
    TakeVec(j, "position", position);
    TakeVec(j, "axis", axis);
    if (j.contains("target")) axis = ReadVec(j["target"], where + ".target") - position;
    if (Length(axis) < 1e-9) Fail(where, "axis must not be zero");
    l.position = position;
    l.axis = Normalised(axis);
    double inner = 30, outer = 45;
    Take(j, "inner", inner);
    Take(j, "outer", outer);
    if (!(inner >= 0 && inner <= outer && outer < 180)) Fail(where, "cone angles need 0 <= inner <= outer < 180");
    l.cosInner = static_cast<float>(std::cos(inner * 3.14159265358979323846 / 180));
    l.cosOuter = static_cast<float>(std::cos(outer * 3.14159265358979323846 / 180));
    Take(j, "radius", l.radius);
    Take(j, "exponent", l.exponent);
    Take(j, "minDistance", l.minDistance);
    Take(j, "maxDistance", l.maxDistance);
    Take(j, "attenuation", l.attenuation);
    Take(j, "shadows", l.castsShadows);
    if (l.radius < 0 || l.attenuation < 0 || l.minDistance < 0 || l.maxDistance < l.minDistance)
        Fail(where, "radius, attenuation and distances must be non-negative and min <= max");
    return l;
}

SceneTexture ReadTexture(const json& j, size_t index) {
    std::string where = "textures[" + std::to_string(index) + "]";
    SceneTexture t;
    Take(j, "name", t.name);
    Take(j, "file", t.file);
    Take(j, "procedural", t.procedural);
    Take(j, "pixels", t.pixelSize);
    Take(j, "alpha", t.alpha);
    Take(j, "cutout", t.cutOut);
    if (j.contains("repeat")) {
        const json& r = j["repeat"];
        if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number()) Fail(where, "repeat: two numbers expected");
        t.repeatWidth = r[0].get<double>();
        t.repeatHeight = r[1].get<double>();
    }
    if (t.file.empty() == t.procedural.empty()) Fail(where, "give either file or procedural");
    if (!t.procedural.empty() && t.procedural != "checker" && t.procedural != "bricks" && t.procedural != "leaves")
        Fail(where, "procedural must be checker, bricks or leaves");
    if (t.pixelSize < 2 || t.pixelSize > 1024) Fail(where, "pixels must be 2..1024");
    if (!(t.repeatWidth > 0 && t.repeatHeight > 0)) Fail(where, "repeat sizes must be positive");
    return t;
}

SceneMaterial ReadMaterial(const json& j, size_t index, const std::vector<std::string>& textureNames) {
    std::string where = "materials[" + std::to_string(index) + "]";
    SceneMaterial m;
    Take(j, "name", m.name);
    TakeColour(j, "colour", m.colour);
    m.ambient = m.colour;
    TakeColour(j, "ambient", m.ambient);
    Take(j, "diffuse", m.diffuse);
    Take(j, "specular", m.specular);
    TakeColour(j, "specularColour", m.specularColour);
    Take(j, "shininess", m.shininess);
    Take(j, "transparency", m.transparency);
    Take(j, "falloff", m.falloff);
    if (j.contains("emission")) {
        TakeColour(j, "emission", m.emission);
        m.emissive = true;
    }
    Take(j, "unlit", m.unlit);
    if (j.contains("texture")) m.texture = IndexByName(textureNames, j["texture"], where + ".texture");
    std::string shader;
    Take(j, "shader", shader);
    if (shader == "planar" || (shader.empty() && m.texture != 0)) m.shader = 1;
    else if (shader == "ripples") m.shader = 2;
    else if (!shader.empty()) Fail(where, "shader must be planar or ripples");
    if (m.shader != 0 && m.texture == 0) Fail(where, "a shader needs the material's texture");
    if (m.transparency < 0 || m.transparency > 1) Fail(where, "transparency must be 0..1");
    return m;
}

std::vector<Vec3> ReadPoints(const json& j, const std::string& where, bool flat) {
    if (!j.is_array()) Fail(where, "list of points expected");
    std::vector<Vec3> points;
    for (const json& p : j) {
        if (flat && p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            points.push_back({p[0].get<double>(), p[1].get<double>(), 0});
        else
            points.push_back(ReadVec(p, where));
    }
    return points;
}

SceneBody ReadShape(const json& j, const std::string& where, const std::string& folder) {
    if (j.contains("box")) {
        const json& b = j["box"];
        Vec3 lo = ReadVec(b.value("min", json()), where + ".box.min"), hi = ReadVec(b.value("max", json()), where + ".box.max");
        if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) Fail(where, "box min must lie below max");
        return MakeBox(lo, hi);
    }
    if (j.contains("extrusion")) {
        const json& e = j["extrusion"];
        std::vector<Vec3> profile = ReadPoints(e.value("profile", json()), where + ".extrusion.profile", true);
        double height = e.value("height", 0.0);
        if (profile.size() < 3 || !(height > 0)) Fail(where, "extrusion needs 3 profile points and a positive height");
        return MakeExtrusion(profile, height);
    }
    if (j.contains("sphere") || j.contains("cylinder")) {
        bool sphere = j.contains("sphere");
        const json& s = sphere ? j["sphere"] : j["cylinder"];
        Vec3 c = ReadVec(s.value(sphere ? "centre" : "base", json()), where);
        double radius = s.value("radius", 0.0), height = s.value("height", 0.0);
        const int64_t segments = s.contains("segments") ? WholeNumber(s["segments"], where + ".segments") : 24;
        if (!(radius > 0) || (!sphere && !(height > 0)) || segments < 3 || segments > 512)
            Fail(where, "radius and height must be positive, segments 3..512");
        return sphere ? MakeSphere(c, radius, int(segments)) : MakeCylinder(c, radius, height, int(segments));
    }
    if (j.contains("mesh")) {
        const json& m = j["mesh"];
        SceneBody b;
        b.vertices = ReadPoints(m.value("vertices", json()), where + ".mesh.vertices", false);
        const json faces = m.value("faces", json::array());
        if (!faces.is_array()) Fail(where + ".mesh.faces", "list of faces expected");
        for (const json& face : faces) {
            if (!face.is_array()) Fail(where + ".mesh.faces", "a face is a list of vertex numbers");
            b.faces.emplace_back();
            for (const json& v : face) {
                const int64_t vertex = WholeNumber(v, where + ".mesh.faces");
                if (vertex < 0 || vertex >= int64_t(b.vertices.size())) Fail(where, "face names a missing vertex");
                b.faces.back().push_back(int(vertex));
            }
        }
        b.closed = false;
        return b;
    }
    if (j.contains("obj")) {
        SceneBody b;
        std::string error;
        if (!ReadObjMesh(folder + j["obj"].get<std::string>(), b, error)) Fail(where, error);
        b.closed = false;
        return b;
    }
    Fail(where, "no shape (box, extrusion, sphere, cylinder, mesh or obj)");
}

void CheckFaces(const SceneBody& b, const std::string& where) {
    if (b.faces.empty()) Fail(where, "no faces");
    for (const std::vector<int>& f : b.faces) {
        if (f.size() < 3) Fail(where, "a face needs three vertices");
        for (int v : f)
            if (v < 0 || v >= static_cast<int>(b.vertices.size())) Fail(where, "face names a missing vertex");
    }
}

void ReadTransform(const json& t, SceneBody& b, const std::string& where) {
    Vec3 axis{0, 0, 1}, translate;
    double degrees = 0, scale = 1;
    TakeVec(t, "translate", translate);
    TakeVec(t, "axis", axis);
    Take(t, "rotate", degrees);
    Take(t, "scale", scale);
    if (!(scale > 0) || Length(axis) < 1e-12) Fail(where, "transform needs a positive scale and a non-zero axis");
    SetBodyTransform(b, axis, degrees, scale, translate);
}

SceneBody ReadBody(const json& j, size_t index, const Scene& s, const std::string& folder) {
    std::string where = "elements[" + std::to_string(index) + "]";
    SceneBody b = ReadShape(j, where, folder);
    Take(j, "name", b.name);
    std::vector<std::string> materialNames, textureNames;
    for (const SceneMaterial& m : s.materials) materialNames.push_back(m.name);
    for (const SceneTexture& t : s.textures) textureNames.push_back(t.name);
    if (j.contains("material")) b.material = IndexByName(materialNames, j["material"], where + ".material");
    if (j.contains("texture")) b.texture = IndexByName(textureNames, j["texture"], where + ".texture");
    Take(j, "closed", b.closed);
    Take(j, "smooth", b.smooth);
    Take(j, "hidden", b.hidden);
    Take(j, "shadows", b.castsShadows);
    if (j.contains("mapping")) {
        const json& m = j["mapping"];
        if (!m.is_array() || m.size() != 3) Fail(where, "mapping needs three vertex numbers");
        for (int i = 0; i < 3; ++i) {
            const int64_t vertex = WholeNumber(m[i], where + ".mapping");
            if (vertex < 1 || vertex > static_cast<int64_t>(b.vertices.size())) Fail(where, "mapping names a missing vertex");
            b.mapping[i] = int(vertex);
        }
    }
    if (j.contains("transform")) ReadTransform(j["transform"], b, where);
    CheckFaces(b, where);
    return b;
}

// Who draws with texture t (1-based), for the message of a texture that can't be read.
std::string TextureUser(const Scene& s, int t) {
    for (const SceneMaterial& m : s.materials)
        if (m.texture == t) return "material \"" + m.name + "\"";
    for (size_t b = 0; b < s.bodies.size(); ++b)
        if (s.bodies[b].texture == t) return "elements[" + std::to_string(b) + "] \"" + s.bodies[b].name + "\"";
    return "no material or element";
}

// Decodes every texture file now, so that one that can't be read refuses the scene instead of
// drawing in the material's own colour (and being tried again at every sample).
void LoadTextureFiles(Scene& s) {
    for (size_t i = 0; i < s.textures.size(); ++i) {
        SceneTexture& t = s.textures[i];
        if (t.file.empty()) continue;
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        std::string error;
        if (!ReadTextureFile(s.folder + t.file, *pixels, t.fileWidth, t.fileHeight, error))
            Fail("textures[" + std::to_string(i) + "] \"" + t.name + "\" (used by " + TextureUser(s, int(i) + 1) + ")",
                 "cannot read the file " + error);
        t.filePixels = std::move(pixels);
    }
}

void ReadLighting(const json& root, Scene& s) {
    if (root.contains("sun")) {
        TakeVec(root["sun"], "direction", s.sunDirection);
        TakeColour(root["sun"], "colour", s.sunColour);
        if (Length(s.sunDirection) < 1e-12) Fail("sun", "direction must not be zero");
        s.sunDirection = Normalised(s.sunDirection);
    }
    TakeColour(root, "ambient", s.ambient);
    if (root.contains("fog")) TakeColour(root["fog"], "colour", s.fogColour);
    if (root.contains("lights"))
        for (size_t i = 0; i < root["lights"].size(); ++i) s.lights.push_back(ReadLight(root["lights"][i], i));
}

void ReadScene(const json& root, const std::string& folder, Scene& s) {
    if (!root.is_object()) Fail("scene", "a JSON object expected");
    s.folder = folder;
    if (root.contains("image")) ReadImage(root["image"], s);
    if (root.contains("camera")) ReadCamera(root["camera"], s.camera);
    if (root.contains("settings")) ReadSettings(root["settings"], s.settings);
    ReadLighting(root, s);
    std::vector<std::string> textureNames;
    if (root.contains("textures"))
        for (size_t i = 0; i < root["textures"].size(); ++i) {
            s.textures.push_back(ReadTexture(root["textures"][i], i));
            textureNames.push_back(s.textures.back().name);
        }
    if (root.contains("materials"))
        for (size_t i = 0; i < root["materials"].size(); ++i)
            s.materials.push_back(ReadMaterial(root["materials"][i], i, textureNames));
    if (root.contains("elements"))
        for (size_t i = 0; i < root["elements"].size(); ++i) s.bodies.push_back(ReadBody(root["elements"][i], i, s, folder));
    if (s.materials.empty()) Fail("materials", "at least one material is needed");
    for (const SceneTexture& t : s.textures)
        if (!t.file.empty()) s.files.push_back(folder + t.file);
    if (root.contains("elements"))
        for (const json& e : root["elements"])
            if (e.contains("obj")) s.files.push_back(folder + e["obj"].get<std::string>());
    LoadTextureFiles(s);
}

}  // namespace

bool ParseScene(const std::string& text, const std::string& folder, Scene& scene, std::string& error) {
    json root;
    if (!ParseJson(text, "scene", root, error)) return false;
    try {
        ReadScene(root, folder, scene);
        return true;
    } catch (const SceneError& e) {
        error = e.what();
    } catch (const json::exception& e) {
        error = JsonErrorText(e);
    }
    return false;
}

bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) return false;
    size_t slash = path.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (ParseScene(text, folder, scene, error)) {
        scene.files.insert(scene.files.begin(), path);
        return true;
    }
    error = path + ": " + error;
    return false;
}

}  // namespace host
