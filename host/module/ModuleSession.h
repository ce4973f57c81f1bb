// A module as the host holds it for a run. Its file is read once, without running any of its
// code, for the resource records and the names of its exports; then the library is loaded from
// its own folder (LoadLibraryEx with LOAD_WITH_ALTERED_SEARCH_PATH), its exports are bound by
// name, and it stays loaded until the session ends. Every command of modhost (render, vrtour,
// command, info) and every test that drives a module through the host loads it through one.
//
// Classes in this file: ModuleSession
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "module/ModuleImage.h"

namespace host {

class ModuleSession {
public:
    ModuleSession() = default;
    ~ModuleSession();  // unloads the library
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    // Reads the records and the export names of the module file at `path`. False with `error`
    // when it is no PE file or is damaged.
    bool Read(const std::string& path, std::string& error);
    // Loads the library that Read read (once; later calls answer the first one's result).
    bool Load(std::string& error);

    const std::string& Path() const { return m_path; }
    const std::vector<ResourceRecord>& Records() const { return m_records; }
    const std::vector<std::string>& ExportNames() const { return m_exports; }
    bool Exports(const std::string& name) const;
    // The export `name` of the loaded library, or null.
    template <class Fn> Fn Export(const char* name) const {
        return m_module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name))) : nullptr;
    }
    // What the module's TCNF 32500 engine record declares; false when it has none.
    bool EngineRecord(EngineConfiguration& configuration) const;

private:
    std::string m_path;
    std::vector<ResourceRecord> m_records;
    std::vector<std::string> m_exports;
    HMODULE m_module = nullptr;
    std::string m_loadError;
};

}  // namespace host
