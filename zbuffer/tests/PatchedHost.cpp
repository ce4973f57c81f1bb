#include "PatchedHost.h"

namespace {

EngineHostTable g_base;
std::map<int, int> g_shadowBodies;       // element -> light
std::map<int, ElementRecord> g_patched;  // served copies
std::map<int, int> g_edgeRefFetches;     // element -> calls
int g_lastElement = 0;

int32_t FetchElement(const ElementRecord** out, int32_t e) {
    g_lastElement = e;
    int32_t result = HostFunction<kFetchElement>(g_base)(out, e);
    auto found = g_shadowBodies.find(e);
    if (result != 0 || !*out || found == g_shadowBodies.end()) return result;
    ElementRecord& copy = g_patched[e];
    copy = **out;
    copy.typeCode = kElementShadowBody;
    copy.material = static_cast<int16_t>(found->second);
    *out = &copy;
    return 0;
}

int32_t FetchEdgeRef(const int32_t** out, int32_t index) {
    ++g_edgeRefFetches[g_lastElement];
    return HostFunction<kFetchEdgeRef>(g_base)(out, index);
}

}  // namespace

PatchedHost::PatchedHost(const EngineHostTable& base) : m_table(base) {
    g_base = base;
    g_shadowBodies.clear();
    g_patched.clear();
    g_edgeRefFetches.clear();
    SetHostFunction<kFetchElement>(m_table, FetchElement);
    SetHostFunction<kFetchEdgeRef>(m_table, FetchEdgeRef);
}

PatchedHost::~PatchedHost() { g_shadowBodies.clear(); }

void PatchedHost::MakeShadowBody(int element, int light) { g_shadowBodies[element] = light; }

int PatchedHost::EdgeRefFetches(int element) const {
    auto found = g_edgeRefFetches.find(element);
    return found == g_edgeRefFetches.end() ? 0 : found->second;
}
