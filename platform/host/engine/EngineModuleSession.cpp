// Loading and driving a render engine module as the host does.
#include "engine/EngineModuleSession.h"
#include <cstdio>
#include <cstring>
#include "module/ModuleImage.h"

namespace host {

namespace {

// The slots index m_entries, which Bind fills from the module.
enum { kRenderImageSlot = 1, kRenderStripSlot = 2, kNameBuffer = 1024 };

using RenderImageFn = int16_t (*)(int32_t, int32_t, HostImage*);
using RenderStripFn = int16_t (*)(int32_t, int32_t, HostImage*, int32_t, int32_t, int32_t, int32_t, double);

// Gives null when the module has no export of that name, so callers test the result before calling
// it. Nothing checks the signature: Fn must match what the module really exports. The step through
// void* keeps compilers from warning about a cast between unlike function types.
template <class Fn> Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// Unloading the module leaves the pointers in m_entries dangling, so the session has to outlive
// every render made through it.
EngineModuleSession::~EngineModuleSession() {
    if (m_module) FreeLibrary(m_module);
}

bool EngineModuleSession::Load(const std::string& path, std::string& error) {
    m_path = path;
    // This flag makes Windows look for the module's own dependencies in the module's folder
    // instead of the program's. Unlike the data-file loading in ReadModuleResources, this runs the
    // module's start-up code.
    m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module) {
        error = path + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

// Needs a loaded module but no Bind. The texts are returned as the module wrote them, in
// Windows-1251; PrintEngineIdentity converts them for the console.
bool EngineModuleSession::ReadIdentity(EngineIdentity& identity, std::string& error) const {
    auto find = Export<GetNyModelerInterfaceFn>(m_module, "GetNyModelerInterface");
    const auto* block = find ? static_cast<const AddOnManagerBlock*>(find(204, 1)) : nullptr;
    if (!block || !block->GetAddOnName || !block->GetAddOnDescription) {
        error = m_path + ": no add-on manager interface (204, 1)";
        return false;
    }
    char buffer[kNameBuffer];
    // The zero at the start yields an empty name if the module writes nothing, and the one put in
    // the last byte after the call ends a text that fills the whole buffer.
    buffer[0] = 0;
    identity.nameResult = block->GetAddOnName(buffer);
    buffer[kNameBuffer - 1] = 0;
    identity.name = buffer;
    buffer[0] = 0;
    identity.descriptionResult = block->GetAddOnDescription(buffer);
    buffer[kNameBuffer - 1] = 0;
    identity.description = buffer;
    return true;
}

// Exchanges function tables with the module: its entries go into m_entries and the host's table
// goes to it. It must succeed before RenderImage or RenderStrip is called. RenderNodePanorama
// binds again for each node, because each node has its own EngineHost, and keeps that host alive
// until the render is over.
bool EngineModuleSession::Bind(const EngineHostTable& table, std::string& error) {
    auto getEntries = Export<GetExportedFuncAddrsFn>(m_module, "GetExportedFuncAddrs");
    auto setImports = Export<SetImportedFuncAddrsFn>(m_module, "SetImportedFuncAddrs");
    if (!getEntries || !setImports) {
        error = m_path + ": not an engine module (its exports are missing)";
        return false;
    }
    getEntries(m_entries);
    setImports(&table);
    if (!m_entries[kRenderImageSlot] || !m_entries[kRenderStripSlot]) {
        error = m_path + ": no render entries";
        return false;
    }
    return true;
}

// Hands back the engine's own result; RenderNodePanorama treats anything but 0 as a failure.
int16_t EngineModuleSession::RenderImage(int32_t jobContext, HostImage* image) const {
    return reinterpret_cast<RenderImageFn>(m_entries[kRenderImageSlot])(0, jobContext, image);
}

int16_t EngineModuleSession::RenderStrip(int32_t jobContext, HostImage* image, int width, int height, int firstRow,
                                         int lastRow, double depthRange) const {
    return reinterpret_cast<RenderStripFn>(m_entries[kRenderStripSlot])(0, jobContext, image, width, height, firstRow,
                                                                        lastRow, depthRange);
}

// A module that can't be loaded or identified gets its error printed in place of the name, and the
// caller isn't told.
void PrintEngineIdentity(const std::string& path) {
    EngineModuleSession session;
    EngineIdentity identity;
    std::string error;
    if (!session.Load(path, error) || !session.ReadIdentity(identity, error)) {
        std::printf("engine: %s\n", error.c_str());
        return;
    }
    std::printf("engine (as the host reads it through interface 204, version 1):\n");
    std::printf("  name        \"%s\" (result %d)\n", Cp1251ToUtf8(identity.name).c_str(), identity.nameResult);
    std::printf("  description \"%s\" (result %d)\n", Cp1251ToUtf8(identity.description).c_str(),
                identity.descriptionResult);
}

// Keeps the last separator, so a file name can be appended directly: "C:\tools\modhost.exe" gives
// "C:\tools\". Without any separator the result is empty, and the appended name stands alone.
std::string ProgramFolderPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p = path;
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

}  // namespace host
