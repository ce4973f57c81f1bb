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
// be given by name or number; "index" may be left out (next free index of the type). Every
// integer is range-checked as written and every real must be finite (files/JsonValues.h).
// Reading and writing the file itself is AddOnProjectFile.cpp.
#include "addon/AddOnProject.h"
#include <cstring>
#include "addon/AddOnAttributesFile.h"
#include "files/JsonFile.h"
#include "files/JsonValues.h"
#include "TextCodec.h"

namespace host {

using nlohmann::json;

namespace {

// Converts a Project to and from JSON and holds the model operations that reading relies on:
// bodies whose polygons share edges, elements found by type and index, and the selection.
// ReadProject starts from an empty project and passes each section to a reader, which adds
// elements through AddMesh and Add. The readers throw on bad input, and ReadProject turns that
// into a message and false. Vertices, edges, bodies and outline points are numbered from 1, which
// leaves 0 free as the separator between a polygon's contours.
struct TypeName { int32_t type; const char* name; };
const TypeName kTypeNames[] = {{kElementRoof, "roof"}, {kElementMesh, "mesh"}, {kElementGroup, "group"}};

// A number is taken as it is, even when the table has no name for it, while text must match a name
// in the table exactly.
int32_t TypeFromJson(const json& value) {
    if (value.is_number_integer()) return JsonInteger<int32_t>(value, "element type");
    for (const TypeName& t : kTypeNames)
        if (value == t.name) return t.type;
    throw std::invalid_argument("unknown element type " + value.dump());
}

// A type without a name is written as its number, which TypeFromJson accepts again.
json TypeToJson(int32_t type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return t.name;
    return type;
}

// The list at `key`, or an empty one when the key is missing.
const json& ListAt(const json& text, const char* key) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const json kNone = json::array();
    auto at = text.find(key);
    if (at == text.end()) return kNone;
    if (!at->is_array()) throw std::invalid_argument(std::string("\"") + key + "\" must be a list");
    return *at;
}

// Vertices are read before polygons, whose numbers are checked against the vertex count. Both
// lists must be present, as at() throws on a missing key; without "transform" the body keeps the
// one it was constructed with.
Body3D ReadBody(const json& text, const std::string& path) {
    RefuseUnknownKeys(text, path, {"transform", "vertices", "polygons"});
    Body3D body;
    if (text.contains("transform")) {
        const json& m = text.at("transform");
        if (!m.is_array() || m.size() != 12) throw std::invalid_argument("a transform has 12 numbers");
        for (int i = 0; i < 12; ++i) body.transform[i] = JsonReal(m[i], "a transform number");
    }
    for (const json& v : text.at("vertices")) {
        if (!v.is_array() || v.size() != 3) throw std::invalid_argument("a vertex is [x, y, z]");
        body.vertices.push_back({JsonReal(v[0], "a vertex x"), JsonReal(v[1], "a vertex y"), JsonReal(v[2], "a vertex z")});
    }
    if (body.vertices.size() > size_t(INT32_MAX)) throw std::invalid_argument("a body has too many vertices");
    const int32_t vertexCount = int32_t(body.vertices.size());
    std::vector<int32_t> loop;
    for (const json& p : text.at("polygons")) {
        if (!p.is_array()) throw std::invalid_argument("a polygon is a list of vertex numbers");
        loop.clear();
        for (const json& v : p) {
            // Read as 64 bits so that a number too large for int32_t still reaches the range check
            // and gets its message. 0 passes that check because it separates contours.
            const int64_t vertex = JsonInteger<int64_t>(v, "polygon vertex");
            if (vertex < 0 || vertex > vertexCount)
                throw std::invalid_argument("polygon vertex " + v.dump() + " is not a vertex of its body");
            loop.push_back(int32_t(vertex));
        }
        body.AddPolygon(loop);
    }
    return body;
}

json WriteBody(const Body3D& body) {
    json out = {{"transform", body.transform}, {"vertices", json::array()}, {"polygons", json::array()}};
    for (const Vertex3D& v : body.vertices) out["vertices"].push_back({v.x, v.y, v.z});
    for (const Body3D::Polygon& p : body.polygons) {
        json loop = json::array();
        for (int32_t e = p.firstEdge; e <= p.lastEdge; ++e) {
            int32_t ref = body.polygonEdges[e - 1];
            // A separator has no edge behind it and would turn into the position -1 below.
            if (ref == 0) { loop.push_back(0); continue; }
            const Body3D::Edge& edge = body.edges[std::abs(ref) - 1];
            // Writes the vertex where the polygon enters the edge. If edge 4 runs from 2 to 3, the
            // reference 4 writes 2 and the reference -4, which runs the edge backwards, writes 3.
            loop.push_back(ref > 0 ? edge.first : edge.second);
        }
        out["polygons"].push_back(loop);
    }
    return out;
}

// Entry 0 of both lists is a placeholder, so that points and contours count from 1. Two contours
// of 5 and 4 points give contourEnds {0, 5, 9}, a coordinateCount of 9 and a contourCount of 2.
void ReadRoofOutline(const json& contours, ProjectElement& roof) {
    roof.coordinates.assign(1, RoofPoint{0, 0});
    roof.contourEnds.assign(1, 0);
    for (const json& contour : contours) {
        for (const json& p : contour) roof.coordinates.push_back({JsonReal(p.at(0), "a contour x"), JsonReal(p.at(1), "a contour y")});
        roof.contourEnds.push_back(int32_t(roof.coordinates.size() - 1));
    }
    roof.record.coordinateCount = int32_t(roof.coordinates.size() - 1);
    roof.record.contourCount = int32_t(roof.contourEnds.size() - 1);
}

json WriteRoofOutline(const ProjectElement& roof) {
    json contours = json::array();
    for (size_t c = 1; c < roof.contourEnds.size(); ++c) {
        json contour = json::array();
        // A contour starts one point after the end of the one before it: with ends {0, 5, 9} the
        // second covers points 6 to 9. The test against the size stops the loop if an end lies
        // beyond the stored points.
        for (int32_t i = roof.contourEnds[c - 1] + 1; i <= roof.contourEnds[c] && i < int32_t(roof.coordinates.size()); ++i)
            contour.push_back({roof.coordinates[i].x, roof.coordinates[i].y});
        contours.push_back(contour);
    }
    return contours;
}

void ReadMeshBytes(const json& text, ElementRecord& record) {
    // Without the key the bytes keep the zeros of the cleared record.
    if (!text.contains("meshBytes")) return;
    const json& bytes = text.at("meshBytes");
    if (!bytes.is_array() || bytes.size() != 3) throw std::invalid_argument("meshBytes has three bytes");
    for (int i = 0; i < 3; ++i) record.meshBytes[i] = JsonInteger<uint8_t>(bytes[i], "a mesh byte");
}

// Adds one element, a mesh together with its bodies through AddMesh and any other type through
// Add. The record is cleared first, so a missing number means 0, and a missing or zero index asks
// for the next free one of the type.
void ReadElement(const json& text, const std::string& path, Project& project) {
    RefuseUnknownKeys(text, path,
                      {"type", "index", "story", "group", "meshBytes", "leaveLastPolygon", "bodies", "deleted", "height",
                       "defaultOffset", "pitch", "risesOnLeft", "referenceLine", "undoStep", "contours"});
    ElementRecord record;
    std::memset(&record, 0, sizeof record);
    record.type = TypeFromJson(text.at("type"));
    record.story = JsonIntegerAt<int16_t>(text, "story", 0);
    record.groupId = JsonIntegerAt<int32_t>(text, "group", 0);
    ReadMeshBytes(text, record);
    int32_t index = JsonIntegerAt<int32_t>(text, "index", 0);
    // Only an index given in the file can collide, since one assigned by Add lies above those
    // already used for the type.
    if (index != 0 && project.Find(record.type, index))
        throw std::invalid_argument("two elements of one type with index " + std::to_string(index));
    if (record.type == kElementMesh) {
        record.leaveLastPolygon = text.value("leaveLastPolygon", false) ? 1 : 0;
        std::vector<Body3D> bodies;
        const json& list = ListAt(text, "bodies");
        for (size_t i = 0; i < list.size(); ++i) bodies.push_back(ReadBody(list[i], JsonItemPath(JsonKeyPath(path, "bodies"), i)));
        ProjectElement& mesh = project.AddMesh(record.story, bodies, index);
        // The local record replaces the one AddMesh made, but its index is still 0. The assigned
        // index is therefore saved first and put back after the copy. The body range lies outside
        // the record and is not affected.
        int32_t assigned = mesh.record.index;
        mesh.record = record;
        mesh.record.index = assigned;
        mesh.deleted = text.value("deleted", false);
        return;
    }
    record.height = JsonRealAt(text, "height", 0.0);
    record.defaultOffset = JsonRealAt(text, "defaultOffset", 0.0);
    record.pitch = JsonRealAt(text, "pitch", 0.0);
    record.risesOnLeft = text.value("risesOnLeft", false) ? 1 : 0;
    if (text.contains("referenceLine")) {
        const json& line = text.at("referenceLine");
        record.lineStartX = JsonReal(line.at(0).at(0), "a reference line x");
        record.lineStartY = JsonReal(line.at(0).at(1), "a reference line y");
        record.lineEndX = JsonReal(line.at(1).at(0), "a reference line x");
        record.lineEndY = JsonReal(line.at(1).at(1), "a reference line y");
    }
    if (index != 0) record.index = index;
    ProjectElement& element = project.Add(record);
    // Add has numbered the element itself, so the index from the file is set afterwards. This has
    // to happen before the next Add or Find, which enters the element in the look-up under the
    // index it has then.
    if (index != 0) element.record.index = index;
    element.undoStep = JsonIntegerAt<int32_t>(text, "undoStep", 0, 0);
    element.deleted = text.value("deleted", false);
    // The outline goes to the stored element, not the local record, because the point and contour
    // counts derived from it must end up in the project.
    if (record.type == kElementRoof) ReadRoofOutline(text.value("contours", json::array()), element);
    // Keeps lastGroupId at the highest id among the group elements read, whatever their order in
    // the file.
    if (record.type == kElementGroup && record.groupId > project.lastGroupId) project.lastGroupId = record.groupId;
}

// The keys for group, undo step and deletion are left out when they are 0 or false, the values
// that a missing key stands for.
json WriteElement(const Project& project, const ProjectElement& element) {
    const ElementRecord& r = element.record;
    json out = {{"type", TypeToJson(r.type)}, {"index", r.index}, {"story", r.story}};
    if (r.groupId) out["group"] = r.groupId;
    if (element.undoStep) out["undoStep"] = element.undoStep;
    if (element.deleted) out["deleted"] = true;
    if (r.type == kElementMesh || r.type == kElementRoof)
        out["meshBytes"] = {r.meshBytes[0], r.meshBytes[1], r.meshBytes[2]};
    if (r.type == kElementMesh) {
        out["leaveLastPolygon"] = r.leaveLastPolygon == 1;
        out["bodies"] = json::array();
        // Both ends of the body range are included and count from 1. A mesh without bodies has a
        // lastBody one below its firstBody, so the loop does not run.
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

// Each key is an element type, and its record starts cleared, so values left out are 0. The
// thickness is kept on the project instead of in the record, and is taken from the roof entry
// only.
void ReadDefaults(const json& text, Project& project) {
    for (auto& [name, values] : text.items()) {
        RefuseUnknownKeys(values, JsonKeyPath("defaults", name), {"defaultOffset", "height", "pitch", "thickness"});
        ElementRecord record;
        std::memset(&record, 0, sizeof record);
        record.type = TypeFromJson(json(name));
        record.defaultOffset = JsonRealAt(values, "defaultOffset", 0.0);
        record.height = JsonRealAt(values, "height", 0.0);
        record.pitch = JsonRealAt(values, "pitch", 0.0);
        project.defaults[record.type] = record;
        if (record.type != kElementRoof || !values.contains("thickness")) continue;
        project.roofThickness = JsonRealAt(values, "thickness", 0.0);
        if (!(project.roofThickness > 0)) throw std::invalid_argument("the roof defaults' \"thickness\" must be more than 0");
    }
}

// "elements[3] (mesh): ", the element's place in the file and its type as written.
std::string ElementPlace(const json& element, size_t place) {
    // Asking a value that is no object for a key would throw, here while another fault is being
    // reported.
    const json type = element.is_object() ? element.value("type", json()) : json();
    return "elements[" + std::to_string(place) + "]" + (type.is_string() ? " (" + type.get<std::string>() + ")" : "") + ": ";
}

}  // namespace

// The project is emptied before anything is read. After a failure it therefore holds what was read
// up to the fault, not its earlier content.
bool ReadProject(const json& text, Project& project, std::string& error) {
    project = Project();
    try {
        if (!text.is_object()) throw std::invalid_argument("a project is a JSON object");
        RefuseUnknownKeys(text, "", {"stories", "defaults", "elements", "selection", "attributes", "undoSteps"});
        if (text.contains("stories")) {
            RefuseUnknownKeys(text.at("stories"), "stories", {"first", "levels"});
            project.firstStory = JsonIntegerAt<int16_t>(text.at("stories"), "first", 0);
            for (const json& level : text.at("stories").at("levels")) project.storyLevels.push_back(JsonReal(level, "a story level"));
            if (project.storyLevels.size() > 0x7FFF) throw std::invalid_argument("too many stories");
        } else {
            // A file without stories gets a single one at level 0.
            project.storyLevels = {0.0};
        }
        if (text.contains("defaults")) ReadDefaults(text.at("defaults"), project);
        const json& elements = ListAt(text, "elements");
        for (size_t i = 0; i < elements.size(); ++i) {
            const std::string path = JsonItemPath("elements", i);
            try {  // the message names the element it is about
                ReadElement(elements[i], path, project);
            } catch (const json::exception& fault) {
                throw std::invalid_argument(ElementPlace(elements[i], i) + JsonErrorText(fault));
            } catch (const std::invalid_argument& fault) {
                const std::string what = fault.what();
                // A message that already starts with this element's path is passed on unchanged.
                // Others get the element's place and type in front, so that the place is named
                // once.
                throw std::invalid_argument(what.rfind(path, 0) == 0 ? what : ElementPlace(elements[i], i) + what);
            }
        }
        const json& selection = ListAt(text, "selection");
        for (size_t i = 0; i < selection.size(); ++i) {
            const json& s = selection[i];
            RefuseUnknownKeys(s, JsonItemPath("selection", i), {"id", "type", "index"});
            // An entry with an id and no type is kept as a bare id with type and index 0. The
            // others go through Select, which gives them a new identifier.
            if (s.contains("id") && !s.contains("type")) project.selection.push_back({JsonInteger<int32_t>(s.at("id"), "a selection id"), 0, 0});
            else project.Select(TypeFromJson(s.at("type")), JsonInteger<int32_t>(s.at("index"), "a selection index"));
        }
        const json& undoSteps = ListAt(text, "undoSteps");
        for (size_t i = 0; i < undoSteps.size(); ++i) {
            const json& u = undoSteps[i];
            RefuseUnknownKeys(u, JsonItemPath("undoSteps", i), {"name", "closed"});
            project.undoSteps.push_back({TextCodec::Utf8ToCp1251(u.value("name", "")), u.value("closed", true)});
        }
        // On false the error text is already set; what the call throws is caught by the handlers
        // below.
        if (!ReadProjectAttributes(text, project, error)) return false;
    } catch (const json::exception& e) {
        error = "not a project: " + JsonErrorText(e);
        return false;
    } catch (const std::exception& e) {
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
    // The test for an existing roof entry matters because operator[] would otherwise create one
    // that holds nothing but the thickness.
    if (project.roofThickness > 0 && defaults.contains("roof")) defaults["roof"]["thickness"] = project.roofThickness;
    out["defaults"] = defaults;
    out["elements"] = json::array();
    for (const ProjectElement& e : project.elements) out["elements"].push_back(WriteElement(project, e));
    out["selection"] = json::array();
    for (const SelectedElement& s : project.selection) {
        // Identifier 0 is written as a bare id. For other entries the identifier is not saved,
        // since Select makes a new one from the type and index on reading.
        if (s.identifier == 0) out["selection"].push_back({{"id", 0}});
        else out["selection"].push_back({{"type", TypeToJson(s.type)}, {"index", s.index}});
    }
    out["undoSteps"] = json::array();
    for (const UndoStep& u : project.undoSteps)
        out["undoSteps"].push_back({{"name", TextCodec::Cp1251ToUtf8(u.name)}, {"closed", u.closed}});
    WriteProjectAttributes(project, out);
    return out;
}

// --- model operations ---

// An edge is found again by its two vertices in either direction (one hash look-up), so a
// body is built in time linear in its polygon edges.
int32_t Body3D::EdgeRef(int32_t from, int32_t to) {
    // Packs the pair into 64 bits with the start vertex in the upper half, so 2 to 3 and 3 to 2
    // have different keys. The cast to uint32_t comes first so that a sign cannot spread into the
    // other half.
    auto key = [](int32_t a, int32_t b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); };
    auto found = m_edgeLookup.find(key(from, to));
    if (found != m_edgeLookup.end()) return found->second;
    found = m_edgeLookup.find(key(to, from));
    // A negative reference means the edge is run backwards: if one polygon made edge 4 from 2 to
    // 3, a neighbour that goes from 3 to 2 gets -4.
    if (found != m_edgeLookup.end()) return -found->second;
    edges.push_back({from, to});
    // The size after the insertion numbers edges from 1, as 0 could carry no sign and already
    // marks the gap between contours.
    const int32_t ref = int32_t(edges.size());
    m_edgeLookup.emplace(key(from, to), ref);
    return ref;
}

// Appends the edges of one polygon to polygonEdges and records the range they fill. Each contour
// is closed back to its first vertex: {1, 2, 3} gives the edges 1-2, 2-3 and 3-1.
void Body3D::AddPolygon(const std::vector<int32_t>& loop) {
    if (m_edgeLookup.size() != edges.size()) {  // edges given directly: look them up from here on
        m_edgeLookup.clear();
        // Runs from the last edge to the first, so that the lowest number remains when two edges
        // join the same vertices in the same direction.
        for (size_t i = edges.size(); i-- > 0;)
            m_edgeLookup[(uint64_t(uint32_t(edges[i].first)) << 32) | uint32_t(edges[i].second)] = int32_t(i + 1);
    }
    Polygon polygon{int32_t(polygonEdges.size()) + 1, 0};
    size_t start = 0;
    // i goes one past the end so that the last contour, which has no 0 after it, is closed as
    // well. In {1, 2, 3, 0, 4, 5, 6} the contours end at i = 3 and i = 7.
    for (size_t i = 0; i <= loop.size(); ++i) {
        if (i < loop.size() && loop[i] != 0) continue;
        // The last vertex of a contour is joined to its start: in that example k = 6 pairs loop[6]
        // with loop[4], the edge from 6 to 4.
        for (size_t k = start; k < i; ++k) polygonEdges.push_back(EdgeRef(loop[k], loop[k + 1 < i ? k + 1 : start]));
        if (i < loop.size()) polygonEdges.push_back(0);
        start = i + 1;
    }
    // Taken after the loop, so the range includes the separators, which WriteBody expects to meet
    // in it.
    polygon.lastEdge = int32_t(polygonEdges.size());
    polygons.push_back(polygon);
}

// The look-up takes in the elements added since the last call, with the indexes they have
// now (a reader may renumber an element right after adding it).
void Project::CatchUpLookup() {
    for (; m_indexed < elements.size(); ++m_indexed) {
        const ElementRecord& r = elements[m_indexed].record;
        m_byKey.emplace((uint64_t(uint32_t(r.type)) << 32) | uint32_t(r.index), m_indexed);
        int32_t& last = m_lastIndex[r.type];
        // Only a higher index moves this on. After a single mesh with index 17 the next one gets
        // 18, though lower numbers are free.
        if (r.index > last) last = r.index;
    }
}

// Returns null when no element has that type and index. Elements marked as deleted are found as
// well.
ProjectElement* Project::Find(int32_t type, int32_t index) {
    CatchUpLookup();
    auto found = m_byKey.find((uint64_t(uint32_t(type)) << 32) | uint32_t(index));
    if (found == m_byKey.end()) return nullptr;
    ProjectElement& e = elements[found->second];
    // The entry is compared with the record as it is now, so an element renumbered after it was
    // entered no longer answers to its old index.
    return e.record.type == type && e.record.index == index ? &e : nullptr;
}

int32_t Project::Count(int32_t type) const {
    int32_t n = 0;
    // Deleted elements are counted too.
    for (const ProjectElement& e : elements) n += e.record.type == type;
    return n;
}

// Ignores the index in the given record and assigns the highest known one of the type plus 1. The
// new element enters the look-up only at the next call of Add or Find, which leaves the caller
// room to set another index first.
ProjectElement& Project::Add(const ElementRecord& record) {
    CatchUpLookup();
    const int32_t last = m_lastIndex[record.type];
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
    // With 4 bodies in the project and 2 added, the range is 5 to 6. Adding none leaves it empty,
    // at 5 to 4.
    mesh.firstBody = int32_t(bodies.size()) + 1;
    bodies.insert(bodies.end(), meshBodies.begin(), meshBodies.end());
    mesh.lastBody = int32_t(bodies.size());
    return mesh;
}

void Project::Select(int32_t type, int32_t index) {
    // Identifiers follow the position in the selection, from 0x1001 for the first entry, so none
    // made here is the 0 that WriteProject treats apart. Whether the element exists is not
    // checked.
    selection.push_back({int32_t(0x1000 + selection.size() + 1), type, index});
}

}  // namespace host
