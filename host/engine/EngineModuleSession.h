// A render engine module loaded the way the host loads it (module/ModuleSession.h): its records
// read without calling it, the library from its own folder, the three exports bound by name,
// the entries fetched into a host-side entry table and the host table handed in; the name and
// description read through the add-on manager interface.
//
// Classes in this file: EngineIdentity, EngineModuleSession
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "EngineBoundary.h"
#include "EngineRenderStats.h"
#include "module/ModuleSession.h"

namespace host {

struct EngineIdentity {
    std::string name, description;  // Windows-1251, as the module hands them out
    int32_t nameResult = 0, descriptionResult = 0;
};

class EngineModuleSession {
public:
    EngineModuleSession() = default;
    EngineModuleSession(const EngineModuleSession&) = delete;
    EngineModuleSession& operator=(const EngineModuleSession&) = delete;

    // Reads the module's records and loads it; it stays loaded for the session.
    bool Load(const std::string& path, std::string& error);
    // Reads the name and description through GetNyModelerInterface(kAddOnManagerInterface, kAddOnManagerVersion).
    bool ReadIdentity(EngineIdentity& identity, std::string& error) const;
    // GetExportedFuncAddrs, then SetImportedFuncAddrs with `table`, once the module's TCNF
    // record says it is a render engine. Each job's host table is handed in again this way.
    bool Bind(const EngineHostTable& table, std::string& error);
    const ModuleSession& Module() const { return m_module; }

    int16_t RenderImage(int32_t jobContext, HostImage* image) const;
    int16_t RenderStrip(int32_t jobContext, HostImage* image, int width, int height, int firstRow, int lastRow,
                        double depthRange) const;

    // The engine's own measurements (EngineRenderStats.h): collect switches them on or off for
    // the following jobs; null when the module has no such export.
    const EngineRenderStats* RenderStats(bool collect) const;

private:
    ModuleSession m_module;
    EngineEntry m_entries[kEngineEntryTableSlots] = {};
};

// Prints where the time of a measured job went: per pass and per kind of work.
void PrintRenderStats(const EngineRenderStats& stats);

// Prints the name and description of the engine module that `module` read, as the host reads
// them (modhost info); the module is loaded for it.
void PrintEngineIdentity(ModuleSession& module);

}  // namespace host
