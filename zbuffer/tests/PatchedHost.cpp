/*
 * Stands between the engine and a base host table: each wrapped slot calls the base function, then
 * may alter a copy of the record and hand that out instead. The wrappers are free functions, so
 * the base table, the edits and the counts are globals that the constructor resets. Shadow bodies
 * and edits have to be set after construction and before the render that should see them.
 */
#include "PatchedHost.h"
#include <deque>
#include <map>

namespace {

EngineHostTable g_base;
std::map<int, int> g_shadowBodies;       // element -> light
std::map<int, int> g_edgeRefFetches;     // element -> calls
HostEdits g_edits;
// An edge-reference fetch names only an index, so its count goes to the element fetched last.
int g_lastElement = 0;

// Edited copies stay put while the job runs (the engine may hold a record's address).
template <class T>
const T* Keep(const T& record) {
    // There is one deque for each record type. Appending to a deque leaves the addresses of its
    // earlier entries valid, which a vector would not; nothing is removed, so copies pile up until
    // the process ends.
    static std::deque<T> kept;
    kept.push_back(record);
    return &kept.back();
}

int32_t FetchElement(const ElementRecord** out, int32_t e) {
    g_lastElement = e;
    int32_t result = HostFunction<kFetchElement>(g_base)(out, e);
    if (result != 0 || !*out) return result;
    ElementRecord copy = **out;
    auto found = g_shadowBodies.find(e);
    // A shadow body carries its light's number in the material field. This change comes before the
    // element edit, so the edit sees the shadow body and can still override it.
    if (found != g_shadowBodies.end()) {
        copy.typeCode = kElementShadowBody;
        copy.material = static_cast<int16_t>(found->second);
    }
    if (g_edits.element) g_edits.element(e, copy);
    *out = Keep(copy);
    return 0;
}

int32_t FetchPolygon(const PolygonRecord** out, int32_t p) {
    int32_t result = HostFunction<kFetchPolygon>(g_base)(out, p);
    // Failures and null records pass through untouched, and without an edit the engine gets the
    // base host's own record, not a copy.
    if (result != 0 || !*out || !g_edits.polygon) return result;
    PolygonRecord copy = **out;
    g_edits.polygon(p, copy);
    *out = Keep(copy);
    return 0;
}

int32_t FetchEdgeRef(const int32_t** out, int32_t index) {
    // Counted before the base call, so a fetch that fails counts as well.
    ++g_edgeRefFetches[g_lastElement];
    int32_t result = HostFunction<kFetchEdgeRef>(g_base)(out, index);
    if (result != 0 || !*out || !g_edits.edgeRef) return result;
    int32_t copy = **out;
    g_edits.edgeRef(index, copy);
    *out = Keep(copy);
    return 0;
}

int32_t FetchEdge(const EdgeRecord** out, int32_t edge) {
    int32_t result = HostFunction<kFetchEdge>(g_base)(out, edge);
    if (result != 0 || !*out || !g_edits.edge) return result;
    EdgeRecord copy = **out;
    g_edits.edge(edge, copy);
    *out = Keep(copy);
    return 0;
}

int32_t FetchProjectedVertex(const Point3D** out, int32_t vertex, const ElementTransform* transform) {
    int32_t result = HostFunction<kFetchProjectedVertex>(g_base)(out, vertex, transform);
    if (result != 0 || !*out || !g_edits.projected) return result;
    Point3D copy = **out;
    g_edits.projected(vertex, copy);
    *out = Keep(copy);
    return 0;
}

}  // namespace

// The base is copied twice: m_table gets the wrappers, while g_base keeps the original functions
// for them to call. A base that already holds these wrappers would make them call themselves
// without end.
PatchedHost::PatchedHost(const EngineHostTable& base) : m_table(base) {
    g_base = base;
    g_shadowBodies.clear();
    g_edgeRefFetches.clear();
    g_edits = HostEdits{};
    SetHostFunction<kFetchElement>(m_table, FetchElement);
    SetHostFunction<kFetchPolygon>(m_table, FetchPolygon);
    SetHostFunction<kFetchEdgeRef>(m_table, FetchEdgeRef);
    SetHostFunction<kFetchEdge>(m_table, FetchEdge);
    SetHostFunction<kFetchProjectedVertex>(m_table, FetchProjectedVertex);
}

PatchedHost::~PatchedHost() {
    g_shadowBodies.clear();
    g_edits = HostEdits{};
}

void PatchedHost::MakeShadowBody(int element, int light) { g_shadowBodies[element] = light; }

void PatchedHost::Edit(const HostEdits& edits) { g_edits = edits; }

int PatchedHost::EdgeRefFetches(int element) const {
    auto found = g_edgeRefFetches.find(element);
    return found == g_edgeRefFetches.end() ? 0 : found->second;
}
