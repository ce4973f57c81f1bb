// Projects as JSON files. The format (UTF-8):
//
//   {"stories": {"first": 0, "levels": [0.0, 3.0]},
//    "defaults": {"roof": {"defaultOffset": 0.1}},
//    "elements": [
//      {"type": "mesh", "index": 17, "story": 0, "meshBytes": [1, 2, 3], "leaveLastPolygon": false,
//       "bodies": [{"transform": [12 numbers, three rows of four],
//                   "vertices": [[x, y, z], ...],
//                   "polygons": [[1, 2, 3], [1, 2, 3, 4, 0, 5, 6, 7], ...]}]},
//      {"type": "roof", "index": 1, "group": 1, "story": 0, "height": 2.5, "pitch": 0.78,
//       "defaultOffset": 0.1, "referenceLine": [[x, y], [x, y]], "risesOnLeft": true,
//       "meshBytes": [1, 2, 3], "contours": [[[x, y], ..., first point again], ...], "undoStep": 1},
//      {"type": "group", "index": 1, "group": 1, "undoStep": 1}],
//    "selection": [{"type": "mesh", "index": 17}, {"id": 0}],
//    "attributes": ...,                      (AddOnAttributes.cpp)
//    "undoSteps": [{"name": "...", "closed": true}]}
//
// Polygons list 1-based vertex indexes of their body, 0 between contours. Element types may
// be given by name or number; "index" may be left out (next free index of the type).
#include "TextCodec.h"
#include "addon/AddOnProject.h"
#include <windows.h>
#include <cstring>
#include <fstream>
#include "module/ModuleImage.h"
#include "addon/AddOnSession.h"
#include "ReplacingFile.h"

namespace host {

using nlohmann::json;

namespace {

struct TypeName { int32_t type; const char* name; };
// Used in both directions, so a type added here is read and written by name at once.
const TypeName kTypeNames[] = {{kElementRoof, "roof"}, {kElementMesh, "mesh"}, {kElementGroup, "group"}};

// A number is taken as it stands, without a look at the table. An unknown name throws, which
// ReadProject turns into its error text.
int32_t TypeFromJson(const json& value) {
    if (value.is_number_integer()) return value.get<int32_t>();
    for (const TypeName& t : kTypeNames)
        if (value == t.name) return t.type;
    throw std::invalid_argument("unknown element type " + value.dump());
}

json TypeToJson(int32_t type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return t.name;
    // A type without a name is written as its number, which TypeFromJson accepts again.
    return type;
}

Body3D ReadBody(const json& text) {
    Body3D body;
    if (text.contains("transform")) {
        const json& m = text.at("transform");
        if (!m.is_array() || m.size() != 12) throw std::invalid_argument("a transform has 12 numbers");
        for (int i = 0; i < 12; ++i) body.transform[i] = m[i].get<double>();
    }
    // The vertices are read ahead of the polygons, whose indexes are checked against their number.
    for (const json& v : text.at("vertices")) {
        if (!v.is_array() || v.size() != 3) throw std::invalid_argument("a vertex is [x, y, z]");
        body.vertices.push_back({v[0].get<double>(), v[1].get<double>(), v[2].get<double>()});
    }
    for (const json& p : text.at("polygons")) {
        std::vector<int32_t> loop = p.get<std::vector<int32_t>>();
        for (int32_t v : loop)
            if (v < 0 || v > int32_t(body.vertices.size()))
                throw std::invalid_argument("polygon vertex " + std::to_string(v) + " is not a vertex of its body");
        body.AddPolygon(loop);
    }
    return body;
}

json WriteBody(const Body3D& body) {
    json out = {{"transform", body.transform}, {"vertices", json::array()}, {"polygons", json::array()}};
    for (const Vertex3D& v : body.vertices) out["vertices"].push_back({v.x, v.y, v.z});
    for (const Body3D::Polygon& p : body.polygons) {
        json loop = json::array();
        // firstEdge and lastEdge are 1-based and inclusive, hence the - 1 on access.
        for (int32_t e = p.firstEdge; e <= p.lastEdge; ++e) {
            int32_t ref = body.polygonEdges[e - 1];
            if (ref == 0) { loop.push_back(0); continue; }
            const Body3D::Edge& edge = body.edges[std::abs(ref) - 1];
            // Each edge gives the vertex where the walk along it starts. For edge {2, 3} a
            // positive reference gives 2; a negative one walks it backwards and gives 3. This
            // restores the vertex list that AddPolygon took in.
            loop.push_back(ref > 0 ? edge.first : edge.second);
        }
        out["polygons"].push_back(loop);
    }
    return out;
}

// Position 0 of both lists is a filler, so points and contours count from 1. Contours of 5 and 4
// points give contourEnds {0, 5, 9}, coordinateCount 9 and contourCount 2.
void ReadRoofOutline(const json& contours, ProjectElement& roof) {
    roof.coordinates.assign(1, RoofPoint{0, 0});
    roof.contourEnds.assign(1, 0);
    for (const json& contour : contours) {
        for (const json& p : contour) roof.coordinates.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
        roof.contourEnds.push_back(int32_t(roof.coordinates.size() - 1));
    }
    roof.record.coordinateCount = int32_t(roof.coordinates.size() - 1);
    roof.record.contourCount = int32_t(roof.contourEnds.size() - 1);
}

json WriteRoofOutline(const ProjectElement& roof) {
    json contours = json::array();
    for (size_t c = 1; c < roof.contourEnds.size(); ++c) {
        json contour = json::array();
        // A contour starts one past the previous one's end; the filler 0 in contourEnds makes the
        // first start at 1. The second bound stops at the last point, should an end lie beyond it.
        for (int32_t i = roof.contourEnds[c - 1] + 1; i <= roof.contourEnds[c] && i < int32_t(roof.coordinates.size()); ++i)
            contour.push_back({roof.coordinates[i].x, roof.coordinates[i].y});
        contours.push_back(contour);
    }
    return contours;
}

void ReadMeshBytes(const json& text, ElementRecord& record) {
    // Left out, the bytes keep the zeros of the cleared record.
    if (!text.contains("meshBytes")) return;
    std::vector<int> bytes = text.at("meshBytes").get<std::vector<int>>();
    if (bytes.size() != 3) throw std::invalid_argument("meshBytes has three bytes");
    for (int i = 0; i < 3; ++i) record.meshBytes[i] = uint8_t(bytes[i]);
}

void ReadElement(const json& text, Project& project) {
    ElementRecord record;
    // Every field that the JSON leaves out, or that does not belong to the element's type, is thus
    // 0.
    std::memset(&record, 0, sizeof record);
    record.type = TypeFromJson(text.at("type"));
    record.story = text.value("story", int16_t(0));
    record.groupId = text.value("group", 0);
    ReadMeshBytes(text, record);
    int32_t index = text.value("index", 0);
    // Index 0 stands for "not given" and is never a duplicate. The others are compared with the
    // elements read so far.
    if (index != 0 && project.Find(record.type, index))
        throw std::invalid_argument("two elements of one type with index " + std::to_string(index));
    if (record.type == kElementMesh) {
        record.leaveLastPolygon = text.value("leaveLastPolygon", false) ? 1 : 0;
        std::vector<Body3D> bodies;
        for (const json& b : text.value("bodies", json::array())) bodies.push_back(ReadBody(b));
        ProjectElement& mesh = project.AddMesh(record.story, bodies, index);
        // AddMesh fills a record of its own and settles the index. The record read from the file
        // then replaces it as a whole, so the index is saved and put back; the body range lies
        // outside the record and stays.
        int32_t assigned = mesh.record.index;
        mesh.record = record;
        mesh.record.index = assigned;
        mesh.deleted = text.value("deleted", false);
        return;
    }
    record.height = text.value("height", 0.0);
    record.defaultOffset = text.value("defaultOffset", 0.0);
    record.pitch = text.value("pitch", 0.0);
    record.risesOnLeft = text.value("risesOnLeft", false) ? 1 : 0;
    if (text.contains("referenceLine")) {
        const json& line = text.at("referenceLine");
        record.lineStartX = line.at(0).at(0); record.lineStartY = line.at(0).at(1);
        record.lineEndX = line.at(1).at(0); record.lineEndY = line.at(1).at(1);
    }
    if (index != 0) record.index = index;
    ProjectElement& element = project.Add(record);
    // Add numbers the element itself, one past the highest of its type, so an index from the file
    // has to be set again afterwards.
    if (index != 0) element.record.index = index;
    element.undoStep = text.value("undoStep", 0);
    element.deleted = text.value("deleted", false);
    if (record.type == kElementRoof) ReadRoofOutline(text.value("contours", json::array()), element);
    // Kept at the highest group number read, whatever the order of the groups in the file.
    if (record.type == kElementGroup && record.groupId > project.lastGroupId) project.lastGroupId = record.groupId;
}

json WriteElement(const Project& project, const ProjectElement& element) {
    const ElementRecord& r = element.record;
    json out = {{"type", TypeToJson(r.type)}, {"index", r.index}, {"story", r.story}};
    // Zero and false values are left out here and below, since the reader takes them as the
    // defaults.
    if (r.groupId) out["group"] = r.groupId;
    if (element.undoStep) out["undoStep"] = element.undoStep;
    if (element.deleted) out["deleted"] = true;
    if (r.type == kElementMesh || r.type == kElementRoof)
        out["meshBytes"] = {r.meshBytes[0], r.meshBytes[1], r.meshBytes[2]};
    if (r.type == kElementMesh) {
        out["leaveLastPolygon"] = r.leaveLastPolygon == 1;
        out["bodies"] = json::array();
        // A mesh without bodies has lastBody one below firstBody, so the loop does not run and the
        // array stays empty.
        for (int32_t b = element.firstBody; b <= element.lastBody; ++b) out["bodies"].push_back(WriteBody(project.bodies[b - 1]));
    } else if (r.type == kElementRoof) {
        out["height"] = r.height;
        out["defaultOffset"] = r.defaultOffset;
        out["pitch"] = r.pitch;
        out["referenceLine"] = {{r.lineStartX, r.lineStartY}, {r.lineEndX, r.lineEndY}};
        out["risesOnLeft"] = r.risesOnLeft == 1;
        out["contours"] = WriteRoofOutline(element);
    }
    return out;
}

void ReadDefaults(const json& text, Project& project) {
    for (auto& [name, values] : text.items()) {
        ElementRecord record;
        std::memset(&record, 0, sizeof record);
        record.type = TypeFromJson(json(name));
        record.defaultOffset = values.value("defaultOffset", 0.0);
        record.height = values.value("height", 0.0);
        record.pitch = values.value("pitch", 0.0);
        project.defaults[record.type] = record;
    }
}

}  // namespace

bool ReadProject(const json& text, Project& project, std::string& error) {
    // Whatever the project held is dropped first. After a failure it may be partly filled, so the
    // caller should use it only when the result is true.
    project = Project();
    try {
        if (!text.is_object()) throw std::invalid_argument("a project is a JSON object");
        if (text.contains("stories")) {
            project.firstStory = text.at("stories").value("first", int16_t(0));
            project.storyLevels = text.at("stories").at("levels").get<std::vector<double>>();
        } else {
            // Without "stories" there is one story, at level 0.
            project.storyLevels = {0.0};
        }
        if (text.contains("defaults")) ReadDefaults(text.at("defaults"), project);
        for (const json& e : text.value("elements", json::array())) ReadElement(e, project);
        for (const json& s : text.value("selection", json::array())) {
            // An entry with an id but no type is taken over as it stands, with type and index 0.
            // The others get a fresh identifier from Select.
            if (s.contains("id") && !s.contains("type")) project.selection.push_back({s.at("id").get<int32_t>(), 0, 0});
            else project.Select(TypeFromJson(s.at("type")), s.at("index").get<int32_t>());
        }
        for (const json& u : text.value("undoSteps", json::array()))
            project.undoSteps.push_back({TextCodec::Utf8ToCp1251(u.value("name", "")), u.value("closed", true)});
        if (!ReadProjectAttributes(text, project, error)) return false;
    } catch (const std::exception& e) {
        // The JSON library's exceptions derive from std::exception too, so a missing key or a
        // value of the wrong kind ends here like the checks above.
        error = std::string("not a project: ") + e.what();
        return false;
    }
    return true;
}

json WriteProject(const Project& project) {
    json out = {{"stories", {{"first", project.firstStory}, {"levels", project.storyLevels}}}};
    json defaults = json::object();
    for (const auto& [type, record] : project.defaults)
        defaults[TypeToJson(type).is_string() ? TypeToJson(type).get<std::string>() : std::to_string(type)] =
            {{"defaultOffset", record.defaultOffset}};
    out["defaults"] = defaults;
    out["elements"] = json::array();
    for (const ProjectElement& e : project.elements) out["elements"].push_back(WriteElement(project, e));
    out["selection"] = json::array();
    for (const SelectedElement& s : project.selection) {
        // Identifier 0 is written as such. Other identifiers are not stored, because Select hands
        // out new ones on reading.
        if (s.identifier == 0) out["selection"].push_back({{"id", 0}});
        else out["selection"].push_back({{"type", TypeToJson(s.type)}, {"index", s.index}});
    }
    out["undoSteps"] = json::array();
    for (const UndoStep& u : project.undoSteps)
        out["undoSteps"].push_back({{"name", TextCodec::Cp1251ToUtf8(u.name)}, {"closed", u.closed}});
    WriteProjectAttributes(project, out);
    return out;
}

bool LoadProjectFile(const std::string& path, Project& project, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // With false as the last argument, a syntax error gives a discarded value instead of an
    // exception.
    json text = json::parse(in, nullptr, false);
    if (text.is_discarded()) {
        error = path + " is not JSON";
        return false;
    }
    if (!ReadProject(text, project, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveProjectFile(const std::string& path, const Project& project, std::string& error) {
    std::string text = WriteProject(project).dump(1) + "\n";
    return WriteWholeFile(path, text, error);  // the old file stays unless the new one is complete
}

// --- model operations ---

void Body3D::AddPolygon(const std::vector<int32_t>& loop) {
    // The polygon starts at the next free entry, counted from 1; its end is known only after all
    // contours are in.
    Polygon polygon{int32_t(polygonEdges.size()) + 1, 0};
    // Edges are shared within the body. After polygon [1, 2, 3] the edges are {1, 2}, {2, 3} and
    // {3, 1}; polygon [3, 2, 4] then uses -2 for the way from 3 to 2 and adds edges 4 and 5.
    // References are 1-based, which leaves 0 free as the separator and gives each edge a sign.
    auto edgeRef = [this](int32_t from, int32_t to) {
        for (size_t i = 0; i < edges.size(); ++i) {
            if (edges[i].first == from && edges[i].second == to) return int32_t(i + 1);
            if (edges[i].first == to && edges[i].second == from) return -int32_t(i + 1);
        }
        edges.push_back({from, to});
        return int32_t(edges.size());
    };
    size_t start = 0;
    // Runs one past the end, so the last contour is closed like one followed by 0. In an empty
    // body, [1, 2, 3, 0, 4, 5, 6] gives the references 1, 2, 3, 0, 4, 5, 6, with firstEdge 1 and
    // lastEdge 7.
    for (size_t i = 0; i <= loop.size(); ++i) {
        if (i < loop.size() && loop[i] != 0) continue;
        // The contour's last vertex is joined to its first, so the input does not repeat the
        // starting point.
        for (size_t k = start; k < i; ++k) polygonEdges.push_back(edgeRef(loop[k], loop[k + 1 < i ? k + 1 : start]));
        if (i < loop.size()) polygonEdges.push_back(0);
        start = i + 1;
    }
    polygon.lastEdge = int32_t(polygonEdges.size());
    polygons.push_back(polygon);
}

// Elements marked deleted are found as well, so their indexes stay taken when a file is read.
ProjectElement* Project::Find(int32_t type, int32_t index) {
    for (ProjectElement& e : elements)
        if (e.record.type == type && e.record.index == index) return &e;
    return nullptr;
}

int32_t Project::Count(int32_t type) const {
    int32_t n = 0;
    // The comparison adds 1 or 0; elements marked deleted count too.
    for (const ProjectElement& e : elements) n += e.record.type == type;
    return n;
}

// The index in the given record is ignored. With indexes 1 and 17 present the new element gets 18:
// gaps are not filled, and each type counts on its own.
ProjectElement& Project::Add(const ElementRecord& record) {
    int32_t last = 0;
    for (const ProjectElement& e : elements)
        if (e.record.type == record.type && e.record.index > last) last = e.record.index;
    elements.emplace_back();
    ProjectElement& element = elements.back();
    element.record = record;
    element.record.index = last + 1;
    return element;
}

ProjectElement& Project::AddMesh(int16_t story, const std::vector<Body3D>& meshBodies, int32_t index) {
    ElementRecord record;
    std::memset(&record, 0, sizeof record);
    record.type = kElementMesh;
    record.story = story;
    ProjectElement& mesh = Add(record);
    if (index != 0) mesh.record.index = index;
    // Taken before the insertion. With 4 bodies in the project, a mesh of two gets 5 to 6, and one
    // without bodies gets firstBody 5 and lastBody 4.
    mesh.firstBody = int32_t(bodies.size()) + 1;
    bodies.insert(bodies.end(), meshBodies.begin(), meshBodies.end());
    mesh.lastBody = int32_t(bodies.size());
    return mesh;
}

void Project::Select(int32_t type, int32_t index) {
    // The first entry gets 0x1001, the second 0x1002. Entries taken over by id count as well, and
    // identifiers made here are never 0, the value that WriteProject treats apart.
    selection.push_back({int32_t(0x1000 + selection.size() + 1), type, index});
}

}  // namespace host
