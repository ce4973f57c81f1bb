// The host stand-in's table with a few slots wrapped for the passes' tests: chosen elements
// are served as shadow bodies of a light, and edge-reference fetches are counted. One patched
// table at a time (the wrappers are free functions).
#pragma once
#include <map>
#include "EngineHostTable.h"
#include "EngineSceneRecords.h"

class PatchedHost {
public:
    explicit PatchedHost(const EngineHostTable& base);
    ~PatchedHost();
    const EngineHostTable& Table() const { return m_table; }
    // Element e becomes a shadow body (type 30500) of light `light`.
    void MakeShadowBody(int element, int light);
    // FetchEdgeRef calls since the table was made, per element being drawn.
    int EdgeRefFetches(int element) const;

private:
    EngineHostTable m_table;
};
