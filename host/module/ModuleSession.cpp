#include "module/ModuleSession.h"
#include <algorithm>
#include "SystemError.h"
#include "module/PeFile.h"

namespace host {

ModuleSession::~ModuleSession() {
    if (m_module) FreeLibrary(m_module);
}

bool ModuleSession::Read(const std::string& path, std::string& error) {
    m_path = path;
    PeFile pe;
    if (!pe.Load(path, error)) {
        // A file that is there but no module: in the system's words too, as loading it would fail.
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            error += " (" + SystemErrorText(ERROR_BAD_EXE_FORMAT, path) + ")";
        return false;
    }
    return ReadModuleResources(pe, path, m_records, error) && ReadModuleExports(pe, path, m_exports, error);
}

bool ModuleSession::Load(std::string& error) {
    if (m_module) return true;
    if (!m_loadError.empty()) return error = m_loadError, false;
    // The module's own folder is searched first for what it imports, as the host loads it.
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(m_path.c_str(), MAX_PATH, full, nullptr);
    m_module = length > 0 && length < MAX_PATH ? LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
    if (m_module) return true;
    m_loadError = "cannot load " + m_path + " (" + SystemErrorText(GetLastError(), m_path) + ")";
    error = m_loadError;
    return false;
}

bool ModuleSession::Exports(const std::string& name) const {
    return std::find(m_exports.begin(), m_exports.end(), name) != m_exports.end();
}

bool ModuleSession::EngineRecord(EngineConfiguration& configuration) const {
    return ReadEngineConfiguration(m_records, configuration);
}

}  // namespace host
