// Project records to scene bodies (ProjectScene.h): meshes face by face, roofs through
// RoofSlab, each element split into up to three bodies, one per material it names.
#include "model/ProjectScene.h"
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include "TextCodec.h"
#include "model/ModelViews.h"
#include "model/RoofSlab.h"
#include "model/Triangulate.h"

namespace host {

namespace {

// These values index ElementFaces::faces, kSurfaceNames and the record's meshBytes, so their order
// must stay in step with all three.
enum Surface { kTop, kBottom, kSides };
const char* const kSurfaceNames[] = {"top", "bottom", "sides"};

// The faces of one element by the surface they belong to.
struct ElementFaces {
    // One list shared by the three surfaces; `faces` holds 0-based numbers into it.
    std::vector<Vec3> vertices;
    std::vector<std::vector<int>> faces[3];
};

Vec3 Transformed(const Body3D& body, const Vertex3D& v) {
    // Three rows of four numbers, the fourth of each row being the shift along that axis.
    const double* m = body.transform;
    return {v.x * m[0] + v.y * m[1] + v.z * m[2] + m[3], v.x * m[4] + v.y * m[5] + v.z * m[6] + m[7],
            v.x * m[8] + v.y * m[9] + v.z * m[10] + m[11]};
}

// Polygon p's contours as 0-based vertex numbers of its body.
std::vector<std::vector<int>> PolygonContours(const Body3D& body, const Body3D::Polygon& p) {
    std::vector<std::vector<int>> contours(1);
    for (int32_t e = p.firstEdge; e <= p.lastEdge; ++e) {
        // Edge numbers count from 1 and their sign gives the direction; 0 ends a contour. The
        // entries 4, -7, 2, 0, 5 give one contour with the first vertex of edge 4, the second of
        // edge 7 and the first of edge 2, then another that starts at edge 5.
        const int32_t ref = body.polygonEdges[size_t(e - 1)];
        if (ref == 0) {
            // Zeros in a row, or one at the start, add no empty contour.
            if (!contours.back().empty()) contours.emplace_back();
            continue;
        }
        const Body3D::Edge& edge = body.edges[size_t(std::abs(ref) - 1)];
        // Only the vertex where the edge starts is taken, since its end is the start of the next
        // one. Vertex numbers count from 1 in the record, hence the - 1.
        contours.back().push_back((ref > 0 ? edge.first : edge.second) - 1);
    }
    // Drops the empty contour a closing 0 leaves behind; a polygon without edges so gives no
    // contours at all.
    if (contours.back().empty()) contours.pop_back();
    return contours;
}

// Newell's normal of a loop: its direction is the loop's turning, its length twice its area.
Vec3 LoopNormal(const std::vector<Vec3>& v, const std::vector<int>& loop) {
    Vec3 n;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = v[size_t(loop[i])], b = v[size_t(loop[(i + 1) % loop.size()])];
        // For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0 the terms of z are 0, 0, 2 and
        // 0: the normal is (0, 0, 2), pointing up, twice the area of 1.
        n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    return n;
}

// Expects an anticlockwise loop, as AddMeshFace's plane axes give it: one right turn makes it
// false, while corners in a straight line pass.
bool IsConvex(const std::vector<Point2>& loop) {
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const Point2 a = loop[i], b = loop[(i + 1) % n], c = loop[(i + 2) % n];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < 0) return false;
    }
    return true;
}

Surface SurfaceFacing(Vec3 unitNormal) {
    // The tolerance keeps a vertical wall with a rounding error in its normal among the sides; any
    // greater tilt counts as top or bottom.
    if (std::fabs(unitNormal.z) < 1e-9) return kSides;
    return unitNormal.z > 0 ? kTop : kBottom;
}

// One polygon of a mesh body as triangles in its own plane; false when it has no plane.
bool AddMeshFace(const std::vector<Vec3>& v, const std::vector<std::vector<int>>& contours, int base,
                 ElementFaces& out) {
    if (contours.empty() || contours[0].size() < 3) return false;
    // The first contour alone gives the plane and the outward side; the others are projected into
    // that plane.
    const Vec3 normal = LoopNormal(v, contours[0]);
    // Written as a negation so that a NaN length is refused along with 0.
    if (!(Length(normal) > 0)) return false;
    const Vec3 n = Normalised(normal);
    // The helper axis is z, or x when the normal is nearly along z, so the cross product never
    // comes near zero length.
    const Vec3 u = Normalised(std::fabs(n.z) < 0.9 ? Cross(Vec3{0, 0, 1}, n) : Cross(Vec3{1, 0, 0}, n));
    const Vec3 w = Cross(n, u);  // u x w = n: the loop runs anticlockwise in (u, w), as seen from outside
    std::vector<std::vector<Point2>> plane;
    // The triangles number the points through all contours in order, and this list leads back to
    // vertex numbers: with contours of 4 and 3 points, number 5 is the second point of the second
    // contour.
    std::vector<int> numbers;
    for (const std::vector<int>& contour : contours) {
        plane.emplace_back();
        for (int k : contour) {
            plane.back().push_back({Dot(v[size_t(k)], u), Dot(v[size_t(k)], w)});
            numbers.push_back(k);
        }
    }
    std::vector<std::array<int, 3>> triangles;
    // Runs for a convex face too, so that a contour the triangulation refuses is reported whatever
    // its shape.
    if (!TriangulateContours(plane, triangles)) return false;
    std::vector<std::vector<int>>& faces = out.faces[SurfaceFacing(n)];
    if (contours.size() == 1 && IsConvex(plane[0])) {  // the usual face: drawn as given
        std::vector<int> face;
        for (int k : contours[0]) face.push_back(base + k);
        faces.push_back(face);
        return true;
    }
    for (const std::array<int, 3>& t : triangles)
        faces.push_back({base + numbers[size_t(t[0])], base + numbers[size_t(t[1])], base + numbers[size_t(t[2])]});
    return true;
}

// Good for one Build, which moves the result out. It keeps a reference to the project and pointers
// to its elements, so the project must outlive it.
class SceneBuilder {
public:
    explicit SceneBuilder(const Project& project) : m_project(project) {}
    ProjectScene Build();

private:
    void AddMaterials();
    void AddMesh(const ProjectElement& mesh);
    void AddRoof(const ProjectElement& roof);
    void AddBodies(const ProjectElement& element, const ElementFaces& faces, bool closed);
    int MaterialFor(const ProjectElement& element, Surface surface);
    bool StoryLevel(int16_t story, double& level) const;

    const Project& m_project;
    ProjectScene m_out;
    int m_materialCount = 0;
    std::map<int, std::set<const ProjectElement*>> m_missingMaterials;  // number -> the elements naming it
};

void SceneBuilder::AddMaterials() {
    auto found = m_project.attributes.find(kAttributeMaterial);
    if (found != m_project.attributes.end())
        for (const AttributeRecord& m : found->second) m_out.scene.materials.push_back(SceneMaterialOf(m));
    // Counted before the fallback is appended. Material numbers start at 1, so with three
    // materials the project's are 1 to 3 and the fallback is 4.
    m_materialCount = int(m_out.scene.materials.size());
    SceneMaterial fallback;
    fallback.name = "(no material)";
    fallback.colour = fallback.ambient = kDefaultMaterialColour;
    m_out.scene.materials.push_back(fallback);
}

int SceneBuilder::MaterialFor(const ProjectElement& element, Surface surface) {
    const int number = element.record.meshBytes[surface];
    if (number >= 1 && number <= m_materialCount) return number;
    // 0 takes the fallback without a warning. Other unknown numbers are noted with the element,
    // and the set counts an element once even if all its surfaces name that number.
    if (number != 0) m_missingMaterials[number].insert(&element);
    return m_materialCount + 1;
}

bool SceneBuilder::StoryLevel(int16_t story, double& level) const {
    // Story levels are listed from firstStory up: with firstStory -1 and four levels, story 0 is
    // entry 1, and story 3 would be entry 4 and is refused.
    const int at = int(story) - m_project.firstStory;
    if (at < 0 || at >= int(m_project.storyLevels.size())) return false;
    level = m_project.storyLevels[size_t(at)];
    return true;
}

void SceneBuilder::AddBodies(const ProjectElement& element, const ElementFaces& faces, bool closed) {
    for (Surface s : {kTop, kBottom, kSides}) {
        if (faces.faces[s].empty()) continue;
        SceneBody body;
        body.name = ElementName(element.record.type, element.record.index) + " " + kSurfaceNames[s];
        // Each body takes the element's whole vertex list, so the face numbers hold without
        // renumbering, even if some vertices go unused.
        body.vertices = faces.vertices;
        body.faces = faces.faces[s];
        body.material = MaterialFor(element, s);
        body.closed = closed;
        m_out.scene.bodies.push_back(std::move(body));
        // Pushed in step with the body, so that owners[i] always belongs to bodies[i].
        m_out.owners.push_back({element.record.type, element.record.index, element.record.groupId});
    }
}

void SceneBuilder::AddMesh(const ProjectElement& mesh) {
    ElementFaces faces;
    const std::string name = ElementName(kElementMesh, mesh.record.index);
    // Body numbers count from 1 and lastBody is included. A firstBody of 0 draws nothing, and a
    // range past the project's bodies is cut short.
    for (int32_t b = mesh.firstBody; b >= 1 && b <= mesh.lastBody && b <= int32_t(m_project.bodies.size()); ++b) {
        const Body3D& body = m_project.bodies[size_t(b - 1)];
        // Polygons number the vertices of their own body, so each body's numbers are shifted by
        // the vertices before it: after a body of 8, vertex 2 of the next becomes 10.
        const int base = int(faces.vertices.size());
        std::vector<Vec3> v;
        for (const Vertex3D& vertex : body.vertices) v.push_back(Transformed(body, vertex));
        faces.vertices.insert(faces.vertices.end(), v.begin(), v.end());
        for (size_t p = 0; p < body.polygons.size(); ++p)
            if (!AddMeshFace(v, PolygonContours(body, body.polygons[p]), base, faces))
                m_out.warnings.push_back(name + ", body " + std::to_string(b - mesh.firstBody + 1) + ", polygon " +
                                         std::to_string(p + 1) + ": not drawn: it has fewer than three corners or no area");
    }
    AddBodies(mesh, faces, false);  // a mesh may be an open surface (a terrain): both sides show
}

void SceneBuilder::AddRoof(const ProjectElement& roof) {
    const std::string name = ElementName(kElementRoof, roof.record.index);
    double level = 0;
    // A roof's heights rest on its story's level, so without one the roof is left out with a
    // warning.
    if (!StoryLevel(roof.record.story, level)) {
        m_out.warnings.push_back(name + ": not drawn: its story " + std::to_string(roof.record.story) +
                                 " is not a story of the project");
        return;
    }
    RoofSlab slab;
    std::string why;
    const double thickness = m_project.roofThickness > 0 ? m_project.roofThickness : kDefaultRoofThickness;
    if (!BuildRoofSlab(roof, level, thickness, slab, why)) {
        m_out.warnings.push_back(name + ": not drawn: " + why);
        return;
    }
    ElementFaces faces;
    faces.vertices = slab.vertices;
    faces.faces[kTop] = slab.top;
    faces.faces[kBottom] = slab.bottom;
    faces.faces[kSides] = slab.sides;
    // The slab has a top, a bottom and sides, so it is marked closed, unlike a mesh.
    AddBodies(roof, faces, true);
}

ProjectScene SceneBuilder::Build() {
    // Must come before the elements: MaterialFor checks numbers against the count set here.
    AddMaterials();
    for (const ProjectElement& e : m_project.elements) {
        if (e.deleted) continue;
        switch (e.record.type) {
        case kElementMesh: AddMesh(e); break;
        case kElementRoof: AddRoof(e); break;
        case kElementGroup: break;  // drawn as its members
        default:
            m_out.warnings.push_back(ElementName(e.record.type, e.record.index) +
                                     ": not drawn: the host draws meshes, roofs and groups");
        }
    }
    // Written after all elements so that each number gets one warning with its full count of
    // users, in ascending order.
    for (const auto& [number, users] : m_missingMaterials)
        m_out.warnings.push_back("material " + std::to_string(number) + " (named by " + std::to_string(users.size()) +
                                 (users.size() == 1 ? " element" : " elements") +
                                 ") is not a material of the project: drawn in the default grey");
    // m_out is a member, so a plain return would copy it.
    return std::move(m_out);
}

double Percent(int value) { return value / 100.0; }

Vec3 Colour(const double* c) {
    // Negative parts become 0; there is no upper limit, so parts above 1 are kept.
    return {std::fmax(c[0], 0), std::fmax(c[1], 0), std::fmax(c[2], 0)};
}

}  // namespace

std::string ElementName(int32_t type, int32_t index) {
    const char* name = type == kElementMesh ? "mesh" : type == kElementRoof ? "roof" : type == kElementGroup ? "group" : nullptr;
    if (name) return std::string(name) + " " + std::to_string(index);
    return "element type " + std::to_string(type) + " index " + std::to_string(index);
}

SceneMaterial SceneMaterialOf(const AttributeRecord& m) {
    SceneMaterial s;
    // strnlen stops at the field's end, since a name that fills it has no terminator.
    s.name = TextCodec::Cp1251ToUtf8(std::string(m.name, strnlen(m.name, sizeof m.name)));
    s.colour = Colour(m.colour);
    s.specularColour = Colour(m.colour2);
    // When all these fields are 0 the record counts as having colours only: ambient takes the main
    // colour and the rest keeps SceneMaterial's defaults.
    const bool given = m.material52 || m.material56[0] || m.material56[1] || m.material56[2] || m.material62 ||
                       m.material64 || m.material66[0] || m.material66[1];
    if (!given) {
        s.ambient = s.colour;
        return s;
    }
    s.ambient = s.colour * Percent(m.material56[0]);
    s.diffuse = Percent(m.material56[1]);
    s.specular = Percent(m.material56[2]);
    // Held to 0..1: a value of 150 becomes 1.5 and then 1. Shininess and falloff are held only
    // from below.
    s.transparency = std::fmin(std::fmax(Percent(m.material62), 0), 1);
    s.shininess = std::fmax(Percent(m.material64), 0);
    s.falloff = std::fmax(Percent(m.material66[0]), 0);
    if (m.material66[1] > 0) {
        s.emissive = true;
        s.emission = s.colour * Percent(m.material66[1]);
    }
    return s;
}

ProjectScene BuildProjectScene(const Project& project) {
    ProjectScene built = SceneBuilder(project).Build();
    Scene& s = built.scene;
    // The image size must be set before a view is fitted, because ModelViewCamera divides by the
    // width.
    s.width = 640, s.height = 480;
    s.settings.supersampling = 2;
    s.settings.shadows = s.settings.shadowPass = true;  // the sun casts shadows (and the engine answers the visibility query)
    s.backgroundTop = {0.62, 0.75, 0.9};
    s.backgroundBottom = {0.9, 0.93, 0.96};
    s.sunDirection = Normalised(Vec3{0.7, 1, -1.5});  // from the south-west (a little west of south), 50 degrees up
    s.sunColour = {0.8, 0.8, 0.8};
    s.ambient = {0.3, 0.3, 0.3};
    return built;
}

// Turns the built scene into a model, then fits the default camera, which needs the bodies and
// image size already in model.scene.
ModelFile ModelOfProject(const Project& project, const std::string& path) {
    ProjectScene built = BuildProjectScene(project);
    ModelFile model;
    model.project = true;
    model.scene = std::move(built.scene);
    model.owners = std::move(built.owners);
    model.warnings = std::move(built.warnings);
    // Lists groups and undrawn types too, so `elements` can name elements that have no body in
    // `owners`.
    for (const ProjectElement& e : project.elements)
        if (!e.deleted) model.elements.push_back({e.record.type, e.record.index, e.record.groupId});
    std::string never;
    // The default view's name is in the table of views, so the call can't fail and its message
    // goes unread.
    ModelViewCamera(kDefaultModelView, model.scene, model.scene.camera, never);
    if (!path.empty()) model.scene.files.push_back(path);
    return model;
}

}  // namespace host
