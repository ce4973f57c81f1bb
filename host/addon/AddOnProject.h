// The project database that the host serves to command add-ons: stories with levels, elements
// with their records (meshes with 3D bodies, roofs with their outlines, groups), attributes by
// type and index, the selection, the defaults of element types and the undo steps. Projects
// are JSON files (ReadProject / WriteProject; the format is described in AddOnProject.cpp).
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#include <nlohmann/json.hpp>
#include "AddOnBoundary.h"

namespace host {

struct Vertex3D {
    double x, y, z;
};

// One 3D body: vertices, edges between them, polygons as runs of signed polygon edges
// (0 ends a contour, negative = the edge taken from its second vertex to its first), and the
// body's transformation (three rows of four). All indexes count from 1 within the body.
struct Body3D {
    std::vector<Vertex3D> vertices;
    struct Edge { int32_t first, second; };
    std::vector<Edge> edges;
    std::vector<int32_t> polygonEdges;
    struct Polygon { int32_t firstEdge, lastEdge; };
    std::vector<Polygon> polygons;
    double transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    // Adds a polygon from vertex indexes, 0 between contours; a trailing 0 is kept as a last
    // polygon edge 0. Edges are shared with earlier polygons where they exist.
    void AddPolygon(const std::vector<int32_t>& loop);

private:
    int32_t EdgeRef(int32_t from, int32_t to);  // signed reference, a new edge when none
    std::unordered_map<uint64_t, int32_t> m_edgeLookup;  // (first, second) -> edge number
};

struct ProjectElement {
    ElementRecord record;                 // type, index and the fields the add-ons exchange
    bool deleted = false;                 // HostGetElement answers kErrElementDeleted
    int32_t firstBody = 0, lastBody = -1; // mesh: its bodies in Project::bodies, 1-based
    std::vector<RoofPoint> coordinates;   // roof: entry 0 unused, contours closed
    std::vector<int32_t> contourEnds;     // roof: entry 0 = 0
    int32_t undoStep = 0;                 // step that created it (1-based), 0 = loaded
};

enum : size_t { kMaxAttributes = 0x7FFF };  // of one type: indexes are 16-bit

struct SelectedElement {
    int32_t identifier;  // 0 allowed: such an item has no type
    int32_t type, index;
};

struct UndoStep {
    std::string name;  // Windows-1251
    bool closed = false;
};

struct Project {
    int16_t firstStory = 0;
    std::vector<double> storyLevels;
    std::vector<ProjectElement> elements;
    std::vector<Body3D> bodies;
    std::vector<SelectedElement> selection;
    std::map<int32_t, std::vector<AttributeRecord>> attributes;  // by type; index = position + 1
    std::map<int32_t, ElementRecord> defaults;                   // by element type
    double roofThickness = 0;                                    // the roof defaults' "thickness"; 0: none given
    std::vector<UndoStep> undoSteps;
    int32_t lastGroupId = 0;

    ProjectElement* Find(int32_t type, int32_t index);
    // Appends an element, giving it the next index of its type; returns it.
    ProjectElement& Add(const ElementRecord& record);
    int32_t Count(int32_t type) const;
    // Adds a mesh of the given bodies on `story`; returns it.
    ProjectElement& AddMesh(int16_t story, const std::vector<Body3D>& bodies, int32_t index = 0);
    void Select(int32_t type, int32_t index);

private:
    void CatchUpLookup();
    std::unordered_map<uint64_t, size_t> m_byKey;  // (type, index) -> position in elements
    std::map<int32_t, int32_t> m_lastIndex;         // by type
    size_t m_indexed = 0;                           // elements taken into the look-up
};

// Reads a project; false with `error` set (naming the place) when the text is not a project.
bool ReadProject(const nlohmann::json& text, Project& project, std::string& error);
nlohmann::json WriteProject(const Project& project);

}  // namespace host
