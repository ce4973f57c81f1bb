// The host stand-in's table with a few slots wrapped for the passes' tests: chosen elements
// are served as shadow bodies of a light, records can be edited on their way to the engine
// (to play a host that answers out of range), and edge-reference fetches are counted. One
// patched table at a time (the wrappers are free functions).
#pragma once
#include <functional>
#include "EngineHostTable.h"
#include "EngineSceneRecords.h"

struct HostEdits {
    std::function<void(int element, ElementRecord&)> element;
    std::function<void(int polygon, PolygonRecord&)> polygon;
    std::function<void(int index, int32_t& ref)> edgeRef;
    std::function<void(int edge, EdgeRecord&)> edge;
    std::function<void(int vertex, Point3D&)> projected;
};

class PatchedHost {
public:
    explicit PatchedHost(const EngineHostTable& base);
    ~PatchedHost();
    const EngineHostTable& Table() const { return m_table; }
    // Element e becomes a shadow body (type 30500) of light `light`.
    void MakeShadowBody(int element, int light);
    void Edit(const HostEdits& edits);
    // FetchEdgeRef calls since the table was made, per element being drawn.
    int EdgeRefFetches(int element) const;

private:
    EngineHostTable m_table;
};
