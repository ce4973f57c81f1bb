// Scene files in JSON: each section of the file fills one part of the Scene. Unknown names of
// materials and textures, bad shapes and values out of range are errors that name the place.
#include <cmath>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include "engine/EngineLimits.h"
#include "engine/EngineTextureFile.h"
#include "engine/EngineSceneFile.h"
#include "files/JsonFile.h"
#include "files/WholeFile.h"

namespace host {

namespace {

using nlohmann::json;

// Turns JSON text into a filled Scene, or into one error text that names the faulty place.
// ReadSceneFile loads the text and hands it to ParseScene, which parses it and lets ReadScene walk
// the root section by section. Section readers wrap their object in Keys, which refuses unknown
// names and writes a value out when its key is present, so absent keys leave the defaults
// standing. Faults travel as exceptions from any depth up to ParseScene, which turns them into
// false and a message. Order matters: textures are read before materials and both before elements,
// because the later ones refer to the earlier by name or number.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Joins place and fault, as in "camera: eye and target coincide". Being noreturn, it may stand as
// the last statement of a function that returns a value, as in IndexByName and ReadShape.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw SceneError(where + ": " + what); }

// Reals that reach the engine as floats stay below this (a float's largest is 3.40282e38).
constexpr double kMaxFloat = 3.4e38;

// The size limit is written as a negated "<=", so a NaN would fail it too, which a plain ">" test
// would let through.
Vec3 ReadVec(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        Fail(where, "three numbers expected");
    Vec3 v{j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
    if (!(std::fabs(v.x) <= kMaxFloat && std::fabs(v.y) <= kMaxFloat && std::fabs(v.z) <= kMaxFloat))
        Fail(where, "numbers must lie within -" + JsonNumberText(kMaxFloat) + ".." + JsonNumberText(kMaxFloat));
    return v;
}

// A whole number of the file, as the 64-bit value written.
int64_t WholeNumber(const json& value, const std::string& where) {
    // The library counts unsigned values as integers, and get<int64_t> would wrap those above
    // INT64_MAX: 9223372036854775808 would come out negative and could pass a later upper limit. A
    // number written 3.0 is stored as a real and is refused.
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)))
        Fail(where, "a whole number expected");
    return value.get<int64_t>();
}

// One object of the file with its path: every key it may hold is listed once (any other is
// refused), and each value is taken with its path in the messages.
class Keys {
public:
    // Keeps a reference to the JSON value, not a copy, so that value must outlive the Keys object.
    // The object test comes before the key test, and the readers that call j.value() after
    // building a Keys rely on it, since value() throws on anything but an object.
    Keys(const json& j, std::string path, std::initializer_list<const char*> known) : m_j(j), m_path(std::move(path)) {
        // The root has an empty path, so its message says "scene" instead.
        if (!j.is_object()) Fail(m_path.empty() ? "scene" : m_path, "a JSON object expected");
        RefuseUnknownKeys(j, m_path, known);
    }
    bool Has(const char* key) const { return m_j.contains(key); }
    const json& operator[](const char* key) const { return m_j.at(key); }
    std::string At(const char* key) const { return JsonKeyPath(m_path, key); }

    // An absent key leaves `out` untouched, as in the other readers of this class. The caller must
    // therefore have put the default there beforehand.
    void Switch(const char* key, bool& out) const {
        if (!Has(key)) return;
        if (!m_j.at(key).is_boolean()) Fail(At(key), "true or false expected");
        out = m_j.at(key).get<bool>();
    }
    void Text(const char* key, std::string& out) const {
        if (!Has(key)) return;
        if (!m_j.at(key).is_string()) Fail(At(key), "a text expected");
        out = m_j.at(key).get<std::string>();
    }
    // The range is tested on the 64-bit value before the cast, so a huge number can't shrink into
    // a valid one. The caller must pick `low` and `high` so that both fit T.
    template <class T> void Whole(const char* key, T& out, int64_t low, int64_t high) const {
        if (!Has(key)) return;
        const int64_t v = WholeNumber(m_j.at(key), At(key));
        if (v < low || v > high) Fail(At(key), std::to_string(v) + " is out of range " + std::to_string(low) + ".." + std::to_string(high));
        out = T(v);
    }
    template <class T> void Real(const char* key, T& out, double low, double high) const {
        if (Has(key)) out = T(JsonRealInRange(m_j.at(key), At(key), low, high));
    }
    void Vector(const char* key, Vec3& out) const {
        if (Has(key)) out = ReadVec(m_j.at(key), At(key));
    }
    // The sign is tested after the value is stored, and just when the key is present, so a default
    // is not blamed on the file. There is no limit of 1: channels may go up to kMaxFloat.
    void Colour(const char* key, Vec3& out) const {
        Vector(key, out);
        if (Has(key) && (out.x < 0 || out.y < 0 || out.z < 0)) Fail(At(key), "colour channels must not be negative");
    }

private:
    const json& m_j;
    std::string m_path;
};

// The items of the list at `key` of the root, each with its path ("lights[2]").
template <class Read> void ForEachItem(const json& root, const char* key, Read read) {
    // A missing list counts as an empty one; a caller that needs items must check for that itself,
    // as ReadScene does for materials.
    if (!root.contains(key)) return;
    const json& list = root.at(key);
    if (!list.is_array()) Fail(key, "a list expected");
    for (size_t i = 0; i < list.size(); ++i) read(list[i], JsonItemPath(key, i));
}

// Gives a 1-based number, with 0 for "none"; a number in the file follows the same count. With
// names {"brick", "glass"}, "glass" and 2 both give 2, 0 gives 0, and 3 is refused. Of two entries
// with the same name the first one wins.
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
    const Keys k(j, "image", {"width", "height", "background"});
    k.Whole("width", s.width, 1, 4088);
    k.Whole("height", s.height, 1, 32767);
    // An object sets the two ends separately, and an end it omits keeps its default. Any other
    // value goes through Colour, which refuses what is not three numbers, and fills both ends
    // alike.
    if (k.Has("background") && k["background"].is_object()) {
        const Keys b(k["background"], k.At("background"), {"top", "bottom"});
        b.Colour("top", s.backgroundTop);
        b.Colour("bottom", s.backgroundBottom);
    } else if (k.Has("background")) {
        k.Colour("background", s.backgroundTop);
        s.backgroundBottom = s.backgroundTop;
    }
}

// The checks at the end judge the finished camera, defaults included: an eye given alone can still
// fail because it falls on the default target. Without a camera section none of these checks run.
void ReadCamera(const json& j, SceneCamera& c) {
    const Keys k(j, "camera", {"kind", "eye", "target", "up", "fov", "width"});
    std::string kind = "perspective";
    k.Text("kind", kind);
    if (kind == "perspective") c.kind = ViewKind::Perspective;
    else if (kind == "parallel") c.kind = ViewKind::Parallel;
    else if (kind == "panorama") c.kind = ViewKind::Panorama;
    else Fail(k.At("kind"), "must be perspective, parallel or panorama");
    k.Vector("eye", c.eye);
    k.Vector("target", c.target);
    k.Vector("up", c.up);
    k.Real("fov", c.fieldOfView, 0, 179);
    k.Real("width", c.windowWidth, 0, kMaxFloat);
    Vec3 forward = c.target - c.eye;
    // Must come before the test of `up`: with a zero `forward` that test would compare 0 < 0 and
    // let the camera pass.
    if (Length(forward) < 1e-9) Fail("camera", "eye and target coincide");
    // The cross product's length is |forward| * |up| * sin(angle), so scaling the limit by
    // |forward| makes the test independent of the viewing distance. A zero `up` is refused here as
    // well.
    if (Length(Cross(forward, c.up)) < 1e-9 * Length(forward)) Fail("camera", "up is parallel to the viewing direction");
    if (!(c.fieldOfView > 0 && c.fieldOfView < 179)) Fail(k.At("fov"), "must lie between 0 and 179 degrees");
    if (!(c.windowWidth > 0)) Fail(k.At("width"), "must be positive");
}

// Values are checked one at a time here; how they combine with image and camera is left to
// SceneBeyondEngine, which ReadScene calls right afterwards.
void ReadSettings(const json& j, SceneSettings& s) {
    const Keys k(j, "settings",
                 {"transparency", "smooth", "shadows", "emission", "specular", "fog", "spotExponent", "textures", "sun",
                  "shadowPass", "lights", "perLightShadows", "fogDensity", "supersampling", "overflow", "brightness",
                  "overflowColour"});
    k.Switch("transparency", s.transparency);
    k.Switch("smooth", s.smooth);
    k.Switch("shadows", s.shadows);
    k.Switch("emission", s.emission);
    k.Switch("specular", s.specular);
    k.Switch("fog", s.fog);
    k.Switch("spotExponent", s.spotExponent);
    k.Switch("textures", s.textures);
    k.Switch("sun", s.sun);
    k.Switch("shadowPass", s.shadowPass);
    k.Switch("lights", s.lights);
    k.Switch("perLightShadows", s.perLightShadows);
    k.Real("fogDensity", s.fogDensity, 0, kMaxFloat);
    k.Whole("supersampling", s.supersampling, 1, 16);
    k.Whole("overflow", s.overflowMode, 0, 3);
    k.Whole("brightness", s.brightnessDivisor, 0, 16383);
    k.Colour("overflowColour", s.overflowColour);
}

SceneLight ReadLight(const json& j, const std::string& where) {
    const Keys k(j, where,
                 {"kind", "colour", "position", "axis", "target", "inner", "outer", "radius", "exponent", "minDistance",
                  "maxDistance", "attenuation", "shadows"});
    SceneLight l;
    std::string kind = "point";
    k.Text("kind", kind);
    // The kinds are whole hundreds: BuildShadowBodies rounds a type code down to hundreds before
    // comparing it with kLightCamera.
    if (kind == "point") l.typeCode = 9100;
    else if (kind == "line") l.typeCode = 9200;
    else if (kind == "spot") l.typeCode = 9300;
    else if (kind == "camera") l.typeCode = 9600;
    else Fail(k.At("kind"), "must be point, line, spot or camera");
    k.Colour("colour", l.colour);
    Vec3 position, axis = l.axis;
    k.Vector("position", position);
    k.Vector("axis", axis);
    // A target overrides a given axis, and needs `position` to be read first. Position (0, 0, 5)
    // and target (0, 0, 0) give (0, 0, -5), which is stored below as (0, 0, -1). A target equal to
    // the position gives a zero axis, refused before Normalised would have to divide by its
    // length.
    if (k.Has("target")) axis = ReadVec(k["target"], k.At("target")) - position;
    if (Length(axis) < 1e-9) Fail(where, "axis must not be zero");
    l.position = position;
    l.axis = Normalised(axis);
    double inner = 30, outer = 45;
    k.Real("inner", inner, 0, 180);
    k.Real("outer", outer, 0, 180);
    // Tests the final pair, defaults included: `inner` 50 without an `outer` fails against 45.
    if (!(inner <= outer && outer < 180)) Fail(where, "cone angles need 0 <= inner <= outer < 180");
    // Angles are kept as cosines, which fall as the angle grows: the defaults 30 and 45 degrees
    // give about 0.866 and 0.707, so cosInner is never below cosOuter.
    l.cosInner = static_cast<float>(std::cos(inner * 3.14159265358979323846 / 180));
    l.cosOuter = static_cast<float>(std::cos(outer * 3.14159265358979323846 / 180));
    k.Real("radius", l.radius, 0, kMaxFloat);
    k.Real("exponent", l.exponent, 0, kMaxFloat);
    k.Real("minDistance", l.minDistance, 0, kMaxFloat);
    k.Real("maxDistance", l.maxDistance, 0, kMaxFloat);
    k.Real("attenuation", l.attenuation, 0, kMaxFloat);
    k.Switch("shadows", l.castsShadows);
    if (l.maxDistance < l.minDistance) Fail(where, "minDistance must not exceed maxDistance");
    return l;
}

SceneTexture ReadTexture(const json& j, const std::string& where) {
    const Keys k(j, where, {"name", "file", "procedural", "pixels", "alpha", "cutout", "repeat"});
    SceneTexture t;
    k.Text("name", t.name);
    k.Text("file", t.file);
    k.Text("procedural", t.procedural);
    k.Whole("pixels", t.pixelSize, 2, 1024);
    k.Switch("alpha", t.alpha);
    k.Switch("cutout", t.cutOut);
    // Width and height are taken separately so that a message can name the item, such as
    // "textures[0].repeat[1]" for the height.
    if (k.Has("repeat")) {
        const json& r = k["repeat"];
        if (!r.is_array() || r.size() != 2) Fail(k.At("repeat"), "two numbers expected");
        t.repeatWidth = JsonRealInRange(r[0], JsonItemPath(k.At("repeat"), 0), 0, kMaxFloat);
        t.repeatHeight = JsonRealInRange(r[1], JsonItemPath(k.At("repeat"), 1), 0, kMaxFloat);
    }
    // Equal emptiness means both or neither were given, and either case is refused. The file is
    // not opened here; LoadTextureFiles does that once the whole scene has been read.
    if (t.file.empty() == t.procedural.empty()) Fail(where, "give either file or procedural");
    if (!t.procedural.empty() && t.procedural != "checker" && t.procedural != "bricks" && t.procedural != "leaves")
        Fail(k.At("procedural"), "must be checker, bricks or leaves");
    if (!(t.repeatWidth > 0 && t.repeatHeight > 0)) Fail(k.At("repeat"), "repeat sizes must be positive");
    return t;
}

SceneMaterial ReadMaterial(const json& j, const std::string& where, const std::vector<std::string>& textureNames) {
    const Keys k(j, where,
                 {"name", "colour", "ambient", "diffuse", "specular", "specularColour", "shininess", "transparency",
                  "falloff", "emission", "unlit", "texture", "shader"});
    SceneMaterial m;
    k.Text("name", m.name);
    k.Colour("colour", m.colour);
    // Ambient follows the material's colour unless the file gives its own, so this copy must stand
    // between the two reads.
    m.ambient = m.colour;
    k.Colour("ambient", m.ambient);
    k.Real("diffuse", m.diffuse, 0, kMaxFloat);
    k.Real("specular", m.specular, 0, kMaxFloat);
    k.Colour("specularColour", m.specularColour);
    k.Real("shininess", m.shininess, 0, kMaxFloat);
    k.Real("transparency", m.transparency, 0, 1);
    k.Real("falloff", m.falloff, 0, kMaxFloat);
    if (k.Has("emission")) {
        k.Colour("emission", m.emission);
        // The presence of the key makes the material emissive, not its value: an emission of [0,
        // 0, 0] still sets the flag.
        m.emissive = true;
    }
    k.Switch("unlit", m.unlit);
    if (k.Has("texture")) m.texture = IndexByName(textureNames, k["texture"], k.At("texture"));
    std::string shader;
    k.Text("shader", shader);
    // A texture without a named shader gets the planar one. The texture must be resolved before
    // this line, and the test after the chain refuses a shader whose texture is missing or given
    // as 0.
    if (shader == "planar" || (shader.empty() && m.texture != 0)) m.shader = 1;
    else if (shader == "ripples") m.shader = 2;
    else if (!shader.empty()) Fail(k.At("shader"), "must be planar or ripples");
    if (m.shader != 0 && m.texture == 0) Fail(where, "a shader needs the material's texture");
    return m;
}

std::vector<Vec3> ReadPoints(const json& j, const std::string& where, bool flat) {
    if (!j.is_array()) Fail(where, "list of points expected");
    std::vector<Vec3> points;
    for (const json& p : j) {
        // With `flat`, a pair such as [2, 3] becomes (2, 3, 0), and points of three numbers keep
        // their z. Everything else goes to ReadVec, which takes it or reports it under the list's
        // path.
        if (flat && p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            points.push_back(ReadVec(json::array({p[0], p[1], 0}), where));
        else
            points.push_back(ReadVec(p, where));
    }
    return points;
}

SceneBody ReadBox(const json& j, const std::string& where) {
    const Keys k(j, where, {"min", "max"});
    // A missing corner is passed on as a JSON null, which ReadVec refuses with the path of that
    // corner, so no separate presence test is needed. The profile, centre, base and vertices of
    // the other shapes work the same way.
    Vec3 lo = ReadVec(j.value("min", json()), k.At("min")), hi = ReadVec(j.value("max", json()), k.At("max"));
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) Fail(where, "box min must lie below max");
    return MakeBox(lo, hi);
}

SceneBody ReadExtrusion(const json& j, const std::string& where) {
    const Keys k(j, where, {"profile", "height"});
    std::vector<Vec3> profile = ReadPoints(j.value("profile", json()), k.At("profile"), true);
    // Starting from 0 makes a missing height fail the positive test below; ReadRound does the same
    // with radius and height.
    double height = 0;
    k.Real("height", height, 0, kMaxFloat);
    if (profile.size() < 3 || !(height > 0)) Fail(where, "extrusion needs 3 profile points and a positive height");
    return MakeExtrusion(profile, height);
}

// Serves spheres and cylinders: `sphere` chooses the name of the position key and the maker, and
// waives the need for a height.
SceneBody ReadRound(const json& j, const std::string& where, bool sphere) {
    const Keys k(j, where, {sphere ? "centre" : "base", "radius", "height", "segments"});
    Vec3 c = ReadVec(j.value(sphere ? "centre" : "base", json()), k.At(sphere ? "centre" : "base"));
    double radius = 0, height = 0;
    int segments = 24;
    k.Real("radius", radius, 0, kMaxFloat);
    k.Real("height", height, 0, kMaxFloat);
    k.Whole("segments", segments, 3, 512);
    if (!(radius > 0) || (!sphere && !(height > 0))) Fail(where, "radius and height must be positive");
    return sphere ? MakeSphere(c, radius, segments) : MakeCylinder(c, radius, height, segments);
}

SceneBody ReadMesh(const json& j, const std::string& where) {
    const Keys k(j, where, {"vertices", "faces"});
    SceneBody b;
    b.vertices = ReadPoints(j.value("vertices", json()), k.At("vertices"), false);
    // Missing faces become an empty list here, which CheckFaces later refuses with "no faces".
    const json faces = j.value("faces", json::array());
    if (!faces.is_array()) Fail(k.At("faces"), "list of faces expected");
    for (const json& face : faces) {
        if (!face.is_array()) Fail(k.At("faces"), "a face is a list of vertex numbers");
        b.faces.emplace_back();
        for (const json& v : face) {
            const int64_t vertex = WholeNumber(v, k.At("faces"));
            // Vertex numbers in faces count from 0, unlike those of "mapping": four vertices allow
            // 0..3. The test runs on the 64-bit value, before it is narrowed to int.
            if (vertex < 0 || vertex >= int64_t(b.vertices.size())) Fail(where, "face names a missing vertex");
            b.faces.back().push_back(int(vertex));
        }
    }
    // Nothing here proves that listed faces enclose a space, so a mesh starts as open; the
    // element's "closed" key can override this in ReadBody.
    b.closed = false;
    return b;
}

// The first key found in this order decides, so an element with both a box and a sphere becomes
// the box. The contains() tests are needed, since [] on a const JSON object requires the key to
// exist.
SceneBody ReadShape(const json& j, const std::string& where, const std::string& folder) {
    if (j.contains("box")) return ReadBox(j["box"], where + ".box");
    if (j.contains("extrusion")) return ReadExtrusion(j["extrusion"], where + ".extrusion");
    if (j.contains("sphere")) return ReadRound(j["sphere"], where + ".sphere", true);
    if (j.contains("cylinder")) return ReadRound(j["cylinder"], where + ".cylinder", false);
    if (j.contains("mesh")) return ReadMesh(j["mesh"], where + ".mesh");
    if (j.contains("obj")) {
        if (!j["obj"].is_string()) Fail(where + ".obj", "a file name expected");
        SceneBody b;
        std::string error;
        if (!ReadObjMesh(folder + j["obj"].get<std::string>(), b, error)) Fail(where, error);
        b.closed = false;
        return b;
    }
    Fail(where, "no shape (box, extrusion, sphere, cylinder, mesh or obj)");
}

// Runs on the finished body of every shape, OBJ meshes included. VolumeOf in the shadow code
// indexes vertices by these numbers without a test of its own.
void CheckFaces(const SceneBody& b, const std::string& where) {
    if (b.faces.empty()) Fail(where, "no faces");
    for (const std::vector<int>& f : b.faces) {
        if (f.size() < 3) Fail(where, "a face needs three vertices");
        for (int v : f)
            if (v < 0 || v >= static_cast<int>(b.vertices.size())) Fail(where, "face names a missing vertex");
    }
}

void ReadTransform(const json& t, SceneBody& b, const std::string& where) {
    const Keys k(t, where, {"translate", "axis", "rotate", "scale"});
    Vec3 axis{0, 0, 1}, translate;
    double degrees = 0, scale = 1;
    k.Vector("translate", translate);
    k.Vector("axis", axis);
    k.Real("rotate", degrees, -kMaxFloat, kMaxFloat);
    k.Real("scale", scale, 0, kMaxFloat);
    // Checked even when the keys are absent, which the defaults pass: axis z, 0 degrees, scale 1.
    // Negative rotations are allowed, a scale of 0 is not.
    if (!(scale > 0) || Length(axis) < 1e-12) Fail(where, "transform needs a positive scale and a non-zero axis");
    SetBodyTransform(b, axis, degrees, scale, translate);
}

// Needs the materials and textures of `s` complete. The shape comes first because it creates the
// body: the switches then override what the shape set, and "mapping" needs its vertex count.
SceneBody ReadBody(const json& j, const std::string& where, const Scene& s, const std::string& folder) {
    const Keys k(j, where,
                 {"box", "extrusion", "sphere", "cylinder", "mesh", "obj", "name", "material", "texture", "closed",
                  "smooth", "hidden", "shadows", "mapping", "transform"});
    SceneBody b = ReadShape(j, where, folder);
    k.Text("name", b.name);
    std::vector<std::string> materialNames, textureNames;
    for (const SceneMaterial& m : s.materials) materialNames.push_back(m.name);
    for (const SceneTexture& t : s.textures) textureNames.push_back(t.name);
    if (k.Has("material")) b.material = IndexByName(materialNames, k["material"], k.At("material"));
    if (k.Has("texture")) b.texture = IndexByName(textureNames, k["texture"], k.At("texture"));
    k.Switch("closed", b.closed);
    k.Switch("smooth", b.smooth);
    k.Switch("hidden", b.hidden);
    k.Switch("shadows", b.castsShadows);
    if (k.Has("mapping")) {
        const json& m = k["mapping"];
        if (!m.is_array() || m.size() != 3) Fail(where, "mapping needs three vertex numbers");
        for (int i = 0; i < 3; ++i) {
            const int64_t vertex = WholeNumber(m[i], k.At("mapping"));
            // Mapping numbers count from 1 and are stored that way: a body with 8 vertices allows
            // 1..8, and 0 is refused.
            if (vertex < 1 || vertex > static_cast<int64_t>(b.vertices.size())) Fail(where, "mapping names a missing vertex");
            b.mapping[i] = int(vertex);
        }
    }
    if (k.Has("transform")) ReadTransform(k["transform"], b, k.At("transform"));
    CheckFaces(b, where);
    return b;
}

// Who draws with texture t (1-based), for the message of a texture that can't be read.
std::string TextureUser(const Scene& s, int t) {
    // Names the first user found, materials before elements, even if there are more.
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
        // Set after a successful read, so a texture holds either complete pixels or none from
        // here.
        t.filePixels = std::move(pixels);
    }
}

void ReadLighting(const json& root, Scene& s) {
    if (root.contains("sun")) {
        const Keys k(root["sun"], "sun", {"direction", "colour"});
        k.Vector("direction", s.sunDirection);
        k.Colour("colour", s.sunColour);
        // Tested before Normalised, which has no direction to keep for a zero vector.
        if (Length(s.sunDirection) < 1e-12) Fail(k.At("direction"), "must not be zero");
        s.sunDirection = Normalised(s.sunDirection);
    }
    if (root.contains("fog")) Keys(root["fog"], "fog", {"colour"}).Colour("colour", s.fogColour);
    ForEachItem(root, "lights", [&](const json& j, const std::string& where) { s.lights.push_back(ReadLight(j, where)); });
}

// Appends to the lists of `s`, while texture numbers count from the first texture of this file, so
// `s` must arrive with those lists empty. On a fault it is left partly filled.
void ReadScene(const json& root, const std::string& folder, Scene& s) {
    const Keys k(root, "", {"image", "camera", "settings", "sun", "ambient", "fog", "lights", "textures", "materials", "elements"});
    s.folder = folder;
    if (k.Has("image")) ReadImage(root["image"], s);
    if (k.Has("camera")) ReadCamera(root["camera"], s.camera);
    if (k.Has("settings")) ReadSettings(root["settings"], s.settings);
    const std::string beyond = SceneBeyondEngine(s);  // before the elements, which may be many
    if (!beyond.empty()) throw SceneError(beyond);
    k.Colour("ambient", s.ambient);
    ReadLighting(root, s);
    std::vector<std::string> textureNames;
    ForEachItem(root, "textures", [&](const json& j, const std::string& where) {
        s.textures.push_back(ReadTexture(j, where));
        // Added in step with s.textures, so a position in this list is also the position of the
        // texture, as IndexByName needs.
        textureNames.push_back(s.textures.back().name);
    });
    ForEachItem(root, "materials", [&](const json& j, const std::string& where) {
        s.materials.push_back(ReadMaterial(j, where, textureNames));
    });
    ModelSize size(s);
    ForEachItem(root, "elements", [&](const json& j, const std::string& where) {
        s.bodies.push_back(ReadBody(j, where, s, folder));
        // Sizes are added up element by element, so a model that grows too large stops at the
        // element that exceeds the limit, and the message names it.
        const std::string tooLarge = size.Add(s.bodies.back());
        if (!tooLarge.empty()) Fail(where, tooLarge);
    });
    if (s.materials.empty()) Fail("materials", "at least one material is needed");
    // Collects the files the scene depends on: textures first, then OBJ meshes in element order. A
    // mesh used by two elements is listed twice.
    for (const SceneTexture& t : s.textures)
        if (!t.file.empty()) s.files.push_back(folder + t.file);
    if (root.contains("elements"))
        for (const json& e : root["elements"])
            if (e.contains("obj")) s.files.push_back(folder + e["obj"].get<std::string>());
    // Comes last: TextureUser searches the materials and bodies for its message, and no image is
    // decoded for a scene that fails elsewhere.
    LoadTextureFiles(s);
}

}  // namespace

// Turns the three listed kinds of exception into false and a text; others, such as running out of
// memory, pass through to the caller.
bool ParseScene(const std::string& text, const std::string& folder, Scene& scene, std::string& error) {
    json root;
    if (!ParseJson(text, "scene", root, error)) return false;
    try {
        ReadScene(root, folder, scene);
        return true;
    } catch (const SceneError& e) {
        error = e.what();
    } catch (const JsonKeyError& e) {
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
    // The separator stays on the folder because file names are appended directly: "scenes/a.json"
    // gives "scenes/". A bare "a.json" gives no folder, so its files are looked up from the
    // working directory.
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (ParseScene(text, folder, scene, error)) {
        // Puts the scene file ahead of the textures and meshes that ReadScene has listed.
        scene.files.insert(scene.files.begin(), path);
        return true;
    }
    error = path + ": " + error;
    return false;
}

}  // namespace host
