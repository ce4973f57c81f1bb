/*
 * Drives a VR engine module for one tour: link records are built from the tour, the module is
 * read, checked against its own declaration, loaded and bound, and then an entry is called through
 * its slot in `m_entries`. Load has to succeed before WriteScene or ComputeHotSpots, because the
 * slots are null until it fills them, and both methods report a null slot as an error. The free
 * functions at the end put these steps in order for a single call with a session of their own.
 */
#include "vr/VrEngine.h"
#include "vr/VrLinks.h"
#include <cstring>
#include "NyRoot.h"

namespace host {

namespace {

// A VR engine declares six entries and the scene file (".ivr") among its output kinds.
bool DeclaresVrEngine(const ModuleSession& module, std::string& error) {
    EngineConfiguration configuration;
    // Both conditions must hold, and the extension is compared exactly: a record listing ".IVR" is
    // turned down.
    if (module.EngineRecord(configuration) && configuration.entryCount == kVrEngineEntryCount)
        for (const std::string& extension : configuration.extensions)
            if (extension == ".ivr") return true;
    // Reached as well when the module has no readable record, so this text replaces whatever
    // `error` held.
    error = module.Path() + " is no VR engine (its TCNF record declares no scene output)";
    return false;
}

}  // namespace

// The cheap checks on the file's records run first, so a module of another kind is refused before
// it is loaded.
bool VrEngineSession::Load(const std::string& path, std::string& error) {
    if (!m_module.Read(path, error) || !DeclaresVrEngine(m_module, error)) return false;
    std::string why;
    auto getEntries = m_module.Load(why) ? m_module.Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs") : nullptr;
    // Asked for even after a failed load; `getEntries` is null then, so the test below fails
    // either way.
    auto setImports = m_module.Export<SetImportedFuncAddrsFn>("SetImportedFuncAddrs");
    if (!getEntries || !setImports) {
        error = path + " cannot be loaded as an engine module" + (why.empty() ? std::string() : " (" + why + ")");
        return false;
    }
    getEntries(m_entries);
    // The module receives the address of a member, not of a local, so the table lives as long as
    // the session does.
    setImports(&m_table);
    return true;
}

// Node count, width and height are narrowed to int16_t for the call, so each must be at most
// 32767.
bool VrEngineSession::WriteScene(const Tour& tour, const std::vector<LinkRecord>& links, IO::EngineOutputFile& file,
                                 std::string& error) const {
    auto write = reinterpret_cast<WriteRealSpaceSceneFn>(m_entries[kEntryWriteRealSpaceScene]);
    if (!write) {
        error = m_module.Path() + " has no scene writer";
        return false;
    }
    std::vector<NodeDescription> descriptions = DescriptionTable(tour);
    // The host's pattern: the prefix comes in as the first argument, so no text of the tour
    // file is ever read as a format.
    std::string pattern = "%s%d";
    // Doubling '%' keeps the suffix literal: "_50%.png" gives the pattern "%s%d_50%%.png", which
    // prints as prefix, number and "_50%.png".
    for (char c : tour.imageSuffix) pattern += (c == '%') ? std::string("%%") : std::string(1, c);
    // The prefix pointer travels as a 32-bit number, which holds a whole address only in a 32-bit
    // process.
    write(0, &file, 0, uint32_t(reinterpret_cast<uintptr_t>(tour.imagePrefix.c_str())), pattern.c_str(), 0,
          int16_t(tour.nodes.size()), descriptions.empty() ? nullptr : descriptions.data(), 0, 0,
          int16_t(tour.width), int16_t(tour.height), 0, 0, float(tour.verticalAngle), int32_t(links.size()),
          links.empty() ? nullptr : links.data(), float(tour.hotSpotAngle),
          float(tour.viewAngle), 0, uint8_t(tour.sphere ? 1 : 0));
    return true;
}

// Calls the engine once per run of links with the same from-node. The links must be grouped as
// BuildLinkRecords leaves them: a second run for a node would overwrite the spots of its first.
bool VrEngineSession::ComputeHotSpots(const Tour& tour, const std::vector<LinkRecord>& links,
                                      std::vector<NodeHotSpots>& nodes, std::string& error) const {
    auto layOut = reinterpret_cast<ComputeLinkHotSpotsFn>(m_entries[kEntryComputeLinkHotSpots]);
    if (!layOut) {
        error = m_module.Path() + " has no hot-spot layout";
        return false;
    }
    // Nodes without links are never passed to the engine and keep these empty lists.
    nodes.assign(tour.nodes.size(), NodeHotSpots());
    for (size_t first = 0, end = 0; first < links.size(); first = end) {
        const int node = links[first].fromNode;
        // From-nodes 1, 1, 3 give the runs [0, 2) and [2, 3). The first test always matches, so
        // each run takes at least one link and the outer loop ends.
        for (end = first; end < links.size() && links[end].fromNode == node;) ++end;
        int16_t count = 0;
        HotSpotRect* rects = nullptr;
        LinkRecord* copies = nullptr;
        if (layOut(int32_t(end - first), &links[first], float(tour.hotSpotAngle), node, int16_t(tour.height),
                   int16_t(tour.width), &count, &rects, &copies, tour.sphere ? 1 : 0) != 0) {
            error = m_module.Path() + " could not lay out the hot spots of node " + std::to_string(node);
            return false;
        }
        // Node numbers count from 1, vector positions from 0.
        NodeHotSpots& spots = nodes[node - 1];
        spots.rects.assign(rects, rects + (count > 0 ? count : 0));
        spots.links.assign(copies, copies + (count > 0 ? count : 0));
        // Freed only after both arrays have been copied into the vectors above.
        bmManager::Free(&rects);
        bmManager::Free(&copies);
    }
    return true;
}

bool IsVrEngine(const std::string& path, std::string& error) {
    ModuleSession module;
    return module.Read(path, error) && DeclaresVrEngine(module, error);
}

// The links are built first, so a tour with a link that has no direction fails before the module
// is touched.
bool WriteTourScene(const std::string& modulePath, const Tour& tour, IO::EngineOutputFile& file, std::string& error) {
    std::vector<LinkRecord> links;
    VrEngineSession engine;
    return BuildLinkRecords(tour, links, error) && engine.Load(modulePath, error) &&
           engine.WriteScene(tour, links, file, error);
}

bool ComputeTourHotSpots(const std::string& modulePath, const Tour& tour, std::vector<NodeHotSpots>& nodes,
                         std::string& error) {
    std::vector<LinkRecord> links;
    VrEngineSession engine;
    return BuildLinkRecords(tour, links, error) && engine.Load(modulePath, error) &&
           engine.ComputeHotSpots(tour, links, nodes, error);
}

}  // namespace host
