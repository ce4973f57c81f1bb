// Loading and driving a render engine module as the host does.
#include "engine/EngineModuleSession.h"
#include <cstdio>
#include <cstring>
#include "module/ModuleImage.h"

namespace host {

namespace {

// Loads a render engine library, checks that it is one, exchanges function tables with it and
// forwards render calls to it. Load comes first, then Bind, which fills m_entries and hands the
// host table over. RenderImage and RenderStrip call through those slots without testing them, so a
// true result from Bind is their precondition. Reading the identity or the statistics needs the
// loaded module but no Bind. The print functions write both to standard output.
enum { kNameBuffer = 1024 };

// Through the add-on manager interface block that the module's GetNyModelerInterface returns.
bool ReadIdentityOf(const ModuleSession& module, EngineIdentity& identity, std::string& error) {
    // A missing export, a null block and a block lacking either function all end in the same
    // error, so both pointers are non-null when called below.
    auto find = module.Export<GetNyModelerInterfaceFn>("GetNyModelerInterface");
    const auto* block = find ? static_cast<const AddOnManagerBlock*>(find(kAddOnManagerInterface, kAddOnManagerVersion)) : nullptr;
    if (!block || !block->GetAddOnName || !block->GetAddOnDescription) {
        error = module.Path() + ": no add-on manager interface (204, 1)";
        return false;
    }
    // One buffer serves both calls. Its first byte is cleared before each, so a call that writes
    // nothing yields an empty string, and the name cannot reappear as the description. The zero in
    // the last byte ends the text at 1023 characters at most.
    char buffer[kNameBuffer];
    buffer[0] = 0;
    // The module's result codes are recorded for the caller and not judged: whatever they hold,
    // the function still returns true.
    identity.nameResult = block->GetAddOnName(buffer);
    buffer[kNameBuffer - 1] = 0;
    identity.name = buffer;
    buffer[0] = 0;
    identity.descriptionResult = block->GetAddOnDescription(buffer);
    buffer[kNameBuffer - 1] = 0;
    identity.description = buffer;
    return true;
}

}  // namespace

bool EngineModuleSession::Load(const std::string& path, std::string& error) {
    // The library is loaded only if its records could be read; error then tells of the first step
    // that failed.
    return m_module.Read(path, error) && m_module.Load(error);
}

bool EngineModuleSession::ReadIdentity(EngineIdentity& identity, std::string& error) const {
    return ReadIdentityOf(m_module, identity, error);
}

namespace {

// A render engine says so in its TCNF record (five entries, RenderImage and RenderStrip among
// them). Anything else is never asked for its entries: a command add-on's entry table has
// another shape, and a VR engine's render slots do nothing.
bool IsRenderEngine(const ModuleSession& module, std::string& error) {
    const std::string& path = module.Path();
    EngineConfiguration configuration;
    if (!module.EngineRecord(configuration)) {
        error = path + " is no render engine (it has no TCNF 32500 engine record)";
        return false;
    }
    if (configuration.entryCount != kRenderEngineEntryCount) {
        error = path + " is no render engine (its TCNF record declares " + std::to_string(configuration.entryCount) +
                " engine entries, a render engine " + std::to_string(int(kRenderEngineEntryCount)) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool EngineModuleSession::Bind(const EngineHostTable& table, std::string& error) {
    // Comes before any export is called, so refusing a module leaves m_entries as it was.
    if (!IsRenderEngine(m_module, error)) return false;
    auto getEntries = m_module.Export<GetExportedFuncAddrsFn>("GetExportedFuncAddrs");
    auto setImports = m_module.Export<SetImportedFuncAddrsFn>("SetImportedFuncAddrs");
    if (!getEntries || !setImports) {
        error = m_module.Path() + ": not an engine module (its exports are missing)";
        return false;
    }
    // The module writes its entry pointers into m_entries. Slots it does not write keep their
    // former value, which is null after construction.
    getEntries(m_entries);
    setImports(&table);
    // Tests just the two slots this class calls. The exchange has already happened by now, so
    // after this failure the module has still received the table.
    if (!m_entries[kEntryRenderImage] || !m_entries[kEntryRenderStrip]) {
        error = m_module.Path() + ": no render entries";
        return false;
    }
    return true;
}

int16_t EngineModuleSession::RenderImage(int32_t jobContext, HostImage* image) const {
    // The slot carries no signature, so the cast must match the entry's real parameters. The
    // engine's result goes back to the caller unchanged.
    return reinterpret_cast<RenderImageFn>(m_entries[kEntryRenderImage])(0, jobContext, image);
}

int16_t EngineModuleSession::RenderStrip(int32_t jobContext, HostImage* image, int width, int height, int firstRow,
                                         int lastRow, double depthRange) const {
    return reinterpret_cast<RenderStripFn>(m_entries[kEntryRenderStrip])(0, jobContext, image, width, height, firstRow,
                                                                        lastRow, depthRange);
}

void PrintEngineIdentity(ModuleSession& module) {
    EngineIdentity identity;
    std::string error;
    // Load runs here without Read, so the caller must have read the module already. The order
    // matters too, as the identity comes from calling into the loaded library.
    if (!module.Load(error) || !ReadIdentityOf(module, identity, error)) {
        std::printf("engine: %s\n", error.c_str());
        return;
    }
    std::printf("engine (as the host reads it through interface 204, version 1):\n");
    std::printf("  name        \"%s\" (result %d)\n", TextCodec::Cp1251ToUtf8(identity.name).c_str(), identity.nameResult);
    std::printf("  description \"%s\" (result %d)\n", TextCodec::Cp1251ToUtf8(identity.description).c_str(),
                identity.descriptionResult);
}

}  // namespace host

namespace host {

const EngineRenderStats* EngineModuleSession::RenderStats(bool collect) const {
    // Null can mean that the export is missing or that the engine itself returned null; callers
    // must test before printing.
    auto stats = m_module.Export<DepthpaintRenderStatsFn>(DEPTHPAINT_RENDER_STATS_EXPORT);
    return stats ? stats(collect ? 1 : 0) : nullptr;
}

void PrintRenderStats(const EngineRenderStats& s) {
    // Names are matched to the measurements by position, so their order must follow the indices of
    // phaseSeconds and workSeconds. If a count grows without a new name, the unnamed slot is a
    // null pointer handed to printf.
    static const char* const phases[kStatPhaseCount] = {"clear", "depth", "shadow", "colour", "resolve"};
    static const char* const work[kStatWorkCount] = {"polygon set-up", "edge set-up", "span fill", "shading"};
    std::printf("  passes (ms):");
    // Times arrive in seconds: 0.0125 prints as 12.5.
    for (int i = 0; i < kStatPhaseCount; ++i) std::printf(" %s %.1f", phases[i], 1000 * s.phaseSeconds[i]);
    std::printf("\n  work (ms):");
    for (int i = 0; i < kStatWorkCount; ++i) std::printf(" %s %.1f%s", work[i], 1000 * s.workSeconds[i], i + 1 < kStatWorkCount ? "," : "");
    std::printf("\n  counts: %d band%s of %d stripe%s, %lld host fetches, %lld polygons scanned (%lld of them "
                "hidden whole), %lld elements hidden whole, %lld edges set up, %lld samples shaded\n",
                s.bands, s.bands == 1 ? "" : "s", s.stripesPerBand, s.stripesPerBand == 1 ? "" : "s",
                static_cast<long long>(s.hostFetches), static_cast<long long>(s.polygons),
                static_cast<long long>(s.polygonsHidden), static_cast<long long>(s.elementsHidden),
                static_cast<long long>(s.edgesSetUp),
                static_cast<long long>(s.samplesShaded));
    std::printf("  threads: %d", s.threads);
    if (s.threads > 1) {  // one thread shares nothing
        std::printf("; busy in the shared work (ms): host %.1f, workers", 1000 * s.busySeconds[0]);
        // Slot 0 is the host thread, so workers start at 1: four threads print three worker times.
        // The second bound stops the list at kStatMostThreads even if more threads are reported.
        for (int t = 1; t < s.threads && t < kStatMostThreads; ++t)
            std::printf("%s %.1f", t == 1 ? "" : ",", 1000 * s.busySeconds[t]);
        std::printf(" (of %.1f)", 1000 * s.sharedSeconds);
    }
    std::printf("\n");
}

}  // namespace host
