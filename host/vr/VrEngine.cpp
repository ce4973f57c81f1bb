#include "vr/VrEngine.h"
#include <windows.h>
#include <cstring>
#include "EngineBoundary.h"
#include "NyRoot.h"
#include "SystemError.h"
#include "module/ModuleImage.h"

namespace host {

namespace {

class LoadedModule {
public:
    explicit LoadedModule(const std::string& path)
        : m_module(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)),
          m_error(m_module ? 0 : GetLastError()) {}
    ~LoadedModule() {
        if (m_module) FreeLibrary(m_module);
    }
    template <class F> F Export(const char* name) const {
        return m_module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name))) : nullptr;
    }

    DWORD LoadError() const { return m_error; }

private:
    HMODULE m_module;
    DWORD m_error;
};

}  // namespace

// A VR engine declares six entries and the scene file (".ivr") among its output kinds.
bool IsVrEngine(const std::string& path, std::string& error) {
    std::vector<ResourceRecord> records;
    if (!ReadModuleResources(path, records, error)) return false;
    EngineConfiguration configuration;
    if (ReadEngineConfiguration(records, configuration) && configuration.entryCount == kVrEngineEntryCount)
        for (const std::string& extension : configuration.extensions)
            if (extension == ".ivr") return true;
    error = path + " is no VR engine (its TCNF record declares no scene output)";
    return false;
}

bool WriteTourScene(const std::string& modulePath, const Tour& tour, IO::EngineOutputFile& file, std::string& error) {
    std::vector<LinkRecord> links;
    if (!BuildLinkRecords(tour, links, error) || !IsVrEngine(modulePath, error)) return false;
    LoadedModule module(modulePath);
    auto getEntries = module.Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs");
    auto setImports = module.Export<SetImportedFuncAddrsFn>("SetImportedFuncAddrs");
    if (!getEntries || !setImports) {
        error = modulePath + " cannot be loaded as an engine module" +
                (module.LoadError() ? " (" + SystemErrorText(module.LoadError(), modulePath) + ")" : std::string());
        return false;
    }
    EngineEntry entries[kEngineEntryTableSlots] = {};
    getEntries(entries);
    EngineHostTable empty;
    std::memset(&empty, 0, sizeof empty);
    setImports(&empty);
    auto write = reinterpret_cast<WriteRealSpaceSceneFn>(entries[kEntryWriteRealSpaceScene]);
    if (!write) {
        error = modulePath + " has no scene writer";
        return false;
    }

    std::vector<NodeDescription> descriptions = DescriptionTable(tour);
    // The host's pattern: the prefix comes in as the first argument, so no text of the tour
    // file is ever read as a format.
    std::string pattern = "%s%d";
    for (char c : tour.imageSuffix) pattern += (c == '%') ? std::string("%%") : std::string(1, c);
    write(0, &file, 0, uint32_t(reinterpret_cast<uintptr_t>(tour.imagePrefix.c_str())), pattern.c_str(), 0,
          int16_t(tour.nodes.size()), descriptions.empty() ? nullptr : descriptions.data(), 0, 0,
          int16_t(tour.width), int16_t(tour.height), 0, 0, float(tour.verticalAngle), int32_t(links.size()),
          links.empty() ? nullptr : links.data(), float(tour.hotSpotAngle), float(tour.viewAngle), 0,
          uint8_t(tour.sphere ? 1 : 0));
    return true;
}

bool ComputeTourHotSpots(const std::string& modulePath, const Tour& tour, std::vector<NodeHotSpots>& nodes,
                         std::string& error) {
    std::vector<LinkRecord> links;
    if (!BuildLinkRecords(tour, links, error) || !IsVrEngine(modulePath, error)) return false;
    LoadedModule module(modulePath);
    auto getEntries = module.Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs");
    if (!getEntries) {
        error = modulePath + " cannot be loaded as an engine module";
        return false;
    }
    EngineEntry entries[kEngineEntryTableSlots] = {};
    getEntries(entries);
    auto layOut = reinterpret_cast<ComputeLinkHotSpotsFn>(entries[kEntryComputeLinkHotSpots]);
    if (!layOut) {
        error = modulePath + " has no hot-spot layout";
        return false;
    }
    nodes.assign(tour.nodes.size(), NodeHotSpots());
    for (size_t first = 0, end = 0; first < links.size(); first = end) {
        const int node = links[first].fromNode;
        for (end = first; end < links.size() && links[end].fromNode == node;) ++end;
        int16_t count = 0;
        HotSpotRect* rects = nullptr;
        LinkRecord* copies = nullptr;
        if (layOut(int32_t(end - first), &links[first], float(tour.hotSpotAngle), node, int16_t(tour.height),
                   int16_t(tour.width), &count, &rects, &copies, tour.sphere ? 1 : 0) != 0) {
            error = modulePath + " could not lay out the hot spots of node " + std::to_string(node);
            return false;
        }
        NodeHotSpots& spots = nodes[node - 1];
        spots.rects.assign(rects, rects + (count > 0 ? count : 0));
        spots.links.assign(copies, copies + (count > 0 ? count : 0));
        bmManager::Free(&rects);
        bmManager::Free(&copies);
    }
    return true;
}

}  // namespace host

