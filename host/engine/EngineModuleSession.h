// A render engine module loaded the way the host loads it: the library from its own folder,
// the three exports bound by name, the entries fetched into a host-side entry table and the
// host table handed in; the name and description read through the add-on manager interface.
//
// Classes in this file: EngineIdentity, EngineModuleSession
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "EngineBoundary.h"
#include "EngineRenderStats.h"

namespace host {

struct EngineIdentity {
    std::string name, description;  // Windows-1251, as the module hands them out
    int32_t nameResult = 0, descriptionResult = 0;
};

class EngineModuleSession {
public:
    EngineModuleSession() = default;
    ~EngineModuleSession();
    EngineModuleSession(const EngineModuleSession&) = delete;
    EngineModuleSession& operator=(const EngineModuleSession&) = delete;

    bool Load(const std::string& path, std::string& error);
    // Reads the name and description through GetNyModelerInterface(kAddOnManagerInterface, kAddOnManagerVersion).
    bool ReadIdentity(EngineIdentity& identity, std::string& error) const;
    // GetExportedFuncAddrs, then SetImportedFuncAddrs with `table`, once the module's TCNF
    // record says it is a render engine.
    bool Bind(const EngineHostTable& table, std::string& error);

    int16_t RenderImage(int32_t jobContext, HostImage* image) const;
    int16_t RenderStrip(int32_t jobContext, HostImage* image, int width, int height, int firstRow, int lastRow,
                        double depthRange) const;

    // The engine's own measurements (EngineRenderStats.h): collect switches them on or off for
    // the following jobs; null when the module has no such export.
    const EngineRenderStats* RenderStats(bool collect) const;

private:
    HMODULE m_module = nullptr;
    std::string m_path;
    EngineEntry m_entries[kEngineEntryTableSlots] = {};
};

// Prints where the time of a measured job went: per pass and per kind of work.
void PrintRenderStats(const EngineRenderStats& stats);

// Loads the engine module at `path` and prints its name and description as the host reads
// them (modhost info).
void PrintEngineIdentity(const std::string& path);

}  // namespace host
